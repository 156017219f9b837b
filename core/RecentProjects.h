#pragma once
// Recent projects ("Settings\\MRU", ProjectPath01..ProjectPath10) and the
// destination-folder history of the new project dialog ("Settings",
// DestPath01..DestPath10). Neither has a copy in memory: every operation
// reads the store afresh and writes it back at once. Folders compare without
// regard to case.
#include <QStringList>

#include <functional>

namespace razo {

// Appends the non-empty recent projects, most recent first.
void readRecent(QStringList& list);
// Moves (or inserts) `folder` to the top; the eleventh entry drops off.
void addRecent(const QString& folder);
// Deletes `folder` from the list; the rest move up.
void removeRecent(const QString& folder);

// The window's rebuildRecentMenu(): called at the end of addRecent and
// removeRecent. Empty by default; pass an empty function to remove it.
void setRecentMenuHook(std::function<void()> hook);

// Destination folders of the new project dialog, same rules, no hook.
void readDestinations(QStringList& list);
void addDestination(const QString& folder);

// "NoFilesAlert" in "Settings": whether the "Selected no files" question is
// asked (default yes).
bool readNoFilesAlert();
void writeNoFilesAlert(bool ask);

} // namespace razo
