#pragma once
// Asking the user: a question value (text, caption, buttons, icon) and the
// answer. The window shows a Qt box, the command-line tool prints, tests
// answer from a script. Code below the user interface only sees this
// interface, as a MessageBox& it is given.
#include "platform/AppTitle.h"

#include <QString>

namespace razo {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Error, Warning, Information, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageRequest {
    QString text;
    QString caption = QString::fromLatin1(kAppTitle);
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    // Show the box without an owner window (the questions a worker raises).
    bool noOwnerWindow = false;
};

class MessageBox {
public:
    virtual ~MessageBox() = default;
    // May be called from any thread; blocks until the user answers.
    virtual MsgAnswer ask(const MessageRequest& request) = 0;

    // Shorthand with the program's caption.
    MsgAnswer show(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);
};

// The answer a box gives when it cannot ask anybody: the button that stops
// or declines (Cancel, No, Abort; Ok for a box that only has Ok).
MsgAnswer decliningAnswer(MsgButtons buttons);
// The answer that goes ahead (Ok, Yes, Retry).
MsgAnswer acceptingAnswer(MsgButtons buttons);

} // namespace razo
