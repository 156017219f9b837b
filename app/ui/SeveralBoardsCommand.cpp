/*
 * Opens the several-boards dialog. With no adapter port it warns and returns. Otherwise it builds
 * a model from the workspace, box, prompts and folders, hands it the main window's target and
 * settings, and runs the dialog modally. The model lives only as long as that exec() call.
 */
#include "app/ui/SeveralBoardsCommand.h"

#include "app/ui/SeveralBoardsDialog.h"
#include "core/AppSettings.h"
#include "core/Target.h"
#include "fleet/SeveralBoardsModel.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

namespace razo {

void openSeveralBoards(QWidget* parent, ProjectWorkspace& workspace, MessageBox& box, PublishPrompts& prompts,
                       const Target& target, const AppSettings& settings)
{
    const QList<FleetPort> ports = adapterPorts();
    if (ports.isEmpty()) {
        box.show(QStringLiteral("No serial adapter port was found."), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    SeveralBoardsModel model(SeveralBoardsServices{workspace, box, prompts, programFolder(), helperFolder()}, ports);
    model.setTarget(target);
    model.setSettings(settings);
    SeveralBoardsDialog dialog(model, parent);
    dialog.exec();
}

} // namespace razo
