#include "platform/ui/QtMessageBox.h"

#include "platform/ui/WindowWidth.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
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

// The widest a message box gets before it wraps its text anywhere (as
// QMessageBox limits itself): wider spacers would only be cut off.
int widestBox(const QWidget& box)
{
    const QScreen* screen = box.screen();
    if (!screen)
        return 1000;
    const int screenWidth = screen->availableGeometry().width();
    return screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
}

// QMessageBox sizes itself to its text alone: a short text makes a box whose
// caption the window manager cuts, and a long line breaks wherever it must,
// in the middle of a file name too. Spacers in its grid make it wide enough
// for the caption and for every line that holds a path.
void widen(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const int limit = widestBox(box);
    const int captionWidth = std::min(widthShowingCaption(box.windowTitle()), limit);
    grid->addItem(new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
    // The text's label, by the name QMessageBox gives it; the text spacer
    // goes in its column.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const int index = label ? grid->indexOf(label) : -1;
    if (index < 0)
        return;
    const int textWidth = std::min(widestPathLine(box.text(), label->font()), limit);
    if (textWidth <= 0)
        return;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    grid->addItem(new QSpacerItem(textWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), column,
                  1, columnSpan);
}

} // namespace

std::unique_ptr<QMessageBox> QtMessageBox::createBox(const razo::MessageRequest& request, QWidget* owner)
{
    auto box = std::make_unique<QMessageBox>(iconFor(request.icon), request.caption, request.text,
                                             buttonsFor(request.buttons), owner);
    widen(*box);
    return box;
}

QtMessageBox::QtMessageBox(QWidget* owner) : m_owner(owner), m_uiCalls(std::make_unique<ThreadCallQueue>())
{
    if (QCoreApplication* app = QCoreApplication::instance())
        m_uiCalls->moveToThread(app->thread());
}

QtMessageBox::~QtMessageBox()
{
    // A worker may drop the last reference to a box; the queue belongs to
    // the user-interface thread and ends there.
    if (m_uiCalls && QThread::currentThread() != m_uiCalls->thread())
        m_uiCalls.release()->deleteLater();
}

MsgAnswer QtMessageBox::ask(const razo::MessageRequest& request)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return razo::decliningAnswer(request.buttons);
    if (QThread::currentThread() == app->thread())
        return askHere(request);
    MsgAnswer answer = razo::decliningAnswer(request.buttons);
    m_uiCalls->run([&] { answer = askHere(request); });
    return answer;
}

MsgAnswer QtMessageBox::askHere(const razo::MessageRequest& request)
{
    QWidget* owner = request.noOwnerWindow ? nullptr : m_owner.data();
    const std::unique_ptr<QMessageBox> box = createBox(request, owner);
    return answerFor(box->exec(), request.buttons);
}

} // namespace razo
