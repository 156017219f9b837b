#pragma once

#include <chrono>
#include <string>
#include <vector>

struct SubprocessResult {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

// Runs a program (looked up in PATH) to completion, with extra environment
// entries "NAME=value", killing it after timeout.
SubprocessResult runSubprocess(const std::vector<std::string> &argv, const std::vector<std::string> &extraEnv = {},
                               std::chrono::milliseconds timeout = std::chrono::seconds(10));
