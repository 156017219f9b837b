/*
 * show builds a request with the default caption and passes it to ask. The two functions below map
 * each button set to the answer that declines or the one that goes ahead.
 */
#include "platform/MessageBox.h"

namespace razo {

MsgAnswer MessageBox::show(const QString& text, MsgButtons buttons, MsgIcon icon)
{
    MessageRequest request;
    request.text = text;
    request.buttons = buttons;
    request.icon = icon;
    return ask(request);
}

MsgAnswer decliningAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel: break;
    }
    // OkCancel, YesNoCancel and RetryCancel all decline with Cancel.
    return MsgAnswer::Cancel;
}

MsgAnswer acceptingAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
    case MsgButtons::RetryCancel:
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Retry;
    case MsgButtons::Ok:
    case MsgButtons::OkCancel: break;
    }
    // Ok and OkCancel go ahead with Ok; for example, acceptingAnswer(RetryCancel) is Retry.
    return MsgAnswer::Ok;
}

} // namespace razo
