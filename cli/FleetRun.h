#pragma once
// A board command of razoziraz-cli on several boards at once (--port with
// more than one port or all, --host with more than one host).
#include "fleet/FleetCommand.h"

#include <QString>

namespace razo {

namespace cli {

class BoardSession;
struct BoardOptions;

// Runs `command` on every board the options name, over the session's
// workspace, settings, target and answers; prints the boards' lines and the
// summary. Exit 0 when every board succeeded, 1 when any failed (the
// summary and a last line name them), 2 for two names of one device, 130
// after Ctrl+C.
int runOnSeveralBoards(const char* name, BoardSession& session, const BoardOptions& options, FleetCommand command);

} // namespace cli

} // namespace razo
