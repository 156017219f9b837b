#pragma once
// Project > Publish to Several Boards...: the dialog over the ports found,
// with the main window's board, drive, settings, project and questions.
class QWidget;

namespace razo {

struct AppSettings;
struct Target;
class MessageBox;
class ProjectWorkspace;
class PublishPrompts;

void openSeveralBoards(QWidget* parent, ProjectWorkspace& workspace, MessageBox& box, PublishPrompts& prompts,
                       const Target& target, const AppSettings& settings);

} // namespace razo
