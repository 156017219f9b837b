#pragma once

#include "BoardOptions.h"

#include <string>
#include <vector>

struct Options {
    std::string board = "arm";
    BoardOptions boardOptions;
    std::vector<std::string> faults;
    std::string linkPath;
    bool pace = false;
    bool trace = false;
    bool stats = false;
    bool help = false;
};

// Parses argv; false and error on a bad command line.
bool parseOptions(int argc, char **argv, Options &options, std::string &error);
std::string helpText();
