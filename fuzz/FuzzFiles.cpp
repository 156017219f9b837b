/*
 * Keeps one scratch folder per process, named with its process id. Each input is written there as
 * a named file, replacing any earlier file of that name, and the full path is returned for the
 * reader under test.
 */
#include "FuzzFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace razo::fuzz {

const std::string& scratchFolder()
{
    // A function-local static is built once per process, so every call returns the same folder.
    static const std::string folder = [] {
        namespace fs = std::filesystem;
        fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path dir = base / ("razo-fuzz-" + std::to_string(getpid()));
        fs::create_directories(dir);
        return dir.string();
    }();
    return folder;
}

std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size)
{
    std::string path = scratchFolder() + "/" + name;
    // If the file cannot be opened, nothing is written, and the path is still returned.
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

std::string writeScratchFile(const std::string& name, const std::string& text)
{
    return writeScratchFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

} // namespace razo::fuzz
