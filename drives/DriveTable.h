#pragma once
// The per-user drive table, opened for a change. Opening takes an exclusive
// flock on the table's lock file, held until the object goes away, so two
// programs that mount or unmount at once do not lose each other's entries.
// The folder is private (0700), the files 0600.
//
// Each virtual drive is a symbolic link "<letter>.img" in the table's folder,
// pointing at the image file, and a "drive <letter>:" section naming that
// link. mtools configuration strings cannot escape quotes or backslashes, so
// the image path itself never appears in the table.
//
// Each mapping records its owner: the program whose run mapped it. A run
// that is killed cannot unmap its drive, so a mapping whose owner is gone is
// freed at the next letter search. Tables written before owners were
// recorded are read with the owner unknown.
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>

namespace razo::vdrive {

class DriveTable {
public:
    // Creates the folder when needed and waits for the lock. Null with a
    // message in `error` when that fails.
    static std::unique_ptr<DriveTable> open(std::string& error);
    ~DriveTable();

    DriveTable(const DriveTable&) = delete;
    DriveTable& operator=(const DriveTable&) = delete;

    bool contains(char letter) const { return m_devices.count(letter) != 0; }
    // The device number the drive was mounted with (-1 when not recorded).
    int deviceOf(char letter) const;
    // The image file the drive maps to, empty when the letter is not mapped.
    std::string imageOf(char letter) const;
    // The PID of the program that owns the mapping; 0 when not recorded.
    pid_t ownerOf(char letter) const;

    // Maps `letter` to the absolute `imagePath` for `owner` and writes the table.
    bool add(char letter, int device, const std::string& imagePath, pid_t owner, std::string& error);
    // Removes the mapping and writes the table.
    bool remove(char letter, std::string& error);

    // Frees the mappings that nobody will unmap: those whose owner has
    // ended, and those without a recorded owner whose image is gone.
    // False when the table could not be written.
    bool releaseAbandoned(std::string& error);
    // The highest letter, Z down to A, that neither this table nor another
    // mtools configuration defines; 0 when there is none.
    char freeLetter() const;

private:
    struct Mapping {
        int device = -1;
        pid_t owner = 0;
    };

    DriveTable(std::string folder, int lockFd);
    bool load(std::string& error);
    bool save(std::string& error) const;
    std::string linkPath(char letter) const;

    std::string m_folder;
    int m_lockFd = -1;
    std::map<char, Mapping> m_devices;
};

} // namespace razo::vdrive
