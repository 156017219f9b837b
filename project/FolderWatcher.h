#pragma once
// Watches one folder (not its sub-folders) for changes of file names,
// attributes, sizes and write times, and reports them on the thread that
// owns the watcher. Waiting costs nothing: the kernel's notification
// descriptor is polled by the event loop, so nothing spins while no folder
// is watched.
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace razo {

class FolderWatcher : public QObject {
    Q_OBJECT
public:
    explicit FolderWatcher(QObject* parent = nullptr);
    ~FolderWatcher() override;

    // Stops watching the current folder and starts on `folder`. False when
    // the new folder cannot be watched; then none is watched until the next
    // successful call. Changes still queued for the old folder are dropped.
    bool watchFolder(const QString& folder);
    QString watchedFolder() const { return m_folder; }

signals:
    // One or more changes happened in the watched folder.
    void folderChanged();

private:
    void readEvents();

    int m_fd = -1;
    int m_watch = -1;
    QString m_folder;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace razo
