#pragma once
// Calls the library's exports under a watchdog and records what the callback
// is told.
#include "tessel/tessel.h"

#include <functional>
#include <string>
#include <vector>

struct CallbackLog {
    std::vector<std::string> texts;
    std::vector<int> progress;
    int initialNotifications = 0;
    std::string stopOnText; // answer "stop" to the first text starting with this

    bool has(const std::string& text) const;
    // Index of the first text starting with prefix, or -1.
    int find(const std::string& prefix) const;
    int count(const std::string& prefix) const;
    std::string all() const; // for failure messages
};

// The log the recording callback writes to; cleared by makeSettings.
CallbackLog& callbackLog();
void recordingCallback(int progress, LoaderMessage* message);

LoaderSettings makeSettings(int portIndex);

// Runs call; a call that outlives seconds aborts the test program (a hang is
// a defect and must not stall the suite).
int withWatchdog(int seconds, const std::function<int()>& call);

int download(int portIndex, const std::string& hexPath, int seconds = 60);
int downloadDisk(int portIndex, const std::string& imagePath, int seconds = 60);
