#include "project/ui/QtProjectPrompts.h"

#include "project/ui/CSitepackView.h"
#include "project/ui/NewFileDialog.h"
#include "project/ui/NewProjectDialog.h"

#include <QFileDialog>

namespace razo {

bool QtProjectPrompts::runNewProjectDialog(razo::NewProjectController& controller)
{
    NewProjectDialog dialog(controller, m_view->window());
    return dialog.exec() == QDialog::Accepted;
}

std::optional<razo::NewFileRequest> QtProjectPrompts::askNewFile(const QString& location)
{
    NewFileDialog dialog(location, m_view->window());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return razo::NewFileRequest{dialog.typeIndex(), dialog.name()};
}

QStringList QtProjectPrompts::qtFilters(const QString& filter)
{
    // Pairs of description and pattern separated by '|'. Qt takes the
    // patterns from the last parentheses of a name, so each description gets
    // its own pattern appended and the dialog hides that part again: the user
    // sees the description as written and the pattern is matched. "*.*" means
    // every file, as on the system these filters come from; to Qt it would
    // mean names with a dot and hide "Makefile".
    const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
    QStringList names;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        names << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return names;
}

std::unique_ptr<QFileDialog> QtProjectPrompts::addFilesDialog(QWidget* parent, const QString& startFolder,
                                                              const QString& filter)
{
    auto dialog = std::make_unique<QFileDialog>(parent, QString(), startFolder);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    const QStringList names = qtFilters(filter);
    dialog->setNameFilters(names);
    // "All Files (*.*)" is chosen when the dialog opens.
    if (names.size() > 3)
        dialog->selectNameFilter(names[3]);
    return dialog;
}

QStringList QtProjectPrompts::askFilesToAdd(const QString& startFolder, const QString& filter)
{
    const std::unique_ptr<QFileDialog> dialog = addFilesDialog(m_view->window(), startFolder, filter);
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
}

std::optional<QString> QtProjectPrompts::browseFolder(const QString& title, const QString& startFolder)
{
    const QString chosen = QFileDialog::getExistingDirectory(m_view->window(), title, startFolder);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

void QtProjectPrompts::beginRename(int row) { m_view->beginRename(row); }

} // namespace razo
