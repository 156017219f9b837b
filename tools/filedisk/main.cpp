// filedisk: attaches an image file as a virtual drive and detaches it again.
//
//   filedisk /mount N "PATH" SIZE X:   create PATH with SIZE bytes (or use an
//                                      existing file of that size) and map
//                                      drive X: to it as device N
//   filedisk /umount X:                remove the mapping of drive X:
//
// The drives are mtools drive letters kept in the per-user drive table
// (drives/VirtualDrives.h), each owned by the program that started filedisk:
// when that program ends without unmounting, the letter is freed again.
// A program may take a letter in the table for an image before it starts
// filedisk (the letter is chosen and taken under the table's lock); /mount
// of that letter and image then completes the mapping. Exit code 0 on
// success; otherwise a message on standard error and a non-zero code.
#include "drives/DriveTable.h"
#include "drives/VirtualDrives.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace razo::vdrive;

namespace {

constexpr int kUsage = 2;
constexpr int kFailed = 1;
constexpr long long kSectorSize = 512;

void printHelp(FILE* out)
{
    std::fputs("Usage: filedisk /mount N \"PATH\" SIZE X:\n"
               "       filedisk /umount X:\n"
               "\n"
               "/mount   creates the image file PATH of SIZE bytes (a multiple of 512), or\n"
               "         uses an existing file of exactly that size, and attaches it as\n"
               "         the mtools drive X: with device number N.\n"
               "/umount  detaches drive X:.\n"
               "\n"
               "The drives are kept in ",
               out);
    std::fputs(driveTablePath().c_str(), out);
    std::fputs(",\nan mtools configuration file: MTOOLSRC=<that file> mdir X:\n", out);
}

int fail(const std::string& message, int code = kFailed)
{
    std::fprintf(stderr, "filedisk: %s\n", message.c_str());
    return code;
}

bool parseNumber(const char* text, long long& value)
{
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return errno == 0 && end != text && *end == '\0';
}

std::string absolutePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    char folder[PATH_MAX];
    if (!::getcwd(folder, sizeof folder))
        return path;
    return std::string(folder) + "/" + path;
}

// Opens or creates the image; an existing file must already have the size,
// so a file that holds something else is never cut or grown. A symbolic
// link at the path is never followed: the image would be some other file.
bool prepareImage(const std::string& path, long long size, bool& created, std::string& error)
{
    created = false;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        created = true;
        if (::ftruncate(fd, off_t(size)) != 0) {
            error = "Cannot give " + path + " its size: " + std::strerror(errno);
            ::close(fd);
            ::unlink(path.c_str());
            return false;
        }
        ::close(fd);
        return true;
    }
    if (errno != EEXIST) {
        error = "Cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        error = "Cannot open " + path + ": " + (errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    if (!S_ISREG(info.st_mode)) {
        error = path + " is not a regular file";
        return false;
    }
    if (info.st_size != size) {
        error = path + " already exists with " + std::to_string(info.st_size) + " bytes, not " + std::to_string(size);
        return false;
    }
    return true;
}

int mount(const char* deviceText, const char* pathText, const char* sizeText, const char* letterText)
{
    long long device = 0;
    long long size = 0;
    if (!parseNumber(deviceText, device) || device < 0 || device > INT_MAX)
        return fail(std::string("Invalid device number: ") + deviceText, kUsage);
    if (!parseNumber(sizeText, size) || size <= 0 || size % kSectorSize != 0)
        return fail(std::string("Invalid size (a positive multiple of 512 bytes): ") + sizeText, kUsage);
    const char letter = parseDriveLetter(letterText);
    if (!letter)
        return fail(std::string("Invalid drive letter: ") + letterText, kUsage);
    const std::string image = absolutePath(pathText);
    if (*pathText == '\0')
        return fail("No image file given", kUsage);

    std::string error;
    std::unique_ptr<DriveTable> table = DriveTable::open(error);
    if (!table || !table->releaseAbandoned(error))
        return fail(error);
    const pid_t owner = ::getppid();
    // Taken for this image by the program that started us: ours to complete.
    const bool taken = table->contains(letter) && table->deviceOf(letter) < 0 && table->ownerOf(letter) == owner &&
                       table->imageOf(letter) == image;
    if (table->contains(letter) && !taken)
        return fail(std::string("Drive ") + letter + ": is already mounted");
    const std::string definer = fileDefiningLetter(letter);
    if (!definer.empty())
        return fail(std::string("Drive ") + letter + ": is in use (defined in " + definer + ")");

    bool created = false;
    if (!prepareImage(image, size, created, error))
        return fail(error);
    if (!table->add(letter, int(device), image, owner, error)) {
        if (created)
            ::unlink(image.c_str());
        return fail(error);
    }
    return 0;
}

int unmount(const char* letterText)
{
    const char letter = parseDriveLetter(letterText);
    if (!letter)
        return fail(std::string("Invalid drive letter: ") + letterText, kUsage);
    std::string error;
    std::unique_ptr<DriveTable> table = DriveTable::open(error);
    if (!table)
        return fail(error);
    if (!table->contains(letter))
        return fail(std::string("Drive ") + letter + ": is not a mounted virtual drive");
    if (!table->remove(letter, error))
        return fail(error);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (isHelpRequest(argc, argv)) {
        printHelp(stdout);
        return 0;
    }
    if (argc == 6 && strcasecmp(argv[1], "/mount") == 0)
        return mount(argv[2], argv[3], argv[4], argv[5]);
    if (argc == 3 && strcasecmp(argv[1], "/umount") == 0)
        return unmount(argv[2]);
    printHelp(stderr);
    return kUsage;
}
