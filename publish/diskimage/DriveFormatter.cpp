#include "publish/diskimage/DriveFormatter.h"

#include "platform/ChildProcess.h"
#include "platform/ErrorText.h"
#include "publish/diskimage/DiskImageTexts.h"
#include "publish/diskimage/FormatAnswer.h"

#include <QDeadlineTimer>

#include <functional>

namespace razo {

namespace {

// The dialogue looks at no more output per prompt than one read of old.
constexpr qsizetype kOutputLimit = 2048;

// Collects the tool's output until `enough` says so, the tool closes its
// output, the output limit is reached or `waitMs` has passed.
QByteArray readUntil(ChildProcess& process, int waitMs, const std::function<bool(const QByteArray&)>& enough)
{
    QDeadlineTimer deadline(waitMs);
    QByteArray output;
    for (;;) {
        output += process.takeOutput();
        if (enough(output) || output.size() >= kOutputLimit || deadline.hasExpired())
            break;
        if (!process.waitForOutput(int(deadline.remainingTime()))) {
            output += process.takeOutput();
            break;
        }
    }
    return output.left(kOutputLimit);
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

    ChildProcess process;
    // Standard output and standard error share one pipe, as the dialogue expects.
    ChildProcess::Options options;
    options.input = ChildProcess::Stream::Pipe;
    options.output = ChildProcess::Stream::Pipe;
    options.error = ChildProcess::Stream::Merged;
    if (int error = process.start(m_formatter, arguments, options)) {
        // No pipe was made, so both handle values are the empty ones.
        if (process.failedMakingPipes())
            m_messageBox.show(
                QString::fromLatin1(diskimage::kNoPipes).arg(0, 0, 16).arg(0, 0, 16).arg(errorText(error)));
        else
            m_messageBox.show(QString::fromLatin1(diskimage::kFormatterNotStarted).arg(errorText(error), commandLine));
        return false;
    }

    const QByteArray question = readUntil(process, kQuestionWaitMs, [](const QByteArray& output) {
        return detectFormatAnswer(QString::fromLocal8Bit(output)).has_value();
    });
    const std::optional<QChar> answer = detectFormatAnswer(QString::fromLocal8Bit(question));
    if (!answer) {
        process.kill();
        return false;
    }
    process.write(QString(*answer).toLocal8Bit() + "\r\n");

    readUntil(process, kLabelPromptWaitMs, [](const QByteArray& output) { return output.contains('?'); });
    process.write("\r\n"); // no volume label

    if (!process.waitForExit(kExitWaitMs)) {
        // Still running: it has not made the volume, and must not go on
        // writing to an image that is about to be detached.
        process.kill();
        return false;
    }
    return process.exitedNormally() && process.exitCode() == 0;
}

} // namespace razo
