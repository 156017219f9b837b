#include "publish/worker/WorkerSession.h"

#include <QEventLoop>
#include <QTimer>

#include <system_error>

namespace razo {

WorkerSession::WorkerSession(ThreadMessageReceiver& receiver, QObject* parent)
    : QObject(parent), m_receiver(receiver), m_channel(*this)
{
}

WorkerSession::~WorkerSession() { close(); }

bool WorkerSession::start(std::function<void()> body)
{
    if (m_running || m_channel.isClosed())
        return false;
    // The last worker has sent its end report: its thread only returns.
    join();
    {
        std::lock_guard lock(m_stopMutex);
        m_stop = m_stopHeld;
    }
    m_running = true;
    try {
        m_worker = m_startThread ? m_startThread(std::move(body)) : std::thread(std::move(body));
    } catch (const std::system_error&) {
        m_worker = std::thread();
    }
    if (!m_worker.joinable())
        m_running = false;
    return m_running;
}

void WorkerSession::requestStop()
{
    std::lock_guard lock(m_stopMutex);
    m_stop = true;
}

void WorkerSession::holdStop()
{
    std::lock_guard lock(m_stopMutex);
    m_stopHeld = true;
    m_stop = true;
}

bool WorkerSession::waitForIdle(int timeoutMs)
{
    if (m_running) {
        QEventLoop loop;
        connect(this, &WorkerSession::finished, &loop, &QEventLoop::quit);
        QTimer timer;
        if (timeoutMs >= 0) {
            connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
            timer.start(timeoutMs);
        }
        loop.exec();
    }
    if (m_running)
        return false;
    join();
    return true;
}

void WorkerSession::close()
{
    requestStop();
    m_channel.close();
    join();
    m_running = false;
}

void WorkerSession::onThreadMessage(const ThreadMessage& message)
{
    m_receiver.onThreadMessage(message);
    switch (message.id) {
    case ID_THREAD_CANCEL:
        // The one answer every worker of this session gets, whatever the
        // receiver made of the question.
        if (message.cancel)
            *message.cancel = stopRequested() ? 1 : 0;
        break;
    case ID_THREAD_START: emit started(); break;
    case ID_THREAD_END: {
        // Told once the worker has been let go, so that whoever starts the
        // next run from here joins a thread that only returns.
        const int exitCode = message.progress;
        QMetaObject::invokeMethod(
            this,
            [this, exitCode] {
                m_running = false;
                emit finished(exitCode);
            },
            Qt::QueuedConnection);
        break;
    }
    default: break;
    }
}

void WorkerSession::join()
{
    if (m_worker.joinable())
        m_worker.join();
}

} // namespace razo
