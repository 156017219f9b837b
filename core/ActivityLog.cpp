/*
 * Formats coloured HTML lines and appends them to the activity log through one process-wide
 * ActivityLog. The four printf-style functions at the end hand their arguments to write(), which
 * returns at once while enableLogging is 0; otherwise it builds the message text, puts a local
 * time stamp and font tag around it, turns line feeds into carriage return plus line feed and
 * appends the line. The path is set at construction and by setFolder, and is read under the mutex
 * each append holds.
 */
#include "core/ActivityLog.h"

#include "core/AppSettings.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace razo {

namespace {

constexpr char kLogFileName[] = "RazozirazLog.html";
constexpr char kTooLong[] = "Message too long: ";
// Counts the terminating zero, so at most 1023 characters of message fit.
constexpr int kMessageBufferSize = 1024;

const char* openingTag(ActivityLog::Colour colour)
{
    switch (colour) {
    case ActivityLog::Colour::Green: return "<font color=\"green\">";
    case ActivityLog::Colour::Red: return "<font color=\"red\">";
    case ActivityLog::Colour::Gray: return "<font color=\"gray\">";
    case ActivityLog::Colour::Black: break;
    }
    return "<font color=\"black\">";
}

std::string timeStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a local tm, so threads logging at once do not share localtime's static
    // result.
    localtime_r(&now, &local);
    char text[64];
    std::size_t n = std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S : ", &local);
    return std::string(text, n);
}

std::string folderPath(const QString& folder) { return QFile::encodeName(folder).toStdString() + '/' + kLogFileName; }

// Beside the program in its build folder; the user's data folder when the
// program is installed (made when missing).
QString defaultFolder()
{
    const QString folder = razo::programFolders().writable;
    if (razo::programFolders().installed)
        QDir().mkpath(folder);
    return folder;
}

bool logWith(ActivityLog::Colour colour, const char* format, va_list args)
{
    return ActivityLog::instance().write(colour, format, args);
}

} // namespace

ActivityLog& ActivityLog::instance()
{
    static ActivityLog log;
    return log;
}

ActivityLog::ActivityLog() : m_path(folderPath(defaultFolder())) {}

void ActivityLog::setFolder(const QString& folder)
{
    std::lock_guard lock(m_mutex);
    m_path = folderPath(folder.isEmpty() ? defaultFolder() : folder);
}

std::string ActivityLog::path() const
{
    std::lock_guard lock(m_mutex);
    return m_path;
}

std::string ActivityLog::messageText(const char* format, va_list args)
{
    char buffer[kMessageBufferSize];
    // vsnprintf returns the full length it needed; example: a 1500-character result gives n =
    // 1500, so the line becomes the prefix plus the raw format.
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n <= 0 || n >= kMessageBufferSize)
        return std::string(kTooLong) + format;
    return std::string(buffer, std::size_t(n));
}

std::string ActivityLog::formatLine(Colour colour, const std::string& stamp, const std::string& text)
{
    // The file is a Windows text file: every line feed goes to disk as
    // carriage return and line feed.
    const std::string raw = openingTag(colour) + stamp + text + "</font></br>\n";
    std::string line;
    line.reserve(raw.size() + 8);
    for (char c : raw) {
        if (c == '\n')
            line += '\r';
        line += c;
    }
    return line;
}

void ActivityLog::append(const std::string& line)
{
    std::lock_guard lock(m_mutex);
    // O_APPEND puts each write at the current end even when another process appends too; a new
    // file is created with mode 0644.
    int fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return; // the message is lost, as on a locked file
    std::size_t done = 0;
    while (done < line.size()) {
        ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        // A write cut by a signal is retried, a short write continues from where it stopped, and
        // any other failure drops the rest of the line.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    ::close(fd);
}

bool ActivityLog::write(Colour colour, const char* format, va_list args)
{
    // Checked before the format, so an empty format returns true while logging is off.
    if (appSettings().enableLogging == 0)
        return true;
    if (format == nullptr || *format == '\0')
        return false;
    append(formatLine(colour, timeStamp(), messageText(format, args)));
    return true;
}

#define RAZO_LOG_FUNCTION(name, colour)                                   \
    bool name(const char* format, ...)                                    \
    {                                                                     \
        va_list args;                                                     \
        va_start(args, format);                                           \
        bool result = logWith(ActivityLog::Colour::colour, format, args); \
        va_end(args);                                                     \
        return result;                                                    \
    }

RAZO_LOG_FUNCTION(logBlack, Black)
RAZO_LOG_FUNCTION(logGreen, Green)
RAZO_LOG_FUNCTION(logRed, Red)
RAZO_LOG_FUNCTION(logGray, Gray)

} // namespace razo
