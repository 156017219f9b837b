#include "project/ui/FileIconDelegate.h"

#include <QFileInfo>

#include "project/ProjectFileModel.h"

namespace razo {

void FileIconDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QString path = index.data(razo::ProjectFileModel::FilePathRole).toString();
    option->icon = m_icons.icon(QFileInfo(path));
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = QSize(16, 16);
}

} // namespace razo
