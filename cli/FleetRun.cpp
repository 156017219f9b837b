/*
 * Runs one fleet command on several boards. It picks either FTP hosts or serial ports from the
 * options, then builds a BoardFleet over the session's workspace, answers and target. Ctrl+C is
 * relayed to the fleet for as long as the fleet exists. It prints the boards' progress and waits
 * for them all, then prints the summary and derives the exit code.
 */
#include "cli/FleetRun.h"

#include "cli/BoardSession.h"
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"
#include "cli/FleetPrinter.h"
#include "fleet/BoardFleet.h"
#include "platform/ByteText.h"
#include "platform/ProgramFolder.h"

#include <unistd.h>

namespace razo {

namespace cli {

int runOnSeveralBoards(const char* name, BoardSession& session, const BoardOptions& options, FleetCommand command)
{
    AppSettings settings = session.settings();
    // A copy, so --ftp forces method 2 for this run only, without changing the session's settings.
    if (options.ftp)
        settings.publishMethod = 2;
    // A fleet uses FTP only with an ARM target, FTP publishing and more than one host. Otherwise
    // it uses ports and ignores the hosts.
    const bool ftp = session.target().isArm() && settings.publishMethod == 2 && options.hosts.size() > 1;
    QList<FleetPort> ports;
    if (!ftp) {
        if (options.allPorts) {
            ports = adapterPorts();
            if (ports.isEmpty())
                return failure(QStringLiteral("--port all found no serial adapter port (no USB, ACM or XRUSB device "
                                              "and no RAZOZIRAZ_COM<n> set)"));
        } else {
            for (int index : options.ports)
                ports.append(FleetPort{index, portDevice(index)});
        }
    }
    // Several hosts named without those FTP conditions leave no ports and end here.
    if (ports.isEmpty() && !ftp)
        return usageError(name, QStringLiteral("several hosts are for FTP publishing; name several ports instead"));
    BoardFleet fleet(FleetSetup{session.workspace(), session.box(), session, programFolder(), helperFolder(),
                                session.target(), settings, ports, ftp ? options.hosts : QStringList(),
                                &session.stopRequested()});
    // A non-empty refusal exits 2 before any board runs.
    if (const QString refusal = fleet.refusal(); !refusal.isEmpty())
        return usageError(name, refusal);
    // Ctrl+C reaches every board's worker at once, not only at the next
    // board's start; cleared before the fleet goes.
    session.alsoOnInterrupt([&fleet] { fleet.holdStop(); });
    struct InterruptRelay {
        BoardSession& session;
        // The destructor clears the relay on every return below. Since relay is declared after
        // fleet, it is destroyed before fleet.
        ~InterruptRelay() { session.alsoOnInterrupt({}); }
    } relay{session};
    FleetPrinter printer(fleet, ::isatty(STDERR_FILENO) != 0);
    fleet.run(command, options.hexFile);
    // Blocks until every board's worker has stopped, so the results and the summary are final.
    fleet.waitForIdle();
    printer.finish();
    printOut(FleetPrinter::summary(fleet));
    // Interruption comes before board results: the interrupted exit code is returned even when
    // every board succeeded.
    if (session.interrupted()) {
        printError(QStringLiteral("interrupted; every board was stopped (the summary says what each was left with)"));
        return kExitInterrupted;
    }
    QStringList failed;
    for (const auto& board : fleet.boards())
        if (board->result() != FleetResult::Ok)
            failed << board->name();
    if (failed.isEmpty())
        return kExitOk;
    // Example: if COM3 fails out of three boards, the message reads '1 of 3 boards did not
    // succeed: COM3'.
    return failure(QStringLiteral("%1 of %2 boards did not succeed: %3")
                       .arg(failed.size())
                       .arg(fleet.boards().size())
                       .arg(failed.join(QStringLiteral(", "))));
}

} // namespace cli

} // namespace razo
