// fatformat: formats a virtual drive (see filedisk) with a FAT file system,
// asking first, like the system formatter it stands in for:
//
//   fatformat /FS:FAT X:
//
// It asks "Proceed with Format (Y/N)?" and then for a volume label on standard
// output and reads the answers, one line each, from standard input ("\r\n"
// line ends are fine). It then writes an empty FAT12 or FAT16 volume, sized
// to the whole image, into the image file the drive table maps the letter
// to, with the label upper-cased. Exit code 0 only when the volume was made.
#include "drives/DriveTable.h"
#include "drives/VirtualDrives.h"
#include "tools/fatformat/FatVolume.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

using namespace razo::vdrive;

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr std::size_t kMaxLabel = 11;

void printHelp(FILE* out)
{
    std::fputs("Usage: fatformat /FS:FAT X:\n"
               "\n"
               "Formats the virtual drive X: (attached with filedisk) with a FAT file system:\n"
               "writes an empty FAT12 or FAT16 volume over the whole image file the drive\n"
               "stands for (32 KB to about 2 GB, in 512-byte sectors).\n"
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

// Writes the volume while holding the drive table, so the drive cannot be
// detached or mapped elsewhere halfway.
bool makeVolume(char letter, const std::string& label)
{
    std::string error;
    std::unique_ptr<DriveTable> table = DriveTable::open(error);
    if (table && !table->contains(letter))
        error = "Drive " + std::string(1, letter) + ": is no longer attached.";
    else if (table && razo::fat::formatImageFile(table->imageOf(letter), razo::fat::identityNow(label), error))
        return true;
    std::printf("\n%s\n", error.c_str());
    return false;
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
    // A label may not start with a blank; like trailing ones, they are dropped.
    label.erase(0, std::min(label.find_first_not_of(' '), label.size()));
    if (label.size() > kMaxLabel)
        return fail("\nVolume label is too long.");
    if (!validLabel(label))
        return fail("\nInvalid characters in volume label.");

    if (!makeVolume(letter, upper(label)))
        return fail("\nFormat failed.");
    std::printf("\nFormat complete.\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (isHelpRequest(argc, argv)) {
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
