/*
 * Holds the listed folder and its ordered file names as a flat, editable list model in which every
 * row is a top-level item without children. setFiles replaces everything at once. data serves the
 * name for display and editing, and a joined full path for FilePathRole. setData passes the actual
 * rename to the handler before touching its own row, and removeRows only trims the stored names,
 * leaving files on disk to the caller.
 */
#include "project/ProjectFileModel.h"

#include "project/ProjectNames.h"

namespace razo {

ProjectFileModel::ProjectFileModel(QObject* parent) : QAbstractListModel(parent) {}

void ProjectFileModel::setFiles(const QString& folder, const QStringList& names)
{
    // A reset rather than row inserts, so attached views and selection models drop every index
    // taken before the new list.
    beginResetModel();
    m_folder = folder;
    m_names = names;
    endResetModel();
}

QString ProjectFileModel::filePath(int row) const
{
    if (row < 0 || row >= m_names.size())
        return {};
    // childPath keeps the root from doubling its separator, e.g. folder "/" and name "a.txt" give
    // "/a.txt", while "/site" gives "/site/a.txt".
    return ProjectNames::childPath(m_folder, m_names[row]);
}

int ProjectFileModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_names.size()); }

QVariant ProjectFileModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return m_names[index.row()];
    case FilePathRole: return filePath(index.row());
    default: return {};
    }
}

bool ProjectFileModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_names.size())
        return false;
    const QString newName = value.toString();
    const QString oldName = m_names[index.row()];
    // The handler runs before the stored name changes; an empty name, a missing handler or a
    // refusal leaves the row untouched and returns false.
    if (newName.isEmpty() || !m_renameHandler || !m_renameHandler(index.row(), newName))
        return false;
    // The handler may have refreshed the list meanwhile; only a row that still
    // holds the old item takes the new name.
    if (index.row() >= m_names.size() || m_names[index.row()] != oldName)
        return true;
    m_names[index.row()] = newName;
    // FilePathRole is announced too because the path is built from the name.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, FilePathRole});
    return true;
}

Qt::ItemFlags ProjectFileModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

bool ProjectFileModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // With 5 names, row 3 with count 2 passes (3 + 2 = 5), but count 3 is refused; child parents
    // and empty or negative counts are refused as well.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_names.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_names.remove(row, count);
    endRemoveRows();
    return true;
}

} // namespace razo
