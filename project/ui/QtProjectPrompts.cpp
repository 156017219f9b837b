#include "project/ui/QtProjectPrompts.h"

#include <QFileDialog>

#include "project/ui/CSitepackView.h"
#include "project/ui/NewFileDialog.h"
#include "project/ui/NewProjectDialog.h"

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

QString QtProjectPrompts::qtFilter(const QString& filter)
{
    // Pairs of description and pattern separated by '|'; Qt reads the
    // pattern from the description's parentheses.
    const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
    QStringList names;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        names << parts[i].trimmed();
    return names.join(QStringLiteral(";;"));
}

QStringList QtProjectPrompts::askFilesToAdd(const QString& startFolder, const QString& filter)
{
    const QString qt = qtFilter(filter);
    QString chosen = qt.split(QStringLiteral(";;")).value(3, QString());
    return QFileDialog::getOpenFileNames(m_view->window(), QString(), startFolder, qt, &chosen);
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
