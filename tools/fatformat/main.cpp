// fatformat: formats a virtual drive (see filedisk) with a FAT file system,
// asking first, like the system formatter it stands in for:
//
//   fatformat /FS:FAT X:
//
// It asks "Proceed with Format (Y/N)?" and then for a volume label on standard
// output and reads the answers, one line each, from standard input ("\r\n"
// line ends are fine). The volume is made by mtools' mformat on the drive
// letter. Exit code 0 only when the volume was made.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <strings.h>
#include <sys/wait.h>
#include <vector>

#include "publish/DriveTable.h"
#include "publish/VirtualDrives.h"

extern char** environ;

using namespace razo::vdrive;

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr std::size_t kMaxLabel = 11;

void printHelp(FILE* out)
{
    std::fputs("Usage: fatformat /FS:FAT X:\n"
               "\n"
               "Formats the virtual drive X: (attached with filedisk) with a FAT file system.\n"
               "Asks for confirmation (Y/N) and a volume label (ENTER for none) on standard\n"
               "output and reads the answers from standard input.\n",
               out);
}

int fail(const std::string& message, int code = kFailed)
{
    std::printf("%s\n", message.c_str());
    std::fflush(stdout);
    return code;
}

void ask(const char* question)
{
    std::fputs(question, stdout);
    std::fflush(stdout);
}

// One answer line without its line end; false at the end of input.
bool readAnswer(std::string& answer)
{
    answer.clear();
    int c = 0;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        answer += char(c);
    if (c == EOF && answer.empty())
        return false;
    while (!answer.empty() && (answer.back() == '\r' || answer.back() == ' '))
        answer.pop_back();
    return true;
}

bool validLabel(const std::string& label)
{
    static const char forbidden[] = "*?./\\|,;:+=<>[]\"";
    return std::all_of(label.begin(), label.end(), [](char c) {
        return std::isprint(static_cast<unsigned char>(c)) && !std::strchr(forbidden, c);
    });
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// mformat through the drive table, so mtools finds the image by its letter.
int runMformat(char letter, const std::string& label)
{
    std::vector<std::string> args = {"mformat"};
    if (!label.empty()) {
        args.push_back("-v");
        args.push_back(label);
    }
    args.push_back(std::string(1, letter) + ":");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    if (::setenv("MTOOLSRC", driveTablePath().c_str(), 1) != 0)
        return -1;
    pid_t pid = 0;
    if (int error = ::posix_spawnp(&pid, "mformat", nullptr, nullptr, argv.data(), environ)) {
        std::printf("Cannot start mformat: %s\n", std::strerror(error));
        return -1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int format(char letter)
{
    {
        std::string error;
        std::unique_ptr<DriveTable> table = DriveTable::open(error);
        if (!table)
            return fail(error);
        if (!table->contains(letter))
            return fail("Invalid drive letter.");
    } // the lock is not held while waiting for answers

    std::printf("The new file system is FAT.\n\n"
                "WARNING, ALL DATA ON DISK IMAGE\n"
                "DRIVE %c: WILL BE LOST!\n",
                letter);
    ask("Proceed with Format (Y/N)? ");
    std::string answer;
    if (!readAnswer(answer) || answer.empty() || std::toupper(static_cast<unsigned char>(answer[0])) != 'Y')
        return fail("\nFormat cancelled.");

    ask("\nVolume label (11 characters, ENTER for none)? ");
    std::string label;
    if (!readAnswer(label))
        return fail("\nFormat cancelled.");
    if (label.size() > kMaxLabel)
        return fail("\nVolume label is too long.");
    if (!validLabel(label))
        return fail("\nInvalid characters in volume label.");

    const int result = runMformat(letter, upper(label));
    if (result != 0)
        return fail("\nFormat failed.");
    std::printf("\nFormat complete.\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
                      std::strcmp(argv[1], "/?") == 0)) {
        printHelp(stdout);
        return 0;
    }
    if (argc != 3 || strcasecmp(argv[1], "/FS:FAT") != 0) {
        printHelp(stderr);
        return kUsage;
    }
    const char letter = parseDriveLetter(argv[2]);
    if (!letter)
        return fail(std::string("Invalid drive letter."), kUsage);
    return format(letter);
}
