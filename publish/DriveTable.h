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
#include <map>
#include <memory>
#include <string>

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

    // Maps `letter` to the absolute `imagePath` and writes the table.
    bool add(char letter, int device, const std::string& imagePath, std::string& error);
    // Removes the mapping and writes the table.
    bool remove(char letter, std::string& error);

private:
    DriveTable(std::string folder, int lockFd);
    bool load(std::string& error);
    bool save(std::string& error) const;
    std::string linkPath(char letter) const;

    std::string m_folder;
    int m_lockFd = -1;
    std::map<char, int> m_devices;
};

} // namespace razo::vdrive
