/*
 * Keeps a process-wide map from id to path under one mutex. Each ExitCleanupFile adds its path
 * under a fresh id, release removes that id, and removeListedFiles unlinks every path and empties
 * the map.
 */
#include "platform/ExitCleanup.h"

#include <map>
#include <mutex>
#include <unistd.h>

namespace razo {

namespace {

std::mutex g_mutex;
std::map<std::uint64_t, std::string> g_files;
std::uint64_t g_lastId = 0;

} // namespace

ExitCleanupFile::ExitCleanupFile(const std::string& path)
{
    std::lock_guard lock(g_mutex);
    // Ids start at 1 because 0 marks an empty object; two objects listing the same path get
    // separate entries.
    m_id = ++g_lastId;
    g_files.emplace(m_id, path);
}

ExitCleanupFile::~ExitCleanupFile() { release(); }

ExitCleanupFile::ExitCleanupFile(ExitCleanupFile&& other) noexcept : m_id(other.m_id) { other.m_id = 0; }

ExitCleanupFile& ExitCleanupFile::operator=(ExitCleanupFile&& other) noexcept
{
    if (this != &other) {
        release();
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

void ExitCleanupFile::release()
{
    if (m_id == 0)
        return;
    std::lock_guard lock(g_mutex);
    g_files.erase(m_id);
    m_id = 0;
}

void removeListedFiles()
{
    std::lock_guard lock(g_mutex);
    for (const auto& [id, path] : g_files)
        ::unlink(path.c_str());
    g_files.clear();
}

} // namespace razo
