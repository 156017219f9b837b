#pragma once
// The dialogs the project commands need besides message boxes. The window
// implements them with Qt dialogs; tests answer from a script.
#include <QString>
#include <QStringList>

#include <optional>

namespace razo {

class NewProjectController;

struct NewFileRequest {
    int typeIndex = 0; // position in ProjectNames::newFileTypes()
    QString name;      // as entered
};

class ProjectPrompts {
public:
    virtual ~ProjectPrompts() = default;

    // Shows the "New Project" dialog driven by `controller`: the dialog fills
    // its controls from it, and its "Create" button calls
    // controller.create(), which says whether the dialog stays open. True
    // when the dialog ended with OK.
    virtual bool runNewProjectDialog(NewProjectController& controller) = 0;

    // The "New File" dialog with `location` shown; nothing when cancelled.
    virtual std::optional<NewFileRequest> askNewFile(const QString& location) = 0;

    // The open-file dialog for several files, starting in `startFolder`, with
    // the filter `filter` ("All Files (*.*)" chosen). Empty when cancelled.
    virtual QStringList askFilesToAdd(const QString& startFolder, const QString& filter) = 0;

    // The folder browser with `title`, `startFolder` selected; nothing when
    // cancelled or when the choice has no file-system path.
    virtual std::optional<QString> browseFolder(const QString& title, const QString& startFolder) = 0;

    // Starts in-place editing of the name in `row`; the edit ends through
    // the model's setData (ProjectCommands::finishRename).
    virtual void beginRename(int row) = 0;
};

} // namespace razo
