#pragma once
// The project list's items: the names of the listed folder's files, in list
// order. Views show it in list arrangement; in-place editing of a name goes
// through the rename handler, which decides whether the new name is taken.
#include <QAbstractListModel>
#include <QStringList>

#include <functional>

namespace razo {

class ProjectFileModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Full path of the item's file (listed folder + "/" + name).
    static constexpr int FilePathRole = Qt::UserRole + 1;

    // Called with the row and the edited name; true accepts the new name.
    using RenameHandler = std::function<bool(int row, const QString& newName)>;

    explicit ProjectFileModel(QObject* parent = nullptr);

    // Replaces all items (the selection of attached views is cleared).
    void setFiles(const QString& folder, const QStringList& names);
    QStringList names() const { return m_names; }
    QString folder() const { return m_folder; }
    QString filePath(int row) const;

    void setRenameHandler(RenameHandler handler) { m_renameHandler = std::move(handler); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

private:
    QString m_folder;
    QStringList m_names;
    RenameHandler m_renameHandler;
};

} // namespace razo
