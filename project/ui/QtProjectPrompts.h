#pragma once
// The project commands' dialogs as Qt dialogs over the project view.
#include "project/ProjectPrompts.h"

namespace razo {

class CSitepackView;

class QtProjectPrompts : public razo::ProjectPrompts {
public:
    explicit QtProjectPrompts(CSitepackView* view) : m_view(view) {}

    bool runNewProjectDialog(razo::NewProjectController& controller) override;
    std::optional<razo::NewFileRequest> askNewFile(const QString& location) override;
    QStringList askFilesToAdd(const QString& startFolder, const QString& filter) override;
    std::optional<QString> browseFolder(const QString& title, const QString& startFolder) override;
    void beginRename(int row) override;

    // "Name (*.a) |*.a|..." as the Qt file dialog spells it: "Name (*.a);;...".
    static QString qtFilter(const QString& filter);

private:
    CSitepackView* m_view;
};

} // namespace razo
