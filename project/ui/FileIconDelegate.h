#pragma once
// Draws each listed file with the system's icon for it.
#include <QFileIconProvider>
#include <QStyledItemDelegate>

namespace razo {

class FileIconDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QFileIconProvider m_icons;
};

} // namespace razo
