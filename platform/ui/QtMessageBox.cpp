#include "platform/ui/QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace razo {

using razo::MsgAnswer;
using razo::MsgButtons;
using razo::MsgIcon;

namespace {

QMessageBox::StandardButtons buttonsFor(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return QMessageBox::Ok;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconFor(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

MsgAnswer answerFor(int button, MsgButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Abort: return MsgAnswer::Abort;
    case QMessageBox::Ignore: return MsgAnswer::Ignore;
    default: return razo::decliningAnswer(buttons); // closed with Escape or the close box
    }
}

} // namespace

QtMessageBox::QtMessageBox(QWidget* owner) : m_owner(owner) {}

MsgAnswer QtMessageBox::ask(const razo::MessageRequest& request)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return razo::decliningAnswer(request.buttons);
    if (QThread::currentThread() == app->thread())
        return askHere(request);
    MsgAnswer answer = razo::decliningAnswer(request.buttons);
    QMetaObject::invokeMethod(
        app, [&] { answer = askHere(request); }, Qt::BlockingQueuedConnection);
    return answer;
}

MsgAnswer QtMessageBox::askHere(const razo::MessageRequest& request)
{
    QWidget* owner = request.fromWorker ? nullptr : m_owner.data();
    QMessageBox box(iconFor(request.icon), request.caption, request.text, buttonsFor(request.buttons), owner);
    return answerFor(box.exec(), request.buttons);
}

} // namespace razo
