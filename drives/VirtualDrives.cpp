/*
 * Finds which mtools drive letters are taken by reading configuration files as text, with no
 * locking. The table's folder comes from the environment at each call. configWords splits the text
 * into words and definedLetters takes the letter after each drive keyword. The other files'
 * letters are then merged with the table's own. Nothing is cached, so every call reads the
 * environment and the files again.
 */
#include "drives/VirtualDrives.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace razo::vdrive {

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// An empty value is not absolute, so an unset variable falls through to the next choice.
bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string homeFolder() { return environment("HOME"); }

std::string lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Splits mtools configuration text into words: blanks and '=' separate,
// '#' starts a comment up to the line end, "..." is one word.
std::vector<std::string> configWords(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        if (!word.empty())
            words.push_back(word);
        word.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '#') {
            flush();
            // The loop stops on the newline itself, and the outer ++i then steps past it.
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '"') {
            flush();
            std::size_t end = text.find('"', i + 1);
            // The word keeps its leading quote, so a quoted "drive" or "x:" never equals a keyword
            // and never parses as a letter. With no closing quote, the rest of the text becomes
            // that one word.
            words.push_back("\"" + text.substr(i + 1, end == std::string::npos ? end : end - i - 1));
            // Setting i to the closing quote lets the loop's ++i resume just after it.
            i = end == std::string::npos ? text.size() : end;
        } else if (std::isspace(static_cast<unsigned char>(c)) || c == '=') {
            flush();
        } else {
            word += c;
        }
    }
    flush();
    return words;
}

} // namespace

std::string driveTableFolder()
{
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (isAbsolute(runtime))
        return runtime + "/razoziraz";
    std::string config = environment("XDG_CONFIG_HOME");
    if (!isAbsolute(config))
        config = homeFolder() + "/.config";
    return config + "/Harkel/Razoziraz/drives";
}

std::string driveTablePath() { return driveTableFolder() + "/drives.mtoolsrc"; }

std::string driveTableLockPath() { return driveTableFolder() + "/drives.lock"; }

bool isHelpRequest(int argc, char** argv)
{
    return argc == 2 &&
           (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "/?") == 0);
}

char parseDriveLetter(const std::string& text)
{
    // "c:" gives 'C'. "C", "cd:" and "1:" each give 0.
    if (text.size() != 2 || text[1] != ':' || !std::isalpha(static_cast<unsigned char>(text[0])))
        return 0;
    return char(std::toupper(static_cast<unsigned char>(text[0])));
}

std::set<char> definedLetters(const std::string& configText)
{
    std::set<char> letters;
    const std::vector<std::string> words = configWords(configText);
    // The i + 1 bound skips a keyword that ends the text, since it has no following word. For
    // example, "drive z: file=x" splits into drive, z:, file, x, which gives 'Z'.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const std::string keyword = lower(words[i]);
        if (keyword != "drive" && keyword != "drive+" && keyword != "+drive")
            continue;
        if (char letter = parseDriveLetter(words[i + 1]))
            letters.insert(letter);
    }
    return letters;
}

std::vector<std::string> otherMtoolsConfigFiles()
{
    std::vector<std::string> files = {"/etc/mtools.conf", "/etc/default/mtools.conf"};
    // With HOME empty the path would be "/.mtoolsrc", so no user file is added.
    if (!homeFolder().empty())
        files.push_back(homeFolder() + "/.mtoolsrc");
    // A file the user names in MTOOLSRC is replaced by our table in the
    // commands we start, but its letters are still the user's.
    const std::string own = environment("MTOOLSRC");
    // When MTOOLSRC already names the table, it is left out so the table's own letters are not
    // counted as defined elsewhere.
    if (!own.empty() && own != driveTablePath())
        files.push_back(own);
    return files;
}

bool readTextFile(const std::string& path, std::string& text)
{
    text.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream data;
    data << in.rdbuf();
    text = data.str();
    return true;
}

std::set<char> lettersDefinedElsewhere()
{
    std::set<char> letters;
    for (const std::string& file : otherMtoolsConfigFiles()) {
        std::string text;
        // A missing or unreadable file adds no letters.
        if (readTextFile(file, text))
            letters.merge(definedLetters(text));
    }
    return letters;
}

std::string fileDefiningLetter(char letter)
{
    for (const std::string& file : otherMtoolsConfigFiles()) {
        std::string text;
        if (readTextFile(file, text) && definedLetters(text).count(letter))
            return file;
    }
    return std::string();
}

std::set<char> lettersInTable()
{
    std::string text;
    // The result is not checked: a failed read leaves text empty, so the table then defines no
    // letters.
    readTextFile(driveTablePath(), text);
    return definedLetters(text);
}

std::set<char> lettersInUse()
{
    std::set<char> letters = lettersDefinedElsewhere();
    letters.merge(lettersInTable());
    return letters;
}

} // namespace razo::vdrive
