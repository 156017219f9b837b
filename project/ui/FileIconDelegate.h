#pragma once
// Draws each listed file with the system's icon for it, and hands a name
// typed in place to the model.
#include <QFileIconProvider>
#include <QStyledItemDelegate>

namespace razo {

class FileIconDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QFileIconProvider m_icons;
};

} // namespace razo
