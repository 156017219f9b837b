// The project list widget: in-place rename, keys and double-click reach the
// project commands, and the list shows the folder's files with icons.
#include "app/ui/CMainFrame.h"
#include "app/ui/CTargetBar.h"
#include "core/CommandIds.h"
#include "platform/ProgramLauncher.h"
#include "project/ProjectWorkspace.h"
#include "project/ui/CSitepackView.h"
#include "tests/gui/GuiTestEnv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace razo;

namespace {

// Records each launch instead of running anything and reports success with an empty error_code.
class RecordingLauncher : public razo::ProgramLauncher {
public:
    QStringList started;
    QStringList opened;
    std::error_code startDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        // Program and arguments are joined with blanks into one entry.
        started << program + ' ' + arguments.join(' ');
        return {};
    }
    std::error_code openWithDefault(const QString& path, const QString&) override
    {
        opened << path;
        return {};
    }
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, so the comparison fails instead of
    // reading stale data.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Plain files only, sorted by name, so subfolders are left out and the order is stable.
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

// Notes what the list's name editor shows while a message is up.
class EditorWatchingBox : public razo::ScriptedMessageBox {
public:
    QWidget* view = nullptr; // the list whose editor is watched
    QStringList editorTexts;
    // Before answering, collects the text of every visible line editor under view, so the test
    // sees what the rename editor showed while the warning was up; then answers as the scripted
    // box would.
    razo::MsgAnswer ask(const razo::MessageRequest& request) override
    {
        if (view)
            for (QLineEdit* editor : view->findChildren<QLineEdit*>())
                if (editor->isVisible())
                    editorTexts << editor->text();
        return ScriptedMessageBox::ask(request);
    }
};

} // namespace

class ViewTest : public QObject {
    Q_OBJECT
private slots:
    void listShowsFilesWithIcons();
    void renameInPlace();
    void renameOntoExistingNameKeepsOldName();
    void deleteKeyRemovesSelectedFiles();
    void doubleClickOpensTheFile();
    void rightClickShowsEditMenuWithoutSelecting();
};

void ViewTest::listShowsFilesWithIcons()
{
    GuiTestEnv env;
    const QString folder = env.makeFolder("icons", {{"b.htm", 1}, {"A.txt", 1}});
    // The img subfolder is not listed: only the two files make rows.
    QDir(folder).mkdir("img");
    CMainFrame frame({}, env.settings(), env.box());
    frame.view()->loadProject(folder);
    QAbstractItemModel* model = frame.view()->model();
    QCOMPARE(model->rowCount(), 2);
    // A.txt sorts ahead of b.htm and is the first row.
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("A.txt"));
    QCOMPARE(frame.view()->viewMode(), QListView::ListMode);
    QCOMPARE(frame.view()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QStyleOptionViewItem option;
    option.initFrom(frame.view());
    // The delegate asks the icon provider for every item.
    QVERIFY(frame.view()->itemDelegate()->sizeHint(option, model->index(0, 0)).width() > 16);
}

void ViewTest::renameInPlace()
{
    GuiTestEnv env;
    const QString folder = env.makeFolder("rename", {{"old.htm", 5}, {"other.txt", 1}});
    CMainFrame frame({}, env.settings(), env.box());
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.view()->loadProject(folder);
    frame.view()->workspace()->setSelectedNames({"old.htm"});
    // Rename opens an editor on the selected item and gives it the focus.
    frame.action(ID_EDIT_RENAME)->trigger();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("old.htm"));
    // Keys typed into the editor belong to it, not to the window's shortcuts.
    editor->setCursorPosition(0);
    QTest::keyClick(editor, Qt::Key_Delete);
    QCOMPARE(editor->text(), QStringLiteral("ld.htm"));
    // The Delete key removed a character only; old.htm is still on disk.
    QVERIFY(QFile::exists(folder + "/old.htm"));
    editor->selectAll();
    QTest::keyClicks(editor, "new.htm");
    QTest::keyClick(editor, Qt::Key_Return);
    // Waits until the folder holds the new name; the other file is untouched.
    QTRY_COMPARE(filesIn(folder), (QStringList{"new.htm", "other.txt"}));
    // A successful rename shows no message.
    QCOMPARE(env.box().count(), 0);
}

void ViewTest::renameOntoExistingNameKeepsOldName()
{
    GuiTestEnv env;
    const QString folder = env.makeFolder("clash", {{"a.htm", 5}, {"b.htm", 1}});
    EditorWatchingBox box;
    // Every message the frame shows goes through the watching box's ask.
    CMainFrame frame({}, env.settings(), box);
    // Set once the frame exists; until then ask records no editor text.
    box.view = frame.view();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.view()->loadProject(folder);
    frame.view()->workspace()->setSelectedNames({"a.htm"});
    frame.action(ID_EDIT_RENAME)->trigger();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "b.htm");
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the edit from the event loop.
    QTRY_COMPARE(box.count(), 1);
    QVERIFY(box.lastText().startsWith(QStringLiteral("Cannot rename file.\nError description: ")));
    // Under the warning the edit shows the file's name, not the refused one.
    QCOMPARE(box.editorTexts, QStringList{"a.htm"});
    // The list still shows a.htm as its first row.
    QCOMPARE(frame.view()->model()->index(0, 0).data().toString(), QStringLiteral("a.htm"));
    // b.htm still holds its content, so the refused rename overwrote nothing.
    QCOMPARE(readAll(folder + "/b.htm"), QByteArray("x"));
}

void ViewTest::deleteKeyRemovesSelectedFiles()
{
    GuiTestEnv env;
    const QString folder = env.makeFolder("delete", {{"a.htm", 1}, {"b.htm", 1}, {"c.htm", 1}});
    CMainFrame frame({}, env.settings(), env.box());
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.view()->loadProject(folder);
    frame.view()->workspace()->setSelectedNames({"a.htm", "c.htm"});
    // Delete pressed while a selector has the focus leaves the files alone.
    QComboBox* selector = frame.targetBar()->portSelector();
    selector->setFocus();
    QTRY_VERIFY(selector->hasFocus());
    QTest::keyClick(selector, Qt::Key_Delete);
    QCOMPARE(filesIn(folder).size(), 3);

    frame.view()->setFocus();
    QTRY_VERIFY(frame.view()->hasFocus());
    QTest::keyClick(frame.view(), Qt::Key_Delete);
    // Only the unselected b.htm is left.
    QCOMPARE(filesIn(folder), QStringList{"b.htm"});
    QCOMPARE(env.box().count(), 0); // no confirmation is asked
    // The size pane drops to 0 Bytes once the deleted files leave the selection.
    QCOMPARE(frame.selectedSizePane()->text(), QStringLiteral("Selected Size: 0 Bytes"));
}

void ViewTest::doubleClickOpensTheFile()
{
    GuiTestEnv env;
    const QString folder = env.makeFolder("open", {{"logo.gif", 3}, {"page.htm", 3}});
    RecordingLauncher launcher;
    CMainFrame frame({}, env.settings(), env.box());
    // Gives the view the recording launcher, so opening a file is recorded, not performed.
    frame.view()->setServices(nullptr, &launcher);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.view()->loadProject(folder);
    const QRect item = frame.view()->visualRect(frame.view()->model()->index(0, 0));
    // A single click on the item first, then the double click at the same point.
    QTest::mouseClick(frame.view()->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseDClick(frame.view()->viewport(), Qt::LeftButton, {}, item.center());
    // The file is opened by its full path inside the project folder.
    QCOMPARE(launcher.opened, QStringList{folder + "/logo.gif"});
    // After the double click the selection is empty.
    QVERIFY(frame.view()->workspace()->selectedNames().isEmpty());
}

void ViewTest::rightClickShowsEditMenuWithoutSelecting()
{
    GuiTestEnv env;
    const QString folder = env.makeFolder("context", {{"a.htm", 1}, {"b.htm", 1}});
    env.settings().targetBoard = 0; // the 8051 board greys the two update commands
    CMainFrame frame({}, env.settings(), env.box());
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.view()->loadProject(folder);
    frame.view()->workspace()->setSelectedNames({"a.htm"});
    QStringList shown;
    QStringList greyed;
    // The menu runs its own loop inside the click, so a timer polling every 10 ms reads the
    // popup's actions and closes it, letting the click return.
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) {
                // Separators have no text and are not counted.
                if (action->isSeparator())
                    continue;
                shown << action->text();
                if (!action->isEnabled())
                    greyed << action->text();
            }
            menu->close();
        }
    });
    closer.start();
    const QPoint onB = frame.view()->visualRect(frame.view()->model()->index(1, 0)).center();
    QTest::mouseClick(frame.view()->viewport(), Qt::RightButton, {}, onB);
    if (shown.isEmpty()) {
        // Platforms that do not turn the right button into a context-menu request.
        QContextMenuEvent request(QContextMenuEvent::Mouse, onB, frame.view()->viewport()->mapToGlobal(onB));
        QApplication::sendEvent(frame.view()->viewport(), &request);
    }
    closer.stop();
    QCOMPARE(shown, (QStringList{"Select All", "Deselect All", "Rename", "Delete", "Make File(s) Hidden",
                                 "Update File(s) (Use FTP)", "Update File(s) (Use COM)"}));
    // Only the two update commands are greyed for board 0.
    QCOMPARE(greyed, (QStringList{"Update File(s) (Use FTP)", "Update File(s) (Use COM)"}));
    // Right-clicking b.htm leaves the selection at a.htm.
    QCOMPARE(frame.view()->workspace()->selectedNames(), QStringList{"a.htm"});
}

QTEST_MAIN(ViewTest)
#include "ViewTest.moc"
