#pragma once
// The one report a worker thread sends to the user-interface thread, and
// the two ends of that channel. Every send is synchronous: the worker waits
// until the receiver has handled the report, so a receiver may write the
// cancel answer into the worker's byte before send() returns.
#include <QString>

namespace razo {

class TextMessageQueue;

// Kinds of report (the message's first parameter).
enum ThreadMessageId : int {
    ID_THREAD_START = 1,    // the worker runs
    ID_THREAD_END = 2,      // the worker ends
    ID_THREAD_PROG = 3,     // loader texts wait in the queue
    ID_THREAD_PROGRESS = 4, // per cent done
    ID_THREAD_CANCEL = 5,   // asks whether to stop
    ID_THREAD_ERROR = 6,    // an operation failed
    ID_THREAD_STATUS = 7,   // a status line
};

// Status texts are cut to this many characters.
inline constexpr int kMaxStatusLength = 511;

struct ThreadMessage {
    int id = 0;
    int progress = 0;                  // ID_THREAD_PROGRESS; ID_THREAD_ERROR: the loader's code, if any;
                                       // ID_THREAD_END: the worker's exit code
    QString text;                      // ID_THREAD_STATUS
    TextMessageQueue* queue = nullptr; // ID_THREAD_PROG
    unsigned char* cancel = nullptr;   // ID_THREAD_CANCEL: the answer, 0 or 1

    static ThreadMessage make(int id)
    {
        ThreadMessage message;
        message.id = id;
        return message;
    }
    static ThreadMessage start() { return make(ID_THREAD_START); }
    static ThreadMessage end(int exitCode = 0)
    {
        ThreadMessage message = make(ID_THREAD_END);
        message.progress = exitCode;
        return message;
    }
    static ThreadMessage error(int code = 0)
    {
        ThreadMessage message = make(ID_THREAD_ERROR);
        message.progress = code;
        return message;
    }
    static ThreadMessage status(const QString& text)
    {
        ThreadMessage message = make(ID_THREAD_STATUS);
        message.text = text.left(kMaxStatusLength);
        return message;
    }
    static ThreadMessage percent(int value)
    {
        ThreadMessage message = make(ID_THREAD_PROGRESS);
        message.progress = value;
        return message;
    }
    static ThreadMessage prog(TextMessageQueue* queue)
    {
        ThreadMessage message = make(ID_THREAD_PROG);
        message.queue = queue;
        return message;
    }
    static ThreadMessage cancelQuestion(unsigned char* answer)
    {
        ThreadMessage message = make(ID_THREAD_CANCEL);
        message.cancel = answer;
        return message;
    }
};

// The user-interface side: handles one report at a time on its own thread.
class ThreadMessageReceiver {
public:
    virtual ~ThreadMessageReceiver() = default;
    virtual void onThreadMessage(const ThreadMessage& message) = 0;
};

// The worker side.
class ThreadMessageSender {
public:
    virtual ~ThreadMessageSender() = default;
    // Returns once the receiver has handled the report (or the receiver is
    // gone: then a cancel question is answered 1).
    virtual void send(const ThreadMessage& message) = 0;

    // Sends ID_THREAD_CANCEL and returns the answer.
    bool askCancel();
};

} // namespace razo
