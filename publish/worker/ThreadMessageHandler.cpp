/*
 * Turns each worker report into calls on the operation's busy flag and on the progress model, with
 * one case per report kind; unknown ids are only logged. The start report shows a fresh dialog and
 * marks it running. The end report hides the dialog or keeps it open, then resets it for the next
 * run.
 */
#include "publish/worker/ThreadMessageHandler.h"

#include "core/ActivityLog.h"
#include "core/OperationState.h"
#include "publish/worker/ProgressModel.h"
#include "publish/worker/TextMessageQueue.h"

namespace razo {

ThreadMessageHandler::ThreadMessageHandler(OperationState& operation, ProgressModel& progress)
    : m_operation(operation), m_progress(progress)
{
}

void ThreadMessageHandler::onThreadMessage(const ThreadMessage& message)
{
    logGray("OnThreadMessage called. wParam: %d", message.id);
    switch (message.id) {
    case ID_THREAD_START:
        m_operation.setBusy(true);
        m_progress.show();
        m_progress.setRunning();
        m_progress.clearStatusLines();
        break;
    case ID_THREAD_END:
        // The dialog is hidden before setFinished, and only when shouldClose() holds, so a
        // reported failure leaves it open showing its lines.
        m_operation.setBusy(false);
        if (m_progress.shouldClose())
            m_progress.hide();
        m_progress.setFinished();
        m_progress.clearCancel();
        m_progress.setProgress(0);
        break;
    case ID_THREAD_PROG:
        if (message.queue) {
            // The texts are added while the queue's lock is held, and the queue is emptied only
            // after every text has been added.
            message.queue->drain([this](const QStringList& texts) {
                logGray("Number of messages: %d", int(texts.size()));
                for (int i = 0; i < texts.size(); ++i) {
                    logGray("Msg #%d: '%s'", i, texts[i].toLocal8Bit().constData());
                    m_progress.addStatusLine(texts[i]);
                }
            });
        }
        break;
    case ID_THREAD_PROGRESS:
        m_operation.setBusy(true);
        m_progress.setProgress(message.progress);
        break;
    case ID_THREAD_CANCEL:
        m_operation.setBusy(true);
        if (message.cancel)
            *message.cancel = m_progress.cancelFlag() ? 1 : 0;
        break;
    case ID_THREAD_ERROR:
        m_progress.setKeepOpen(true);
        // A code of 0 leaves an earlier known code in place.
        if (message.progress != 0)
            m_progress.setErrorCode(message.progress);
        break;
    case ID_THREAD_STATUS: m_progress.addStatusLine(message.text); break;
    default: break;
    }
    logGray("OnThreadMessage exit");
}

} // namespace razo
