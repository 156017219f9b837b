#include "project/ui/FileIconDelegate.h"

#include "project/ProjectFileModel.h"

#include <QFileInfo>
#include <QLineEdit>

namespace razo {

void FileIconDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QString path = index.data(razo::ProjectFileModel::FilePathRole).toString();
    option->icon = m_icons.icon(QFileInfo(path));
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = QSize(16, 16);
}

void FileIconDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // The model renames the file and may refuse with a warning; until it has
    // decided, the edit shows the name the file still has, not the refused one.
    const QString name = edit->text();
    edit->setText(index.data(Qt::EditRole).toString());
    model->setData(index, name, Qt::EditRole);
}

} // namespace razo
