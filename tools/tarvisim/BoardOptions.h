#pragma once

#include <cstddef>
#include <string>

// What the command line tells a board model.
struct BoardOptions {
    std::string flashPath;    // empty: flash lives in memory only
    std::string diskPath;     // empty: disk lives in memory only
    std::size_t diskSize = 0; // bytes; 0: the file's size or the board's default
    std::string settings;     // board-specific, from --board KIND:SETTINGS
};
