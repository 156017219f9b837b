#pragma once
// Runs the library's exports under a watchdog and keeps what the callback was
// told, for prefix queries.
#include "tessel/tessel.h"

#include <functional>
#include <string>
#include <vector>

struct CallbackLog {
    std::vector<std::string> texts;
    std::vector<int> progress;
    int initialNotifications = 0;
    std::string stopOnText; // answer "stop" from the first text starting with this

    bool has(const std::string& text) const;
    // Index of the first text starting with prefix, or -1.
    int find(const std::string& prefix) const;
    int count(const std::string& prefix) const;
    std::string all() const; // for failure messages
};

// The log of the last call; stopOnText set here applies to the next one.
CallbackLog& callbackLog();

// Runs call, aborting the test program if it outlives seconds.
int withWatchdog(const std::function<int()>& call, int seconds = 10);

int download(int portIndex, const std::string& hexPath, int seconds = 60);
int downloadDisk(int portIndex, const std::string& imagePath, int seconds = 60);
