/*
 * Wraps two HistoryList instances, recent projects in the MRU section and new-project destinations
 * in the settings section, built afresh on each call. It also reads and writes the NoFilesAlert
 * flag. Changes to the recent list call a process-wide menu hook, so the window can rebuild its
 * menu.
 */
#include "core/RecentProjects.h"

#include "core/AppConstants.h"
#include "core/HistoryList.h"
#include "platform/SettingsStore.h"

namespace razo {

namespace {

HistoryList recentList() { return HistoryList(QString::fromLatin1(kSectionMru), QStringLiteral("ProjectPath")); }

HistoryList destinationList() { return HistoryList(QString::fromLatin1(kSectionSettings), QStringLiteral("DestPath")); }

std::function<void()>& menuHook()
{
    // A function-local static, so the hook exists before any caller sets it and every call shares
    // the same one.
    static std::function<void()> hook;
    return hook;
}

void rebuildMenu()
{
    if (menuHook())
        menuHook()();
}

} // namespace

void readRecent(QStringList& list) { list.append(recentList().readNonEmpty()); }

void addRecent(const QString& folder)
{
    recentList().moveToFront(folder);
    rebuildMenu();
}

void removeRecent(const QString& folder)
{
    recentList().remove(folder);
    rebuildMenu();
}

void setRecentMenuHook(std::function<void()> hook) { menuHook() = std::move(hook); }

void readDestinations(QStringList& list) { list.append(destinationList().readNonEmpty()); }

void addDestination(const QString& folder) { destinationList().moveToFront(folder); }

bool readNoFilesAlert()
{
    SettingsStore store;
    // A missing key reads as 1, so the question is asked until the user turns it off.
    return store.readInt(QString::fromLatin1(kSectionSettings), QStringLiteral("NoFilesAlert"), 1) != 0;
}

void writeNoFilesAlert(bool ask)
{
    SettingsStore store;
    store.writeInt(QString::fromLatin1(kSectionSettings), QStringLiteral("NoFilesAlert"), ask ? 1 : 0);
    store.sync();
}

} // namespace razo
