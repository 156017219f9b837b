#include "publish/DriveFormatter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <functional>
#include <unistd.h>

#include "platform/ErrorText.h"
#include "publish/DiskImageTexts.h"
#include "publish/FormatAnswer.h"

namespace razo {

namespace {

constexpr int kStartTimeoutMs = 30000;
// The dialogue looks at no more output per prompt than one read of old.
constexpr qsizetype kOutputLimit = 2048;

// Collects the tool's output until `enough` says so, the tool closes its
// output, the output limit is reached or `waitMs` has passed.
QByteArray readUntil(QProcess& process, int waitMs, const std::function<bool(const QByteArray&)>& enough)
{
    QDeadlineTimer deadline(waitMs);
    QByteArray output;
    for (;;) {
        output += process.readAll();
        if (enough(output) || output.size() >= kOutputLimit || deadline.hasExpired())
            break;
        if (!process.waitForReadyRead(int(deadline.remainingTime()))) {
            output += process.readAll();
            break;
        }
    }
    return output.left(kOutputLimit);
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(-1);
}

} // namespace

DriveFormatter::DriveFormatter(QString formatterPath, MessageBox& messageBox)
    : m_formatter(std::move(formatterPath)), m_messageBox(messageBox)
{
}

bool DriveFormatter::format(QChar letter)
{
    const QStringList arguments = {QStringLiteral("/FS:FAT"), QString(letter) + u':'};
    const QString commandLine = m_formatter + u' ' + arguments.join(u' ');

    QProcess process;
    // Standard output and standard error share one pipe, as the dialogue expects.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(m_formatter, arguments);
    if (!process.waitForStarted(kStartTimeoutMs)) {
        const QString reason = ::access(QFile::encodeName(m_formatter).constData(), X_OK) != 0
                                   ? errorText(errno)
                                   : process.errorString();
        m_messageBox.show(QString::fromLatin1(diskimage::kFormatterNotStarted).arg(reason, commandLine));
        return false;
    }

    const QByteArray question = readUntil(process, kQuestionWaitMs, [](const QByteArray& output) {
        return detectFormatAnswer(QString::fromLocal8Bit(output)).has_value();
    });
    const std::optional<QChar> answer = detectFormatAnswer(QString::fromLocal8Bit(question));
    if (!answer) {
        stop(process);
        return false;
    }
    process.write(QString(*answer).toLocal8Bit() + "\r\n");

    readUntil(process, kLabelPromptWaitMs, [](const QByteArray& output) { return output.contains('?'); });
    process.write("\r\n"); // no volume label

    if (process.state() != QProcess::NotRunning && !process.waitForFinished(kExitWaitMs)) {
        // Still running: it has not made the volume, and must not go on
        // writing to an image that is about to be detached.
        stop(process);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace razo
