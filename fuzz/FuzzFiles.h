#pragma once
// The readers under fuzzing take file paths: each input is written to a
// scratch file of this process first (in /dev/shm when there is one).
#include <cstddef>
#include <cstdint>
#include <string>

namespace razo::fuzz {

// A folder of this process, made on first use.
const std::string& scratchFolder();

// Writes bytes to name in the scratch folder; returns the full path.
std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size);
std::string writeScratchFile(const std::string& name, const std::string& text);

} // namespace razo::fuzz
