/*
 * Routes each loader callback to the CallbackBinding most recently constructed on the calling
 * thread, so a worker gets its own channel without any context argument. Bindings form a
 * per-thread stack: each one remembers the one it replaced and puts it back when destroyed, so
 * they must be destroyed in reverse order of construction. Each callback queues any text, flags
 * the port warning, feeds the partial-write watch, sends either the queued text or a mapped per
 * cent, and then asks the cancel question.
 */
#include "publish/serial/CallbackFunc.h"

#include "core/ActivityLog.h"
#include "platform/ByteText.h"
#include "publish/serial/PartialWriteWatch.h"
#include "publish/worker/ProgressRangeTable.h"
#include "publish/worker/TextMessageQueue.h"
#include "publish/worker/ThreadMessage.h"
#include "razo/LoaderTexts.h"

#include <string_view>

namespace razo {

namespace {

// One pointer per thread, so workers on different threads never see each other's binding; null
// while no run is bound here.
thread_local CallbackBinding* t_binding = nullptr;

// The loaders' warning for a port they could not open, up to the port's name.
bool saysPortNotOpened(const char* text)
{
    // Only the part before "%s" is compared, so the warning matches whatever port name follows;
    // without "%s", find gives npos and the whole text is the prefix.
    const std::string_view warning = text::CannotOpenPort;
    return std::string_view(text).starts_with(warning.substr(0, warning.find("%s")));
}

} // namespace

CallbackBinding::CallbackBinding(ThreadMessageSender& sender_, TextMessageQueue& queue_,
                                 const ProgressRangeTable& ranges_)
    : m_previous(t_binding), sender(sender_), queue(queue_), ranges(ranges_)
{
    // The previous binding was saved in m_previous above, before this one becomes current.
    t_binding = this;
}

CallbackBinding::~CallbackBinding() { t_binding = m_previous; }

void CallbackFunc(int progress, LoaderMessage* message)
{
    logGray("CallbackFunc called.");
    CallbackBinding* binding = t_binding;
    if (!binding) {
        // A loader call outside any run: nobody to ask, so go on.
        if (message)
            message->cancel = 0;
        logGray("CallbackFunc exited.");
        return;
    }
    // An empty text is neither queued nor inspected, though the report and cancel question below
    // still go out.
    if (message && message->text && message->text[0] != '\0') {
        binding->queue.append(textFromBytes(message->text));
        if (saysPortNotOpened(message->text))
            binding->portNotOpened = true;
        logGray("Receive text message: [%s].", message->text);
        if (binding->watch)
            binding->watch->seeText(message->text);
    }
    // -1 means a text-only report: the whole queue is sent instead of a per cent.
    if (progress == -1) {
        logGray("Sending ID_THREAD_PROG");
        binding->sender.send(ThreadMessage::prog(&binding->queue));
        logGray("Sent ID_THREAD_PROG");
    } else {
        logGray("Sending ID_THREAD_PROGRESS");
        binding->sender.send(ThreadMessage::percent(binding->ranges.map(progress)));
        logGray("Sent ID_THREAD_PROGRESS");
    }
    logGray("Sending ID_THREAD_CANCEL");
    // Starts at 0, so a receiver that leaves it unwritten lets the loader go on.
    unsigned char answer = 0;
    // The answer is read right after send returns, so the receiver must have written it by then.
    binding->sender.send(ThreadMessage::cancelQuestion(&answer));
    if (message)
        message->cancel = answer;
    logGray("Sent ID_THREAD_CANCEL. Result: %d", int(answer));
    logGray("CallbackFunc exited.");
}

} // namespace razo
