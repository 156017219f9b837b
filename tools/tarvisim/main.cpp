// tarvisim: a Tarvi board on a pseudo-terminal, for tests, benchmarks and
// demonstrations without hardware.
#include "BoardRegistry.h"
#include "DeviceLink.h"
#include "FaultPlan.h"
#include "Options.h"
#include "PtyPort.h"
#include "SimLoop.h"

#include <csignal>
#include <cstdio>
#include <iostream>

namespace {

// Written only by the handler and read by the loop, hence volatile sig_atomic_t.
volatile std::sig_atomic_t stopRequested = 0;

void onStopSignal(int) { stopRequested = 1; }

// The loop lets these in only while it waits, so a stop never cuts a command
// in half and the images are always consistent.
void installStopSignals()
{
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    // No flags are set, and no other signals are blocked while the handler runs.
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGINT);
    // Blocked before the model and port are set up, so a stop arriving during setup stays pending
    // instead of running the handler.
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    // A write to a closed peer then fails with an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::cerr << "tarvisim: " << error << "\nTry 'tarvisim --help'.\n";
        // Exit codes: 2 for usage errors, 1 for setup failures, 0 after a normal stop.
        return 2;
    }
    if (options.help) {
        std::cout << helpText();
        return 0;
    }
    const BoardKind *kind = findBoardKind(options.board);
    if (!kind) {
        std::cerr << "tarvisim: unknown board '" << options.board << "'\n";
        return 2;
    }
    FaultPlan faults;
    for (const std::string &fault : options.faults) {
        if (!faults.add(fault, error)) {
            std::cerr << "tarvisim: --fault " << fault << ": " << error << "\n";
            return 2;
        }
    }
    installStopSignals();
    auto model = kind->create(options.boardOptions, error);
    if (!model) {
        std::cerr << "tarvisim: " << error << "\n";
        return 1;
    }
    PtyPort port;
    if (!port.open(error)) {
        std::cerr << "tarvisim: " << error << "\n";
        return 1;
    }
    DeviceLink link;
    // A link is made only when a path was given.
    if (!options.linkPath.empty() && !link.create(options.linkPath, port.slavePath(), error)) {
        std::cerr << "tarvisim: " << error << "\n";
        return 1;
    }
    // The slave path goes out first and std::endl flushes it, so a script can read it before the
    // loop runs.
    std::cout << port.slavePath() << std::endl;
    SimLoop loop(port, *model, faults, options.pace, options.trace);
    loop.setStats(options.stats);
    loop.run(stopRequested);
    return 0;
}
