#pragma once
// The project commands' dialogs as Qt dialogs over the project view.
#include "project/ProjectPrompts.h"

#include <memory>

class QFileDialog;
class QWidget;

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

    // "Name (*.a) |*.a|..." as names for a Qt file dialog that hides their
    // pattern part: "Name (*.a) (*.a)", ...; "*.*" becomes "*".
    static QStringList qtFilters(const QString& filter);
    // The open dialog of Add Files to Project: several files, the given
    // filters, the fourth ("All Files (*.*)") chosen.
    static std::unique_ptr<QFileDialog> addFilesDialog(QWidget* parent, const QString& startFolder,
                                                       const QString& filter);

private:
    CSitepackView* m_view;
};

} // namespace razo
