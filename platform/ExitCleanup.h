#pragma once
// Files a run has made and must not leave behind when the process is ended
// at once (the command-line tool's second Ctrl+C): each is listed for as
// long as it is the run's own, and removeListedFiles() unlinks them all.
// Listing and removal are safe from any thread.
#include <cstdint>
#include <string>

namespace razo {

// Lists `path` while alive. Moving hands the listing on; destroying ends it
// without touching the file.
class ExitCleanupFile {
public:
    ExitCleanupFile() = default;
    explicit ExitCleanupFile(const std::string& path);
    ~ExitCleanupFile();
    ExitCleanupFile(ExitCleanupFile&& other) noexcept;
    ExitCleanupFile& operator=(ExitCleanupFile&& other) noexcept;
    ExitCleanupFile(const ExitCleanupFile&) = delete;
    ExitCleanupFile& operator=(const ExitCleanupFile&) = delete;

private:
    void release();

    std::uint64_t m_id = 0; // 0: nothing listed
};

// Unlinks every listed file (one already gone is no error) and empties the list.
void removeListedFiles();

} // namespace razo
