#pragma once
// The activity log: an append-only HTML file "RazozirazLog.html" in the
// program folder, one coloured line per message. Nothing is written while
// the setting enableLogging is 0. Each line is one open-append-close under a
// lock, so lines of different threads never interleave and every line is on
// disk when the call returns.
#include <QString>

#include <cstdarg>
#include <mutex>
#include <string>

namespace razo {

#define RAZO_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))

// printf-style. True when logging is off or the message was handled (also
// when the file could not be opened); false for a missing or empty format.
bool logBlack(const char* format, ...) RAZO_PRINTF_FORMAT(1, 2);
bool logGreen(const char* format, ...) RAZO_PRINTF_FORMAT(1, 2);
bool logRed(const char* format, ...) RAZO_PRINTF_FORMAT(1, 2);
bool logGray(const char* format, ...) RAZO_PRINTF_FORMAT(1, 2);

class ActivityLog {
public:
    enum class Colour { Black, Green, Red, Gray };

    static ActivityLog& instance();

    bool write(Colour colour, const char* format, va_list args);

    // Full path of the log file.
    std::string path() const;
    // Moves the log to another folder (tests); an empty folder restores the
    // program folder.
    void setFolder(const QString& folder);

    // The line as it goes to disk, for a given message text and time stamp.
    static std::string formatLine(Colour colour, const std::string& stamp, const std::string& text);
    // The message text: formatted, or "Message too long: " + format when the
    // result has 1024 characters or more or comes out empty.
    static std::string messageText(const char* format, va_list args);

private:
    ActivityLog();
    void append(const std::string& line);

    mutable std::mutex m_mutex;
    std::string m_path;
};

} // namespace razo
