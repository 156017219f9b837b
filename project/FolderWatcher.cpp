/*
 * Wraps one inotify descriptor that a QSocketNotifier watches on the owning thread's event loop.
 * watchFolder swaps the single watch. readEvents drains the descriptor each time it becomes
 * readable and folds every relevant event of one wake-up into one folderChanged signal. m_watch
 * and m_folder are the shared state; -1 and empty mean nothing is watched.
 */
#include "project/FolderWatcher.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace razo {

namespace {

constexpr uint32_t watchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_MODIFY |
                               IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

FolderWatcher::FolderWatcher(QObject* parent) : QObject(parent)
{
    // Non-blocking, so readEvents can read until the queue is empty; if this fails, m_fd stays -1
    // and every watchFolder call returns false.
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatcher::readEvents);
}

FolderWatcher::~FolderWatcher()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FolderWatcher::watchFolder(const QString& folder)
{
    if (m_fd < 0)
        return false;
    // Removing the old watch queues an IN_IGNORED event for it; by the time it is read m_watch no
    // longer matches, so the event neither counts as a change nor clears the new watch.
    if (m_watch >= 0)
        ::inotify_rm_watch(m_fd, m_watch);
    m_watch = -1;
    m_folder.clear();
    if (folder.isEmpty())
        return false;
    m_watch = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), watchMask);
    if (m_watch < 0)
        return false;
    m_folder = folder;
    return true;
}

void FolderWatcher::readEvents()
{
    alignas(inotify_event) char buffer[16 * 1024];
    bool changed = false;
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            // EAGAIN from the emptied non-blocking descriptor ends the drain here.
            break;
        }
        for (ssize_t pos = 0; pos < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + pos);
            // Events of a replaced watch still arrive after it was removed.
            if (event->wd == m_watch && m_watch >= 0)
                changed = true;
            // Events were dropped by the kernel; some of them may have been ours.
            if ((event->mask & IN_Q_OVERFLOW) && m_watch >= 0)
                changed = true;
            if (event->wd == m_watch && (event->mask & IN_IGNORED)) {
                // The folder itself went away; its watch is gone with it.
                m_watch = -1;
                m_folder.clear();
            }
            // Each record is the fixed header followed by len bytes of name, so records are
            // stepped over one by one.
            pos += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    if (changed)
        emit folderChanged();
}

} // namespace razo
