#pragma once
// How a loader library talks to the program: every text, the initial
// notification and the per cent values go through the callback of the
// export in progress, and after each call the callback's cancel word is the
// answer to "stop?". The state here belongs to the calling thread (each
// loader library carries its own copy): one operation at a time per thread,
// any number at once in one process.
#include "razo/loader_types.h"

namespace razo {

class LoaderReport {
public:
    // Registers the callback of the export that starts; null is allowed.
    static void begin(LoaderCallback callback);
    // Clears it when the export ends.
    static void end();
    static bool hasCallback();

    // Each returns the stop answer of the callback (false without one).
    // Texts are formatted into 512 bytes; longer ones are cut.
    static bool text(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static bool initial();
    static bool progress(int percent);

    // Takes the inter-packet delay from the settings when it is 10 to 250 ms;
    // otherwise keeps the one in force (initially 10 ms).
    static void takeDelay(const LoaderSettings* settings);
    static int interPacketDelay();
};

// Registers a callback for the lifetime of one export call.
class CallbackScope {
public:
    explicit CallbackScope(LoaderCallback callback) { LoaderReport::begin(callback); }
    ~CallbackScope() { LoaderReport::end(); }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
};

} // namespace razo
