/*
 * Keeps a fixed-size folder history in the settings store. Each operation opens a SettingsStore,
 * reads all kHistorySize numbered keys and edits the list in memory. It then writes every key
 * back, pads the end with empty strings and syncs. Entries are matched without regard to case
 * through sameNameNoCase.
 */
#include "core/HistoryList.h"

#include "core/AppConstants.h"
#include "platform/FileNames.h"
#include "platform/SettingsStore.h"

namespace razo {

HistoryList::HistoryList(QString section, QString keyPrefix)
    : m_section(std::move(section)), m_prefix(std::move(keyPrefix))
{
}

QString HistoryList::keyAt(int index) const
{
    // Keys are one-based and zero-padded to two digits: index 0 gives prefix + "01" and index 9
    // gives prefix + "10".
    return m_prefix + QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

QStringList HistoryList::readAll() const
{
    razo::SettingsStore store;
    QStringList entries;
    for (int i = 0; i < kHistorySize; ++i)
        entries.append(store.readString(m_section, keyAt(i)));
    return entries;
}

QStringList HistoryList::readNonEmpty() const
{
    QStringList entries = readAll();
    entries.removeAll(QString());
    return entries;
}

void HistoryList::writeAll(const QStringList& entries) const
{
    razo::SettingsStore store;
    for (int i = 0; i < kHistorySize; ++i)
        store.writeString(m_section, keyAt(i), i < entries.size() ? entries.at(i) : QString());
    store.sync();
}

void HistoryList::moveToFront(const QString& folder) const
{
    if (folder.isEmpty())
        return;
    QStringList entries = readAll();
    entries.removeIf([&folder](const QString& entry) { return razo::sameNameNoCase(entry, folder); });
    entries.prepend(folder);
    writeAll(entries);
}

void HistoryList::remove(const QString& folder) const
{
    QStringList entries = readAll();
    entries.removeIf([&folder](const QString& entry) { return razo::sameNameNoCase(entry, folder); });
    writeAll(entries);
}

} // namespace razo
