/*
 * Runs filedisk once per attach or detach as a child process with no input and discarded output,
 * polling for its exit with doubling pauses and killing it when it outlasts them. mount draws a
 * device number from the shared DeviceCounter for each attach. unmount reruns the same command
 * after a one-second pause while filedisk exits non-zero. runOnce shows its own failures (not
 * started, killed, no exit code) and returns nothing, so its callers report only a non-zero exit
 * code themselves.
 */
#include "publish/diskimage/FilediskRunner.h"

#include "platform/ChildProcess.h"
#include "platform/ErrorText.h"
#include "publish/diskimage/DiskImageTexts.h"

#include <QThread>

namespace razo {

namespace {

// Exit-code polling: the first pause 100 ms, each next one twice as long,
// at most 8 pauses (the last 12.8 s). The wait ends as soon as filedisk does.
constexpr int kFirstPollMs = 100;
// Worst case the pauses add up to 100 × (2^8 − 1) = 25500 ms before filedisk is killed.
constexpr int kPolls = 8;
// Pause between two detach tries, in milliseconds.
constexpr int kUnmountPauseMs = 1000;

QString text(const char* latin1) { return QString::fromLatin1(latin1); }

} // namespace

// A function-local static built on first use, so every runner that takes the default draws its
// device numbers from this one counter for the whole process.
DeviceCounter& processDeviceCounter()
{
    static DeviceCounter counter;
    return counter;
}

FilediskRunner::FilediskRunner(QString filediskPath, MessageBox& messageBox, StatusSink status, DeviceCounter& devices)
    : m_filedisk(std::move(filediskPath)), m_messageBox(messageBox), m_status(std::move(status)), m_devices(devices)
{
}

void FilediskRunner::reportBoth(const QString& line)
{
    if (m_status)
        m_status(line);
    m_messageBox.show(line);
}

bool FilediskRunner::mount(QChar letter, const QString& imagePath, qint64 sizeBytes)
{
    // Each mount call takes the next number, so a second mount in the same process does not reuse
    // the first one's device.
    const int device = m_devices.next();
    const QString drive = QString(letter) + u':';
    const QStringList arguments = {QStringLiteral("/mount"), QString::number(device), imagePath,
                                   QString::number(sizeBytes), drive};
    // Used only in messages, with the image path quoted so a path with spaces reads as one
    // argument; the process gets the separate argument list.
    const QString commandLine = m_filedisk + QStringLiteral(" /mount ") + QString::number(device) +
                                QStringLiteral(" \"") + imagePath + QStringLiteral("\" ") + QString::number(sizeBytes) +
                                u' ' + drive;
    const std::optional<int> exitCode = runOnce(arguments, commandLine);
    // Nothing means runOnce has already shown the failure, so false is returned; exit code 0
    // returns true.
    if (!exitCode || *exitCode == 0)
        return exitCode.has_value();
    m_messageBox.show(text(diskimage::kFilediskExitCode).arg(*exitCode).arg(commandLine) +
                      text(diskimage::kFilediskDriverHint));
    return false;
}

bool FilediskRunner::unmount(QChar letter)
{
    const QString drive = QString(letter) + u':';
    const QStringList arguments = {QStringLiteral("/umount"), drive};
    const QString commandLine = m_filedisk + QStringLiteral(" /umount ") + drive;
    // Attempts 0 to 30 give 31 runs with at most 30 one-second pauses; the status line numbers
    // each wait from 1.
    for (int attempt = 0;; ++attempt) {
        const std::optional<int> exitCode = runOnce(arguments, commandLine);
        if (!exitCode || *exitCode == 0)
            return exitCode.has_value();
        if (attempt >= kUnmountRetries) {
            m_messageBox.show(text(diskimage::kFilediskExitCode).arg(*exitCode).arg(commandLine));
            return false;
        }
        if (m_status)
            m_status(text(diskimage::kWaitingForUnmount).arg(attempt + 1));
        QThread::msleep(kUnmountPauseMs);
    }
}

std::optional<int> FilediskRunner::runOnce(const QStringList& arguments, const QString& commandLine)
{
    ChildProcess process;
    // No input, output discarded; its explanations go to our standard error,
    // where a terminal or the journal keeps them: the user sees the exit code
    // in the box.
    if (int error = process.start(m_filedisk, arguments, ChildProcess::Options{})) {
        m_messageBox.show(text(diskimage::kFilediskNotStarted).arg(errorText(error), commandLine));
        return std::nullopt;
    }
    // Stops as soon as the process is no longer running, so a quick filedisk is not held back by
    // the pauses.
    for (int poll = 0, pause = kFirstPollMs; poll < kPolls && process.running(); ++poll, pause *= 2)
        process.waitForExit(pause);
    if (process.running()) {
        process.kill();
        reportBoth(text(diskimage::kFilediskTerminated).arg(commandLine));
        return std::nullopt;
    }
    // The process ended without a normal exit (for example a crash or a signal), so there is no
    // code to judge.
    if (!process.exitedNormally()) {
        reportBoth(text(diskimage::kNoExitCode));
        return std::nullopt;
    }
    return process.exitCode();
}

} // namespace razo
