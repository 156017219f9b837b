#pragma once
// Runs the library's exports under a watchdog and keeps what the callback was
// told in the shared recorder, for prefix queries.
#include "LoaderRecorder.h"
#include "tessel/tessel.h"

#include <functional>
#include <string>

// The recorder of the last call; a stop rule set here (stopAtText) applies
// to the next call only.
LoaderRecorder& callbackLog();

// Runs call, aborting the test program if it outlives seconds.
int withWatchdog(const std::function<int()>& call, int seconds = 10);

int download(int portIndex, const std::string& hexPath, int seconds = 60);
int downloadDisk(int portIndex, const std::string& imagePath, int seconds = 60);
