// The dialogs: options, web-server configuration, new project, new file, the
// file dialog of Add Files, message boxes and the About box.
#include "app/ui/AboutDialog.h"
#include "app/ui/OptionsDialog.h"
#include "config/WebServerConfig.h"
#include "config/ui/CWebServerConfigDlg.h"
#include "core/AppSettings.h"
#include "core/RecentProjects.h"
#include "platform/ui/QtMessageBox.h"
#include "project/NewProjectController.h"
#include "project/ProjectTexts.h"
#include "project/ui/NewFileDialog.h"
#include "project/ui/NewProjectDialog.h"
#include "project/ui/QtProjectPrompts.h"
#include "tests/gui/GuiTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace razo;

namespace {

// A file that cannot be opened reads as "<missing>", so it never equals an existing empty file;
// two missing files still compare equal.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The four files the web-server dialog writes, compared byte for byte against a reference set.
const char* const kConfigFiles[] = {"config.txt", "config1.txt", "password.txt", "config_ftp.txt"};

// The least a title bar needs for `caption`: the text in a bold title font
// and about a hundred pixels for the window's icon and buttons.
int titleBarWidth(const QString& caption)
{
    // The font Qt holds for MDI window title bars, or the application default when none is set for
    // that class.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption) + 100;
}

// The label a form layout of `dialog` shows beside `field`.
QLabel* formLabel(const QWidget& dialog, QWidget* field)
{
    // Every form layout is searched, since the fields are spread over several groups; null means
    // no form shows a label for the field.
    for (QFormLayout* form : dialog.findChildren<QFormLayout*>())
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(field)))
            return label;
    return nullptr;
}

// The names a file dialog lists, once its folder has been read.
QStringList listedNames(QFileDialog& dialog)
{
    // This is the list view inside the non-native file dialog; without it the result is empty,
    // which QTRY_COMPARE keeps polling until it times out.
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!view)
        return {};
    QStringList names;
    // Rows are read under the view's root index, which holds the shown folder's entries, and then
    // sorted so the model's order does not matter.
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    names.sort();
    return names;
}

// Switches the whole program to a font of `points` for the life of the object.
class FontSize {
public:
    explicit FontSize(qreal points) : m_old(QApplication::font())
    {
        QFont font = m_old;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    // Restoring on destruction puts the old font back even when a check fails and returns from the
    // test early.
    ~FontSize() { QApplication::setFont(m_old); }

private:
    QFont m_old;
};

} // namespace

// Each private slot is a test run in turn by QTEST_MAIN; optionsOkChecks_data supplies the rows
// that optionsOkChecks runs once each.
class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void optionsOkChecks_data();
    void optionsOkChecks();
    void optionsUnknownDiskSizeResetsEvenOnCancel();
    void optionsUseProjectIp();
    void optionsMcs51Board();
    void optionsPortAndEditorReactions();
    void optionsPortCheckedOnceWhenTheDialogEndsFromThePortEdit();
    void configurationDefaultsInNewProject();
    void configurationOkWritesAllFourFiles();
    void configurationCancelWritesNothing();
    void configurationFailedWriteKeepsDialogOpen();
    void configurationTabOrderFollowsTheFields();
    void configurationLabelsShowWholeAtAnyFontSize();
    void newProjectDialog();
    void newFileDialog();
    void addFilesAllFilesMatchesNamesWithoutADot();
    void messageBoxShowsItsCaption();
    void messageBoxKeepsPathLinesWhole();
    void messageBoxAsksForAWorkerOnTheUiThread();
    void aboutBoxShowsItsCaption();
};

void DialogsTest::optionsOkChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("stores");
    // Each row names the field to change, its new text, the warning expected, whether the dialog
    // closes accepted and whether the settings are saved. An empty field closes the dialog but
    // saves nothing, while a bad number keeps it open.
    QTest::newRow("empty password") << "password"
                                    << ""
                                    << "You didn't eneter data in some fields. Your changes will "
                                       "not be applied."
                                    << true << false;
    QTest::newRow("empty host") << "host"
                                << ""
                                << "You didn't eneter data in some fields. Your changes will not be "
                                   "applied."
                                << true << false;
    // 5 and 51 sit just outside the accepted delay range of 10 to 50, whose upper end is saved in
    // the last row.
    QTest::newRow("delay 5") << "delay"
                             << "5"
                             << "Please enter an integer between 10 and 50." << false << false;
    QTest::newRow("delay 51") << "delay"
                              << "51"
                              << "Please enter an integer between 10 and 50." << false << false;
    QTest::newRow("port not a number") << "port"
                                       << "ftp"
                                       << "Please enter an integer." << false << false;
    // The value holds a letter O, not a zero.
    QTest::newRow("delay not a number") << "delay"
                                        << "1O"
                                        << "Please enter an integer." << false << false;
    // No warning is expected for a value at the top of the range.
    QTest::newRow("delay 50 stored") << "delay"
                                     << "50"
                                     << "" << true << true;
}

void DialogsTest::optionsOkChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(bool, closes);
    QFETCH(bool, stores);
    GuiTestEnv env;
    // A copy taken before the dialog, so rows that do not save can be checked against the old
    // values.
    const AppSettings before = env.settings();
    OptionsDialog dialog(QString(), Board::Arm, env.settings(), env.box());
    QLineEdit* edit = field == "password" ? dialog.passwordEdit()
                      : field == "host"   ? dialog.hostEdit()
                      : field == "port"   ? dialog.portEdit()
                                          : dialog.delayEdit();
    edit->setText(value);
    // The login is changed in every row: it reaches both the settings and the stored Login key
    // only when the row saves.
    dialog.loginEdit()->setText(QStringLiteral("operator"));
    dialog.accept();
    QCOMPARE(env.box().lastText(), message);
    QCOMPARE(dialog.result() == QDialog::Accepted, closes);
    QCOMPARE(env.settings().login, stores ? QStringLiteral("operator") : before.login);
    // An empty string here means the Login key was never written.
    QCOMPARE(env.stored("Settings\\FTP", "Login"), stores ? QStringLiteral("operator") : QString());
    // A saving row stores the delay exactly as typed; any other row must leave the delay as it
    // was.
    if (stores)
        QCOMPARE(env.stored("Settings", "InterpacketDelay"), value);
    else
        QCOMPARE(env.settings().interpacketDelay, before.interpacketDelay);
}

void DialogsTest::optionsUnknownDiskSizeResetsEvenOnCancel()
{
    GuiTestEnv env;
    // 100 matches no listed size, so the list falls back to Default and the setting drops to 0
    // even though the dialog is cancelled.
    env.settings().diskSize = 100;
    OptionsDialog dialog(QString(), Board::Arm, env.settings(), env.box());
    QCOMPARE(dialog.diskList()->currentText(), QStringLiteral("Default"));
    dialog.reject();
    QCOMPARE(env.settings().diskSize, 0);

    // A stored 32772 is shown as 32 MB, and choosing 2 MB saves 2048.
    env.settings().diskSize = 32772;
    OptionsDialog again(QString(), Board::Arm, env.settings(), env.box());
    QCOMPARE(again.diskList()->currentText(), QStringLiteral("32 MB"));
    again.diskList()->setCurrentText(QStringLiteral("2 MB"));
    again.accept();
    QCOMPARE(env.stored("Settings", "DiskSize"), QStringLiteral("2048"));
}

void DialogsTest::optionsUseProjectIp()
{
    GuiTestEnv env;
    const QString folder = env.makeFolder("project", {});
    QFile config(folder + "/config.txt");
    QVERIFY(config.open(QIODevice::WriteOnly));
    // The IP line has spaces around the colon and a trailing comment, which ReadProjectIp strips
    // down to the bare address.
    config.write("#CONFIGURATION\n ip : 192.168.1.5 # the board\n");
    config.close();
    env.settings().useIpFromProject = 1;
    env.settings().host = QStringLiteral("10.0.0.1");

    OptionsDialog dialog(ReadProjectIp(folder), Board::Arm, env.settings(), env.box());
    QCOMPARE(dialog.hostEdit()->text(), QStringLiteral("192.168.1.5"));
    QVERIFY(!dialog.hostEdit()->isEnabled());
    dialog.useIpBox()->click(); // untick: the edit comes back with its text
    QVERIFY(dialog.hostEdit()->isEnabled());
    QCOMPARE(dialog.hostEdit()->text(), QStringLiteral("192.168.1.5"));
    dialog.hostEdit()->setText(QStringLiteral("10.1.1.1"));
    dialog.useIpBox()->click();
    QCOMPARE(dialog.hostEdit()->text(), QStringLiteral("192.168.1.5"));
    dialog.accept();
    QCOMPARE(env.stored("Settings\\FTP", "Host"), QStringLiteral("192.168.1.5"));

    // Without an IP in the project the stored host is shown and the box cleared.
    OptionsDialog noIp(QString(), Board::Arm, env.settings(), env.box());
    QVERIFY(!noIp.useIpBox()->isChecked());
    QVERIFY(noIp.hostEdit()->isEnabled());
    QCOMPARE(noIp.hostEdit()->text(), QStringLiteral("192.168.1.5"));
}

void DialogsTest::optionsMcs51Board()
{
    GuiTestEnv env;
    // A stored method of 2 is not offered on this board; the single entry is shown, and accepting
    // saves 0.
    env.settings().publishMethod = 2;
    OptionsDialog dialog(QString(), Board::Mcs51, env.settings(), env.box());
    QCOMPARE(dialog.methodList()->count(), 1);
    QCOMPARE(dialog.methodList()->currentText(), QStringLiteral("Publish Disk Image through COM port"));
    QVERIFY(!dialog.methodList()->isEnabled());
    for (QWidget* widget : {static_cast<QWidget*>(dialog.hostEdit()), static_cast<QWidget*>(dialog.portEdit()),
                            static_cast<QWidget*>(dialog.loginEdit()), static_cast<QWidget*>(dialog.passwordEdit()),
                            static_cast<QWidget*>(dialog.useIpBox())})
        QVERIFY(!widget->isEnabled());
    dialog.accept();
    QCOMPARE(env.settings().publishMethod, 0);

    OptionsDialog arm(QString(), Board::Arm, env.settings(), env.box());
    QCOMPARE(arm.methodList()->count(), 2);
    QCOMPARE(arm.methodList()->currentText(), QStringLiteral("Publish Files through COM port"));
    // The second entry saves 2, so the list index and the stored value are not the same number.
    arm.methodList()->setCurrentIndex(1);
    arm.accept();
    QCOMPARE(env.stored("Settings", "PublishMethod"), QStringLiteral("2"));
}

void DialogsTest::optionsPortAndEditorReactions()
{
    GuiTestEnv env;
    env.settings().useInternalEditor = 1;
    env.settings().externalEditor = QStringLiteral("/usr/bin/ed");
    OptionsDialog dialog(QString(), Board::Arm, env.settings(), env.box());
    QCOMPARE(dialog.portEdit()->text(), QStringLiteral("21"));
    // 0 is refused when editing ends, with a warning, and the previous 21 comes back.
    dialog.portEdit()->setText(QStringLiteral("0"));
    dialog.portEditingFinished();
    QCOMPARE(env.box().lastText(), QStringLiteral("Please enter positive integer value."));
    QCOMPARE(dialog.portEdit()->text(), QStringLiteral("21"));

    QVERIFY(!dialog.editorEdit()->isEnabled());
    QVERIFY(!dialog.browseButton()->isEnabled());
    dialog.internalBox()->click(); // unticked: the stored path comes back, editable
    QVERIFY(dialog.editorEdit()->isEnabled());
    QVERIFY(dialog.browseButton()->isEnabled());
    QCOMPARE(dialog.editorEdit()->text(), QStringLiteral("/usr/bin/ed"));
    dialog.editorEdit()->setText(QStringLiteral("/opt/pages/edit"));
    dialog.internalBox()->click(); // ticked again: the path is kept in memory at once
    QVERIFY(!dialog.editorEdit()->isEnabled());
    QCOMPARE(env.settings().externalEditor, QStringLiteral("/opt/pages/edit"));
    // Cancelling neither undoes the path already kept in memory nor writes it to the stored
    // settings.
    dialog.reject();
    QCOMPARE(env.settings().externalEditor, QStringLiteral("/opt/pages/edit"));
    QCOMPARE(env.stored("Settings", "UserDefinedHTMLEditor"), QString());
}

void DialogsTest::optionsPortCheckedOnceWhenTheDialogEndsFromThePortEdit()
{
    GuiTestEnv env;
    {
        // Enter in the port edit: the port is checked as when leaving the
        // field; a bad one is put back and the dialog stays open.
        // A real message box takes the focus while it shows.
        class FocusTakingBox : public razo::MessageBox {
        public:
            // Clearing the focus makes the port edit emit editingFinished again while the box is
            // up, the second check that the count of one below rules out.
            razo::ScriptedMessageBox& inner;
            explicit FocusTakingBox(razo::ScriptedMessageBox& box) : inner(box) {}
            razo::MsgAnswer ask(const razo::MessageRequest& request) override
            {
                if (QWidget* focused = QApplication::focusWidget())
                    focused->clearFocus();
                return inner.ask(request);
            }
        } focusTaker(env.box());
        OptionsDialog dialog(QString(), Board::Arm, env.settings(), focusTaker);
        // A shown, active window is needed so the port edit can hold the focus and receive the
        // key; activation is asynchronous, hence QTRY_VERIFY.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        dialog.portEdit()->setFocus();
        QTRY_VERIFY(dialog.portEdit()->hasFocus());
        dialog.portEdit()->setText(QStringLiteral("0"));
        QTest::keyClick(dialog.portEdit(), Qt::Key_Return);
        QCOMPARE(env.box().count(), 1);
        QCOMPARE(env.box().lastText(), QStringLiteral("Please enter positive integer value."));
        // The box took the focus, so it is given back before the next Return.
        dialog.portEdit()->setFocus();
        QTRY_VERIFY(dialog.portEdit()->hasFocus());
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.portEdit()->text(), QStringLiteral("21"));
        // Nothing is stored while the port is bad.
        QCOMPARE(env.stored("Settings\\FTP", "Port"), QString());

        dialog.portEdit()->setText(QStringLiteral("2121"));
        QTest::keyClick(dialog.portEdit(), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(env.stored("Settings\\FTP", "Port"), QStringLiteral("2121"));
        // A good port closes the dialog, is saved, and raises no further box.
        QCOMPARE(env.box().count(), 1);
    }
    {
        // Escape leaves a bad port unchecked: nothing is stored, nothing asked.
        OptionsDialog dialog(QString(), Board::Arm, env.settings(), env.box());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        dialog.portEdit()->setFocus();
        QTRY_VERIFY(dialog.portEdit()->hasFocus());
        dialog.portEdit()->setText(QStringLiteral("-5"));
        QTest::keyClick(dialog.portEdit(), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        // The count is still the one from the block above.
        QCOMPARE(env.box().count(), 1);
    }
}

void DialogsTest::configurationDefaultsInNewProject()
{
    GuiTestEnv env;
    CWebServerConfigDlg dialog(env.makeFolder("fresh", {}), env.box());
    // A folder without config files yields these defaults, with the FTP login and password left
    // empty.
    const QList<std::pair<const char*, const char*>> expected = {
        {"IP", "192.168.0.1"},  {"GATE", "192.168.0.9"}, {"NETMASK", "255.255.255.0"},
        {"SLIDE", "32"},        {"ACTIVITY", "60"},      {"TIMER", "5"},
        {"RETRIES", "3"},       {"PORT", "80"},          {"USER", "ANONYMOUS"},
        {"PASSWORD", "RERIZ"},  {"BAUD", "19200"},       {"INDEX", "default.asp"},
        {"NOTFOUND", "nf.htm"}, {"FTP_LOGIN", ""},       {"FTP_PASSWORD", ""},
        {"FTP_PORT", "21"},     {"FTP_DATAPORT", "2131"}};
    for (const auto& [key, value] : expected)
        QCOMPARE(dialog.edit(key)->text(), QString::fromLatin1(value));
    QCOMPARE(dialog.parity()->currentText(), QStringLiteral("NONE"));
    QVERIFY(dialog.check("DEBUG")->isChecked());
    for (const char* key : {"LCD", "KEY4X4", "I2CSLAVERCV"})
        QVERIFY(!dialog.check(key)->isChecked());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Web Server Configuration"));
}

void DialogsTest::configurationOkWritesAllFourFiles()
{
    GuiTestEnv env;
    const QString folder = env.makeFolder("written", {});
    const QString reference = env.makeFolder("reference", {});
    // The reference is the defaults from an empty folder with the same two changes, written by
    // WriteWebServerConfig; the dialog's files must match it byte for byte.
    WebServerConfig expected = LoadWebServerConfig(reference);
    expected.ip.clear();
    expected.lcd = true;
    QVERIFY(WriteWebServerConfig(reference, expected));

    CWebServerConfigDlg dialog(folder, env.box());
    dialog.edit("IP")->clear();
    dialog.check("LCD")->setChecked(true);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    for (const char* name : kConfigFiles)
        QCOMPARE(readFile(folder + '/' + name), readFile(reference + '/' + name));
    // A cleared IP is still written as a key with an empty value before its comment.
    QVERIFY(readFile(folder + "/config.txt").contains("\nIP:\t# IP ADDRESS\n"));
}

void DialogsTest::configurationCancelWritesNothing()
{
    GuiTestEnv env;
    const QString folder = env.makeFolder("untouched", {});
    CWebServerConfigDlg dialog(folder, env.box());
    dialog.edit("USER")->setText(QStringLiteral("admin"));
    dialog.reject();
    // Hidden files are listed too, so not even a dot file may appear.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void DialogsTest::configurationFailedWriteKeepsDialogOpen()
{
    GuiTestEnv env;
    const QString folder = env.makeFolder("locked", {{"config_ftp.txt", 4}});
    // A read-only config_ftp.txt makes the save fail at that file.
    QVERIFY(QFile::setPermissions(folder + "/config_ftp.txt", QFile::ReadOwner | QFile::ReadGroup));
    CWebServerConfigDlg dialog(folder, env.box());
    dialog.edit("FTP_LOGIN")->setText(QStringLiteral("board"));
    dialog.accept();
    // A failed write leaves the dialog open, so its result stays Rejected, with one warning and
    // the typed text kept.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(env.box().count(), 1);
    QVERIFY(env.box().lastText().startsWith(QStringLiteral("Cannot open extra FTP config file (")));
    QCOMPARE(dialog.edit("FTP_LOGIN")->text(), QStringLiteral("board"));
    QCOMPARE(readFile(folder + "/config_ftp.txt"), QByteArray("xxxx"));
    // config.txt is not created either, and the locked file keeps its content.
    QVERIFY(!QFile::exists(folder + "/config.txt"));
}

void DialogsTest::configurationTabOrderFollowsTheFields()
{
    GuiTestEnv env;
    // A desktop whose dialogs put Help first and OK last.
    class HelpFirstStyle : public QProxyStyle {
    public:
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* returned) const override
        {
            if (hint == SH_DialogButtonLayout)
                return QDialogButtonBox::GnomeLayout;
            return QProxyStyle::styleHint(hint, option, widget, returned);
        }
    };
    HelpFirstStyle style;
    CWebServerConfigDlg dialog(env.makeFolder("tabs", {}), env.box());
    // QWidget::setStyle does not reach existing children, so each child gets the style as well.
    dialog.setStyle(&style);
    for (QWidget* child : dialog.findChildren<QWidget*>())
        child->setStyle(&style);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The Tab key's path from the first field: every control once, then the buttons.
    QStringList order;
    QWidget* widget = dialog.edit("IP");
    // Following nextInFocusChain from the IP edit until it comes back visits each widget once.
    // Only visible, enabled widgets that take Tab focus count, buttons by their text and the rest
    // by object name.
    do {
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus))
            order << (qobject_cast<QPushButton*>(widget) ? qobject_cast<QPushButton*>(widget)->text()
                                                         : widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != dialog.edit("IP"));
    // OK, Cancel, Help stays the order even under a style whose button layout would put Help
    // first.
    QCOMPARE(order, (QStringList{"IP",     "GATE",  "NETMASK",  "SLIDE",     "ACTIVITY",     "TIMER",    "RETRIES",
                                 "PORT",   "USER",  "PASSWORD", "BAUD",      "PARITY",       "LCD",      "I2CSLAVERCV",
                                 "KEY4X4", "INDEX", "NOTFOUND", "FTP_LOGIN", "FTP_PASSWORD", "FTP_PORT", "FTP_DATAPORT",
                                 "DEBUG",  "OK",    "Cancel",   "Help"}));
    // ... and the buttons stand in that order from left to right.
    QList<int> lefts;
    for (const char* text : {"OK", "Cancel", "Help"})
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == text)
                lefts << button->mapTo(&dialog, QPoint()).x();
    QCOMPARE(lefts.size(), 3);
    QVERIFY(lefts[0] < lefts[1] && lefts[1] < lefts[2]);
}

void DialogsTest::newProjectDialog()
{
    GuiTestEnv env;
    const QString destination = env.makeFolder("web", {});
    // The later destination is the one chosen when the dialog opens.
    addDestination(env.root());
    addDestination(destination);
    // Templates are found under Templates in the current folder, hence the change of directory
    // below.
    const QString templates = env.makeFolder("cwd/Templates/Simple", {{"default.asp", 20}});
    const QString oldCwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(env.root() + "/cwd"));

    razo::NewProjectController controller(env.box());
    NewProjectDialog dialog(controller);
    QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("NewProject"));
    QCOMPARE(dialog.destinationBox()->count(), 2);
    QCOMPARE(dialog.destinationBox()->currentText(), destination);

    // A question mark makes the name invalid: a warning is shown and the dialog stays open.
    dialog.nameEdit()->setText(QStringLiteral("Site?"));
    dialog.createButton()->click();
    QCOMPARE(env.box().lastText(), razo::ProjectTexts::invalidProjectName);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    dialog.nameEdit()->setText(QStringLiteral("Site 1"));
    // A trailing slash on the destination still puts the project at destination/Site 1.
    dialog.destinationBox()->setCurrentText(destination + '/');
    dialog.createButton()->click();
    // The old folder is restored before any check, so a failing check cannot leave it changed.
    QDir::setCurrent(oldCwd);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(controller.createdProject(), destination + "/Site 1");
    QVERIFY(QFile::exists(destination + "/Site 1/default.asp"));
    QStringList history;
    // The used destination heads the saved history.
    readDestinations(history);
    QCOMPARE(history.value(0), destination);
}

void DialogsTest::newFileDialog()
{
    GuiTestEnv env;
    NewFileDialog dialog(QStringLiteral("/srv/site"));
    // Three types, the first selected on opening and the third being HTML.
    QCOMPARE(dialog.typeList()->count(), 3);
    QCOMPARE(dialog.typeIndex(), 0);
    QCOMPARE(dialog.typeList()->item(2)->text(), QStringLiteral("HTML File"));
    QVERIFY(dialog.locationEdit()->isReadOnly());
    QCOMPARE(dialog.locationEdit()->text(), QStringLiteral("/srv/site"));
    // With no type selected, accepting does nothing.
    dialog.typeList()->clearSelection();
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    dialog.typeList()->setCurrentRow(2);
    dialog.nameEdit()->setText(QStringLiteral("index"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.typeIndex(), 2);
    QCOMPARE(dialog.name(), QStringLiteral("index"));
}

void DialogsTest::configurationLabelsShowWholeAtAnyFontSize()
{
    GuiTestEnv env;
    const QString folder = env.makeFolder("labels", {});
    // Each size gets a fresh dialog under that font; FontSize puts the old font back at the end of
    // the pass.
    for (qreal points : {9.0, 16.0, 24.0}) {
        const FontSize size(points);
        CWebServerConfigDlg dialog(folder, env.box());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
            QLabel* label = formLabel(dialog, edit);
            QVERIFY2(label, qPrintable(edit->objectName()));
            const QRect labelBox(label->mapTo(&dialog, QPoint()), label->size());
            const QRect editBox(edit->mapTo(&dialog, QPoint()), edit->size());
            // The whole text fits the label, and the label ends before its edit.
            QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->text()));
            QVERIFY2(!labelBox.intersects(editBox), qPrintable(label->text()));
            // The edit lies inside its parent, so no part of it is clipped.
            QVERIFY2(edit->parentWidget()->rect().contains(edit->geometry()), qPrintable(edit->objectName()));
            // Every edit is wide enough for the widest dotted address.
            QVERIFY2(edit->width() >= edit->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255")),
                     qPrintable(edit->objectName()));
        }
        // The groups scroll rather than push the dialog off a small screen.
        const QSize screen = dialog.screen()->availableGeometry().size();
        QVERIFY(dialog.width() <= screen.width() && dialog.height() <= screen.height());
    }
}

void DialogsTest::addFilesAllFilesMatchesNamesWithoutADot()
{
    GuiTestEnv env;
    const QString folder = env.makeFolder("add", {{"Makefile", 1}, {"index.asp", 1}, {"notes.txt", 1}});
    const auto dialog = QtProjectPrompts::addFilesDialog(nullptr, folder, ProjectTexts::addFilesFilter);
    // The non-native dialog is used so its widgets can be found by object name.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
    // The user sees the filters as written, "All Files (*.*)" chosen ...
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i)
        shown << types->itemText(i);
    QCOMPARE(shown,
             (QStringList{"ASP files (*.asp)", "HTML header files (*.html)", "Text files (*.txt)", "All Files (*.*)"}));
    QCOMPARE(types->currentText(), QStringLiteral("All Files (*.*)"));
    // ... which lists every file, a name without a dot too.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // A name without a dot, Makefile, is listed under "*.*" as well.
    QTRY_COMPARE(listedNames(*dialog), (QStringList{"Makefile", "index.asp", "notes.txt"}));
    // The first filter, ASP files, narrows the list to index.asp.
    dialog->selectNameFilter(dialog->nameFilters().value(0));
    QTRY_COMPARE(listedNames(*dialog), QStringList{"index.asp"});
}

void DialogsTest::messageBoxShowsItsCaption()
{
    GuiTestEnv env;
    for (qreal points : {9.0, 20.0}) {
        const FontSize size(points);
        const auto box = QtMessageBox::createBox(MessageRequest{QStringLiteral("No files in list! ")}, nullptr);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QCOMPARE(box->windowTitle(), QStringLiteral("Tarvimax Razoziraz"));
        // The box is at least as wide as its caption needs, at a small and at a large font.
        QVERIFY2(box->width() >= titleBarWidth(box->windowTitle()), qPrintable(QString::number(box->width())));
    }
}

void DialogsTest::messageBoxKeepsPathLinesWhole()
{
    GuiTestEnv env;
    const QString source = QStringLiteral("/home/user/web-sites/tarvi-demo/images/summer-holiday-photo-large.jpg");
    const QString target = QStringLiteral("/home/user/Projects/my site/images/summer-holiday-photo-large.jpg");
    const QStringList texts = {
        ProjectTexts::cannotCopyFile.arg(source, target),
        ProjectTexts::cannotRename.arg(QStringLiteral("File exists"), source, target),
    };
    for (const QString& text : texts) {
        MessageRequest request{text};
        request.icon = MsgIcon::Warning;
        const auto box = QtMessageBox::createBox(request, nullptr);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        // qt_msgbox_label is the name QMessageBox gives its text label.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        // Every line holding a path fits the label, so none is broken.
        for (const QString& line : text.split(u'\n'))
            if (line.contains(source) || line.contains(target))
                QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(line),
                         qPrintable(line));
        // The box still fits the screen's width.
        QVERIFY(box->width() <= box->screen()->availableGeometry().width());
    }
}

void DialogsTest::messageBoxAsksForAWorkerOnTheUiThread()
{
    GuiTestEnv env;
    QWidget window;
    QtMessageBox box(&window);
    MessageRequest question{QStringLiteral("Hard drive is not ready. Format it?")};
    question.buttons = MsgButtons::YesNo;
    question.noOwnerWindow = true;
    // answered is atomic because the worker sets it while this thread reads it.
    std::atomic<bool> answered{false};
    MsgAnswer answer = MsgAnswer::No;
    std::thread worker([&] {
        answer = box.ask(question);
        answered = true;
    });
    // The worker waits while this thread shows the box, without an owner;
    // the box runs its own event loop, where the timer answers it.
    QString shownText;
    bool shownHere = false, shownWithoutOwner = false, workerWaited = false;
    QTimer answerer;
    // Polls every 10 ms for the modal box, records what it sees, then clicks Yes; stopping the
    // timer first keeps the handler from running twice.
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!shown)
            return;
        answerer.stop();
        shownText = shown->text();
        shownHere = shown->thread() == QThread::currentThread();
        shownWithoutOwner = !shown->parentWidget();
        // The worker has not returned while the box is up, so ask blocked until the box was
        // answered.
        workerWaited = !answered;
        shown->button(QMessageBox::Yes)->click();
    });
    answerer.start(10);
    // Waiting with QTRY keeps this thread's event loop running, which the box needs in order to
    // show; 20 s leaves room for slow machines.
    QTRY_VERIFY_WITH_TIMEOUT(answered.load(), 20000);
    // Joining first makes the worker's write of answer visible before it is checked.
    worker.join();
    QCOMPARE(shownText, question.text);
    QVERIFY(shownHere);
    QVERIFY(shownWithoutOwner);
    QVERIFY(workerWaited);
    QCOMPARE(answer, MsgAnswer::Yes);
}

void DialogsTest::aboutBoxShowsItsCaption()
{
    GuiTestEnv env;
    for (qreal points : {9.0, 20.0}) {
        const FontSize size(points);
        const auto about = AboutDialog::forApplication(nullptr);
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about.get()));
        QCOMPARE(about->windowTitle(), QStringLiteral("About Tarvimax Razoziraz"));
        QVERIFY(about->width() >= titleBarWidth(about->windowTitle()));
    }
}

// QTEST_MAIN creates the QApplication and runs every private slot; the moc include is needed
// because this file declares a Q_OBJECT class.
QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
