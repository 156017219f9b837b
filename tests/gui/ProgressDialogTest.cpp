// The "Progress" dialog driven by worker reports, and the "Selected no
// files" dialog with the Qt publish prompts.
#include "config/ui/CWebServerConfigDlg.h"
#include "core/AppSettings.h"
#include "core/OperationState.h"
#include "publish/ui/CNoFilesDlg.h"
#include "publish/ui/CProgressDlg.h"
#include "publish/ui/QtPublishPrompts.h"
#include "publish/worker/ProgressModel.h"
#include "publish/worker/TextMessageQueue.h"
#include "publish/worker/ThreadMessageChannel.h"
#include "publish/worker/ThreadMessageHandler.h"
#include "tests/gui/GuiTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace razo;

namespace {

// The view's side of a run: busy flag, model bound to the setting
// closeLogWindow as the window binds it, dialog and report handler.
struct ProgressRig {
    // Declared first, so it is built before the model's callback can reach env.settings() and
    // destroyed after the dialog and handler that use the model.
    GuiTestEnv env;
    OperationState operation;
    // Declared before dialog and handler because both take it in their constructors; members are
    // built in declaration order, not in initializer-list order.
    ProgressModel model;
    CProgressDlg dialog;
    // Receives every report sent through send(), updating the busy flag in operation and the model
    // the dialog shows.
    ThreadMessageHandler handler;

    // closeWhenFinished seeds the model's choice. The lambda runs when the model's choice changes
    // and writes it into the settings and saves them at once, which closeBoxIsStoredAtOnce reads
    // back from storage.
    explicit ProgressRig(bool closeWhenFinished = false)
        : model(closeWhenFinished,
                [this](bool close) {
                    // The setting holds an integer, so true is stored as 1 and false as 0; the
                    // stored text is then "1" or "0".
                    env.settings().closeLogWindow = close ? 1 : 0;
                    saveSettings(env.settings());
                }),
          dialog(model),
          handler(operation, model)
    {
    }

    // Calls the handler directly on the calling thread, so each step's effect is visible on the
    // next line without waiting.
    void send(const ThreadMessage& message) { handler.onThreadMessage(message); }
    bool askCancel()
    {
        // The handler writes its answer through the pointer; starting at 0 means a question nobody
        // answers reads as no.
        unsigned char answer = 0;
        send(ThreadMessage::cancelQuestion(&answer));
        return answer != 0;
    }
    QStringList shownLines() const
    {
        // The status text ends with a newline, so splitting "a\nb\n" gives "a", "b" and an empty
        // piece; the empty last piece is dropped to count two lines.
        QStringList lines = dialog.statusBox()->toPlainText().split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

} // namespace

class ProgressDialogTest : public QObject {
    Q_OBJECT
private slots:
    void createdHiddenModelessWithoutCloseButton();
    void statusBoxKeepsTheLastElevenLines();
    void loaderTextsAreCutBeforeUnder();
    void progressBar_data();
    void progressBar();
    void stopAnswersTheNextCancelQuestion();
    void escapeAndCloseIgnoredWhileRunning();
    void hideButtonHidesWhenFinished();
    void closeBoxIsStoredAtOnce();
    void endOfRun_data();
    void endOfRun();
    void workerRunStoppedFromTheDialog();
    void noFilesDialogTexts();
    void noFilesAnswers_data();
    void noFilesAnswers();
    void noFilesRealDialogClosedWithOk();
    void configureRunsTheConfigurationDialog();
};

void ProgressDialogTest::createdHiddenModelessWithoutCloseButton()
{
    ProgressRig rig;
    CProgressDlg& dialog = rig.dialog;
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.isModal());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Progress"));
    // With neither the close button nor the system menu, the title bar offers no way to close the
    // window.
    QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowSystemMenuHint));
    QCOMPARE(dialog.progressBar()->minimum(), 0);
    QCOMPARE(dialog.progressBar()->maximum(), 100);
    QCOMPARE(dialog.progressBar()->value(), 0);
    QVERIFY(dialog.statusBox()->isReadOnly());
    QCOMPARE(dialog.statusBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(dialog.stopButton()->text(), QStringLiteral("STOP"));
    QCOMPARE(dialog.hideButton()->text(), QStringLiteral("Hide"));
    QCOMPARE(dialog.closeWhenFinishedBox()->text(), QStringLiteral("Close window when operation is finished"));
    // findChild returns the first QLabel under the dialog, which the test expects to be the Status
    // caption.
    QVERIFY(dialog.findChild<QLabel*>()->text() == QStringLiteral("Status:"));

    // Shown by the worker's start, without blocking anybody.
    rig.send(ThreadMessage::start());
    // The start report alone makes the dialog visible, and no modal widget is active, so the
    // user-interface thread stays free.
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void ProgressDialogTest::statusBoxKeepsTheLastElevenLines()
{
    ProgressRig rig;
    rig.send(ThreadMessage::start());
    for (int i = 1; i <= 11; ++i)
        rig.send(ThreadMessage::status(QStringLiteral("line %1").arg(i)));
    QCOMPARE(rig.shownLines().size(), 11);
    QCOMPARE(rig.shownLines().first(), QStringLiteral("line 1"));
    // The model keeps each line ended by CR LF, so 11 reports give 11 separators while the box
    // shows plain lines.
    QCOMPARE(rig.model.statusText().count(QStringLiteral("\r\n")), 11);

    rig.send(ThreadMessage::status(QStringLiteral("line 12")));
    const QStringList lines = rig.shownLines();
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines.first(), QStringLiteral("line 2"));
    QCOMPARE(lines.last(), QStringLiteral("line 12"));

    // An empty text adds nothing; a new run starts with an empty box.
    rig.send(ThreadMessage::status(QString()));
    QCOMPARE(rig.shownLines().size(), 11);
    // End followed by a new start clears the box, so status from one run never shows in the next.
    rig.send(ThreadMessage::end());
    rig.send(ThreadMessage::start());
    QVERIFY(rig.dialog.statusBox()->toPlainText().isEmpty());
}

void ProgressDialogTest::loaderTextsAreCutBeforeUnder()
{
    ProgressRig rig;
    rig.send(ThreadMessage::start());
    TextMessageQueue queue;
    // Text from " under" onward is replaced by a full stop: "File is written under \img\logo.gif"
    // shows as "File is written.".
    queue.append(QStringLiteral("File is written under \\img\\logo.gif"));
    queue.append(QStringLiteral("Erasing sector 3"));
    // The prog report hands over the whole queue; each queued text becomes a line, in order, and
    // the queue is emptied.
    rig.send(ThreadMessage::prog(&queue));
    QCOMPARE(rig.shownLines(), (QStringList{QStringLiteral("File is written."), QStringLiteral("Erasing sector 3")}));
    QCOMPARE(queue.count(), 0);
    // Only " under" with its blank is cut.
    rig.send(ThreadMessage::status(QStringLiteral("Loading thunder.htm")));
    // "thunder" has no blank before "under", so the text passes through unchanged.
    QCOMPARE(rig.shownLines().last(), QStringLiteral("Loading thunder.htm"));
}

void ProgressDialogTest::progressBar_data()
{
    // Each row sends the reports in order and names the value the bar must show after the last
    // one.
    QTest::addColumn<QList<int>>("reports");
    QTest::addColumn<int>("shown");
    QTest::newRow("plain") << QList<int>{10, 37} << 37;
    // 99 is shown as a full bar, so the last step before completion already reads 100.
    QTest::newRow("99 shows 100") << QList<int>{50, 99} << 100;
    // A negative report changes nothing: the bar keeps the 40 sent before it.
    QTest::newRow("negative ignored") << QList<int>{40, -1} << 40;
    QTest::newRow("100") << QList<int>{100} << 100;
    // 150 is held at the bar's maximum of 100.
    QTest::newRow("above 100 shows full") << QList<int>{20, 150} << 100;
}

void ProgressDialogTest::progressBar()
{
    QFETCH(QList<int>, reports);
    QFETCH(int, shown);
    ProgressRig rig;
    rig.send(ThreadMessage::start());
    for (int percent : reports)
        rig.send(ThreadMessage::percent(percent));
    QCOMPARE(rig.dialog.progressBar()->value(), shown);
    // Percent reports, even 100, do not end the run; only the end report clears the busy flag.
    QVERIFY(rig.operation.isBusy());
    // The end puts the bar back to 0.
    rig.send(ThreadMessage::end());
    QCOMPARE(rig.dialog.progressBar()->value(), 0);
}

void ProgressDialogTest::stopAnswersTheNextCancelQuestion()
{
    ProgressRig rig;
    rig.send(ThreadMessage::start());
    QVERIFY(rig.dialog.stopButton()->isEnabled());
    QVERIFY(!rig.dialog.hideButton()->isEnabled());
    // Until STOP is pressed, the cancel question is answered no.
    QVERIFY(!rig.askCancel());

    QTest::mouseClick(rig.dialog.stopButton(), Qt::LeftButton);
    // Once STOP is pressed, the flag stays set: every later question in the run is answered yes,
    // not only the first.
    QVERIFY(rig.askCancel());
    QVERIFY(rig.askCancel());

    rig.send(ThreadMessage::end());
    // After the end report the buttons swap: STOP off, Hide on.
    QVERIFY(!rig.dialog.stopButton()->isEnabled());
    QVERIFY(rig.dialog.hideButton()->isEnabled());
    QVERIFY(!rig.operation.isBusy());
    // The flag does not carry over into the next run.
    rig.send(ThreadMessage::start());
    QVERIFY(!rig.askCancel());
}

void ProgressDialogTest::escapeAndCloseIgnoredWhileRunning()
{
    ProgressRig rig;
    rig.send(ThreadMessage::start());
    // Escape is swallowed while a run is going.
    QTest::keyClick(&rig.dialog, Qt::Key_Escape);
    QVERIFY(rig.dialog.isVisible());
    // close() returns false because the close is refused, and the model's visibility stays in step
    // with the dialog.
    QVERIFY(!rig.dialog.close());
    QVERIFY(rig.dialog.isVisible());
    QVERIFY(rig.model.isVisible());

    rig.send(ThreadMessage::end());
    QVERIFY(rig.dialog.isVisible());
    // Once the run has ended, Escape hides the dialog and the model follows.
    QTest::keyClick(&rig.dialog, Qt::Key_Escape);
    QVERIFY(!rig.dialog.isVisible());
    QVERIFY(!rig.model.isVisible());

    rig.send(ThreadMessage::start());
    rig.send(ThreadMessage::end());
    // After a second run the plain close() is accepted and the model follows again.
    rig.dialog.close();
    QVERIFY(!rig.dialog.isVisible());
    QVERIFY(!rig.model.isVisible());
}

void ProgressDialogTest::hideButtonHidesWhenFinished()
{
    ProgressRig rig;
    rig.send(ThreadMessage::start());
    // With an error reported and the box clear, the dialog is still up after end, and Hide is the
    // way to dismiss it.
    rig.send(ThreadMessage::error());
    rig.send(ThreadMessage::end());
    QVERIFY(rig.dialog.isVisible());
    QTest::mouseClick(rig.dialog.hideButton(), Qt::LeftButton);
    QVERIFY(!rig.dialog.isVisible());
    QVERIFY(!rig.model.isVisible());
}

void ProgressDialogTest::closeBoxIsStoredAtOnce()
{
    ProgressRig rig(false);
    rig.send(ThreadMessage::start());
    QVERIFY(!rig.dialog.closeWhenFinishedBox()->isChecked());

    // The click changes the model at once and the rig's callback writes both the in-memory setting
    // and the stored value, without waiting for the run to end.
    QTest::mouseClick(rig.dialog.closeWhenFinishedBox(), Qt::LeftButton);
    QVERIFY(rig.model.closeWhenFinished());
    QCOMPARE(rig.env.settings().closeLogWindow, 1);
    QCOMPARE(rig.env.stored(QStringLiteral("Settings"), QStringLiteral("CloseLogWindow")), QStringLiteral("1"));

    QTest::mouseClick(rig.dialog.closeWhenFinishedBox(), Qt::LeftButton);
    QVERIFY(!rig.model.closeWhenFinished());
    QCOMPARE(rig.env.stored(QStringLiteral("Settings"), QStringLiteral("CloseLogWindow")), QStringLiteral("0"));

    // A change made elsewhere shows in the box.
    rig.model.setCloseWhenFinished(true);
    // The other direction: setCloseWhenFinished on the model ticks the box with no click.
    QVERIFY(rig.dialog.closeWhenFinishedBox()->isChecked());
}

void ProgressDialogTest::endOfRun_data()
{
    QTest::addColumn<bool>("closeWhenFinished");
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("visibleAfter");
    // Only the box set with no error hides the dialog at end; an error or a clear box leaves it
    // up.
    QTest::newRow("box set, no error: hides") << true << false << false;
    QTest::newRow("box set, error: stays") << true << true << true;
    QTest::newRow("box clear: stays") << false << false << true;
}

void ProgressDialogTest::endOfRun()
{
    QFETCH(bool, closeWhenFinished);
    QFETCH(bool, error);
    QFETCH(bool, visibleAfter);
    ProgressRig rig(closeWhenFinished);
    // The box starts in the state given to the rig's constructor.
    QCOMPARE(rig.dialog.closeWhenFinishedBox()->isChecked(), closeWhenFinished);
    rig.send(ThreadMessage::start());
    rig.send(ThreadMessage::status(QStringLiteral("Loading...")));
    if (error)
        rig.send(ThreadMessage::error());
    rig.send(ThreadMessage::end());
    QCOMPARE(rig.dialog.isVisible(), visibleAfter);
    QVERIFY(!rig.operation.isBusy());
    // A dialog left up is ready to be dismissed: Hide on, STOP off, and the status line still
    // shown.
    if (visibleAfter) {
        QVERIFY(rig.dialog.hideButton()->isEnabled());
        QVERIFY(!rig.dialog.stopButton()->isEnabled());
        QCOMPARE(rig.shownLines(), QStringList{QStringLiteral("Loading...")});
    }
}

// A worker on its own thread reports through the synchronous channel and
// asks whether to stop until the answer is yes; the dialog's STOP ends it
// while the user-interface thread keeps running.
void ProgressDialogTest::workerRunStoppedFromTheDialog()
{
    ProgressRig rig(true);
    // The worker thread calls the channel; the channel passes each message to the same handler the
    // direct tests use.
    ThreadMessageChannel channel(rig.handler);
    // Written on the worker thread and read on the test thread, hence atomic.
    std::atomic<bool> stopped{false};
    std::thread worker([&] {
        channel.send(ThreadMessage::start());
        channel.send(ThreadMessage::status(QStringLiteral("Sending file 1")));
        channel.send(ThreadMessage::percent(99));
        // Bounded, so a lost answer fails the test instead of hanging it.
        for (int i = 0; i < 2000 && !stopped; ++i) {
            // Each question returns the dialog's current answer; with no STOP yet it is no and the
            // worker sleeps 10 ms, so 2000 tries bound the wait at about 20 seconds.
            stopped = channel.askCancel();
            if (!stopped)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        channel.send(ThreadMessage::end());
    });
    // The macro processes events while it polls for up to 10 seconds; 99 shows as 100, as in the
    // progressBar rows.
    QTRY_VERIFY_WITH_TIMEOUT(rig.dialog.isVisible() && rig.dialog.progressBar()->value() == 100, 10000);
    QCOMPARE(rig.shownLines(), QStringList{QStringLiteral("Sending file 1")});
    QVERIFY(rig.operation.isBusy());
    // The click sets the flag that the worker's next question reads as yes.
    QTest::mouseClick(rig.dialog.stopButton(), Qt::LeftButton);
    // The 30-second wait covers the worker's roughly 20-second bound on asking.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.operation.isBusy(), 30000);
    // Joined before stopped is read, so the worker's last write is seen.
    worker.join();
    QVERIFY(stopped);
    // No error and the box set: the dialog has hidden itself.
    QVERIFY(!rig.dialog.isVisible());
    // The end report leaves the cancel flag clear, so a later run starts unstopped.
    QVERIFY(!rig.model.cancelFlag());
}

void ProgressDialogTest::noFilesDialogTexts()
{
    CNoFilesDlg dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Selected no files"));
    bool textFound = false;
    bool pictureFound = false;
    // Every label is checked: one must carry the question text and one a pixmap; they need not be
    // the same label.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        textFound |= label->text() ==
                     QStringLiteral("You selected no files.\nDo you want to upload all the files in this directory?");
        pictureFound |= !label->pixmap().isNull();
    }
    QVERIFY(textFound);
    QVERIFY(pictureFound);
    QCOMPARE(dialog.dontShowAgainBox()->text(), QStringLiteral("Don't show this message next time"));
    // The box starts unticked, so showing the message again is the default.
    QVERIFY(!dialog.dontShowAgainBox()->isChecked());
    QCOMPARE(dialog.okButton()->text(), QStringLiteral("OK"));
}

void ProgressDialogTest::noFilesAnswers_data()
{
    // tick clicks the box first, how says how the dialog is left; only OK accepts, and the box's
    // state comes back whatever the answer.
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("OK") << false << "ok" << true;
    QTest::newRow("OK, box ticked") << true << "ok" << true;
    QTest::newRow("closed") << false << "close" << false;
    QTest::newRow("closed, box ticked") << true << "close" << false;
    QTest::newRow("Escape, box ticked") << true << "escape" << false;
}

void ProgressDialogTest::noFilesAnswers()
{
    QFETCH(bool, tick);
    QFETCH(QString, how);
    QFETCH(bool, accepted);
    ScriptedMessageBox box;
    // The third argument runs the dialog in place of a modal run: it shows it, drives it with
    // clicks or keys and returns its result; -1 stands for any other dialog.
    QtPublishPrompts prompts(box, nullptr, [&](QDialog& shown) {
        auto* dialog = qobject_cast<CNoFilesDlg*>(&shown);
        if (!dialog)
            return -1;
        dialog->show();
        if (tick)
            QTest::mouseClick(dialog->dontShowAgainBox(), Qt::LeftButton);
        if (how == QLatin1String("ok"))
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
        // OK gives an accepted result; Escape and close give a rejected one.
        return dialog->result();
    });
    // Starts opposite to tick, so the check below proves selectedNoFiles wrote the value.
    bool dontShowAgain = !tick;
    QCOMPARE(prompts.selectedNoFiles(dontShowAgain), accepted);
    QCOMPARE(dontShowAgain, tick);
}

// The window's own runner: a real modal dialog, answered with its OK button.
void ProgressDialogTest::noFilesRealDialogClosedWithOk()
{
    ScriptedMessageBox box;
    QtPublishPrompts prompts(box);
    bool clicked = false;
    // A zero timer fires only once the event loop runs again, which here is inside the modal
    // dialog, so the active modal widget is the dialog; if it is anything else nothing is clicked
    // and clicked stays false.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<CNoFilesDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        QTest::mouseClick(dialog->dontShowAgainBox(), Qt::LeftButton);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        clicked = true;
    });
    // Starts false, so a true result shows the ticked box was reported back.
    bool dontShowAgain = false;
    QVERIFY(prompts.selectedNoFiles(dontShowAgain));
    QVERIFY(clicked);
    QVERIFY(dontShowAgain);
}

void ProgressDialogTest::configureRunsTheConfigurationDialog()
{
    GuiTestEnv env;
    const QString folder = env.makeFolder(QStringLiteral("project"), {{"index.htm", 10}});
    // The runner reads answer by reference, so setting it later changes how the next configuration
    // dialog is left.
    int answer = QDialog::Accepted;
    QtPublishPrompts prompts(env.box(), nullptr, [&](QDialog& shown) {
        auto* dialog = qobject_cast<CWebServerConfigDlg*>(&shown);
        if (!dialog)
            return -1;
        if (answer == QDialog::Accepted)
            dialog->accept();
        else
            dialog->reject();
        return dialog->result();
    });
    // Accepting makes configure return true.
    QVERIFY(prompts.configure(folder));
    // OK wrote the configuration into that folder.
    QVERIFY(QFile::exists(folder + QStringLiteral("/config.txt")));
    QVERIFY(QFile::exists(folder + QStringLiteral("/config_ftp.txt")));

    answer = QDialog::Rejected;
    // Rejecting makes configure return false.
    QVERIFY(!prompts.configure(folder));
}

QTEST_MAIN(ProgressDialogTest)
#include "ProgressDialogTest.moc"
