#pragma once
// The loader callback the program passes to every loader export. The
// loaders call it on the calling (worker) thread with no context argument,
// so the worker binds its reporting channel to its own thread for the
// length of its run.
#include "razo/loader_types.h"

namespace razo {

class PartialWriteWatch;
class ProgressRangeTable;
class TextMessageQueue;
class ThreadMessageSender;

// Turns one callback into reports: queued text (ID_THREAD_PROG), per cent
// mapped through the range table (ID_THREAD_PROGRESS), then always the
// cancel question, whose answer goes into the message's cancel word.
void CallbackFunc(int progress, LoaderMessage* message);

// While alive, CallbackFunc on this thread reports through these.
class CallbackBinding {
public:
    CallbackBinding(ThreadMessageSender& sender, TextMessageQueue& queue, const ProgressRangeTable& ranges);
    ~CallbackBinding();
    CallbackBinding(const CallbackBinding&) = delete;
    CallbackBinding& operator=(const CallbackBinding&) = delete;

private:
    CallbackBinding* m_previous;

public:
    ThreadMessageSender& sender;
    TextMessageQueue& queue;
    const ProgressRangeTable& ranges;
    // Sees every loader text when set (the worker's account of what a stop cut short).
    PartialWriteWatch* watch = nullptr;
    // The loader said it could not open its port. The 8051 loader still
    // returns 0 then, so the worker reads the failure here.
    bool portNotOpened = false;
};

} // namespace razo
