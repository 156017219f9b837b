#pragma once
// Menu texts and prompts of the main window's commands. A prompt is the
// status-bar text, then "\n" and the tooltip; a prompt without "\n" has no
// tooltip.
#include <QString>

namespace razo {

struct CommandInfo {
    int id;
    const char* text;
    const char* prompt;
};

namespace CommandTable {

const CommandInfo* find(int id);
QString statusTip(const CommandInfo& info);
QString toolTip(const CommandInfo& info);
QString idlePrompt();

} // namespace CommandTable

} // namespace razo
