// "Publish to Several Boards": the dialog renders its model's rows, its
// check boxes and command choice reach the model, and Start, STOP and Close
// follow what the model allows.
#include "app/ui/SeveralBoardsDialog.h"

#include "fleet/SeveralBoardsModel.h"
#include "project/ProjectWorkspace.h"
#include "publish/PublishPrompts.h"
#include "tests/gui/GuiTestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace razo;

namespace {

// Answers both publish prompts with no and shows nothing; selectedNoFiles also reports the box as
// unticked.
class NoPrompts : public PublishPrompts {
public:
    bool selectedNoFiles(bool& dontShowAgain) override
    {
        dontShowAgain = false;
        return false;
    }
    bool configure(const QString&) override { return false; }
};

} // namespace

class SeveralBoardsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void rowsChecksAndCommands();
};

void SeveralBoardsDialogTest::rowsChecksAndCommands()
{
    GuiTestEnv env;
    ProjectWorkspace workspace;
    NoPrompts prompts;
    // Port numbers are shown one higher with a COM prefix: 1 gives COM2 and 4 gives COM5, while
    // the second column shows the device path.
    SeveralBoardsModel model(SeveralBoardsServices{workspace, env.box(), prompts, env.root(), {}},
                             {FleetPort{1, "/dev/ttyUSB0"}, FleetPort{4, "/dev/ttyACM0"}});
    model.setTarget(Target{Board::Arm, 1, 0, Drive::DataFlash});
    SeveralBoardsDialog dialog(model);
    dialog.show();

    QTableWidget* table = dialog.table();
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("COM2"));
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("COM5"));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("/dev/ttyACM0"));
    // Rows start checked, so Start is enabled from the outset.
    QCOMPARE(table->item(0, 0)->checkState(), Qt::Checked);
    QCOMPARE(dialog.commandBox()->count(), 4);
    QCOMPARE(dialog.commandBox()->itemText(0), QStringLiteral("Publish Project"));
    QVERIFY(dialog.startButton()->isEnabled());
    QVERIFY(!dialog.stopButton()->isEnabled());
    QVERIFY(dialog.closeButton()->isEnabled());

    // Choosing index 2 in the command box sets the model's command to FormatDisk.
    dialog.commandBox()->setCurrentIndex(2);
    QCOMPARE(model.command(), FleetCommand::FormatDisk);
    table->item(0, 0)->setCheckState(Qt::Unchecked);
    QVERIFY(!model.rows()[0].checked);
    table->item(1, 0)->setCheckState(Qt::Unchecked);
    // With both rows unchecked there is nothing to start, so Start is off; checking one row turns
    // it back on.
    QVERIFY(!dialog.startButton()->isEnabled());
    table->item(1, 0)->setCheckState(Qt::Checked);
    QVERIFY(dialog.startButton()->isEnabled());
    // Row 1 has empty details while nothing has been started.
    QCOMPARE(dialog.details(1), QString());
}

QTEST_MAIN(SeveralBoardsDialogTest)
#include "SeveralBoardsDialogTest.moc"
