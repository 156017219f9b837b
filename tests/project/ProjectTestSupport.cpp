/*
 * Helpers for the project tests. Scratch builds files and folders inside its QTemporaryDir,
 * creating any missing parent folders. readAll, isHidden and makeHidden wrap file reading and the
 * hidden attribute. waitFor runs the event loop under a deadline. Environment points
 * XDG_CONFIG_HOME at a temporary folder, loads settings with it in place, and restores the old
 * value when destroyed. ScriptedPrompts and RecordingLauncher answer from preset public fields and
 * record what they were asked, so tests set the fields before the call and inspect them after.
 */
#include "tests/project/ProjectTestSupport.h"

#include "core/AppSettings.h"
#include "platform/FileAttributes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <sys/xattr.h>

using namespace razo;

namespace razo::test {

Scratch::Scratch() = default;

QString Scratch::write(const QString& relative, const QByteArray& content) const
{
    const QString path = at(relative);
    // Creating the parents first lets one call write a nested path such as src/img/logo.png.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // If opening fails nothing is written, and the path is still returned.
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

QString Scratch::sized(const QString& relative, qint64 size) const
{
    const QString path = write(relative);
    // Extends the empty file to the size asked, e.g. sized("site/a.htm", 100) gives 100 bytes.
    QFile(path).resize(size);
    return path;
}

QString Scratch::folder(const QString& relative) const
{
    QDir().mkpath(at(relative));
    return at(relative);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unopenable file yields "<missing>" rather than empty data, so comparing it against
    // expected content fails visibly.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool isHidden(const QString& path) { return razo::readFileAttributes(path).hidden; }

void makeHidden(const QString& path) { razo::setDosBits(path, razo::kDosHidden); }

bool waitFor(const std::function<bool()>& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    // Sleeps in the event loop until something happens; this timer is what
    // happens at the deadline, should nothing else.
    QTimer wake;
    wake.setSingleShot(true);
    while (!done()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        // One extra millisecond lets the timer fire after the deadline, so remainingTime reaches 0
        // next pass; 5000 ms left starts a 5001 ms timer.
        wake.start(int(left) + 1);
        // WaitForMoreEvents blocks until an event arrives, so the loop does not spin while
        // waiting.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

Environment::Environment() : m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
{
    // Set before loadSettings and appSettings run, so any per-user location they derive from it is
    // the empty temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    loadSettings();
    settings = appSettings();
}

Environment::~Environment() { qputenv("XDG_CONFIG_HOME", m_oldConfig); }

bool ScriptedPrompts::runNewProjectDialog(razo::NewProjectController& controller)
{
    // Attempts are used front to back and each is removed before it runs; only a Close outcome
    // ends the dialog with true.
    while (!newProjectAttempts.empty()) {
        const NewProjectAttempt attempt = newProjectAttempts.front();
        newProjectAttempts.pop_front();
        if (controller.create(attempt.destination, attempt.name) == razo::NewProjectController::Outcome::Close)
            return true;
    }
    return false;
}

std::optional<razo::NewFileRequest> ScriptedPrompts::askNewFile(const QString& location)
{
    // Records where the prompt was opened and returns the preset answer, nullopt standing for
    // cancel.
    newFileLocation = location;
    return newFile;
}

QStringList ScriptedPrompts::askFilesToAdd(const QString&, const QString&) { return filesToAdd; }

std::optional<QString> ScriptedPrompts::browseFolder(const QString& title, const QString&)
{
    browseTitle = title;
    return folder;
}

std::error_code RecordingLauncher::startDetached(const QString& program, const QStringList& arguments, const QString&)
{
    // A default-constructed startResult means success.
    started.append({program, arguments});
    return startResult;
}

std::error_code RecordingLauncher::openWithDefault(const QString& path, const QString&)
{
    opened << path;
    // Opening always succeeds here; only the path is recorded.
    return {};
}

} // namespace razo::test
