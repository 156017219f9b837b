/*
 * Turns the command-line options of a board command into settings and a target, builds the same
 * publishing stack the window uses, and turns its outcome into an exit status. parseBoardOptions
 * fills a BoardOptions, and BoardSession::setUp lays those options over freshly loaded settings.
 * setUp must run before openProject, select, finish or alsoOnInterrupt, since they use the
 * workspace, progress, question box, interrupt watch and publishing stack it creates. A command
 * then opens the project, selects files, starts one operation through commands() or ftp(), and
 * calls finish. The session also passes itself to the stack as a service, answering the no-files
 * and configuration prompts without a dialog.
 */
#include "cli/BoardSession.h"

#include "cli/CliCommand.h"
#include "cli/CliOutput.h"
#include "core/BoardDrives.h"
#include "core/TargetSelectors.h"
#include "platform/ProgramFolder.h"
#include "platform/SourceKind.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace razo {

namespace cli {

namespace {

// Returns a zero-based index: "COM3" and "com3" give 2. "COM0", "COM", "COMx" and anything without
// the COM prefix give nullopt, because toInt fails or the number is below 1.
std::optional<int> parsePort(const QString& text)
{
    if (!text.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return std::nullopt;
    bool ok = false;
    const int number = text.mid(3).toInt(&ok);
    if (!ok || number < 1)
        return std::nullopt;
    return number - 1;
}

} // namespace

// Arguments without "--" are positional. An option takes its value as --name=value or from the
// next argument, while --yes and --ftp are flags. The first error is returned; an empty string
// means success. Repeated scalar options overwrite earlier ones, but --port and --host lists keep
// growing across repeats.
QString parseBoardOptions(const QStringList& args, const QStringList& allowed, BoardOptions& options)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            options.positional << arg;
            continue;
        }
        QString name = arg.mid(2);
        QString value;
        bool hasValue = false;
        // The split is at the first '=', so "--host=a=b" gives the name "host" and the value
        // "a=b".
        if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
            hasValue = true;
        }
        // The check runs after the value is cut off, so "--bogus=1" is reported as '--bogus'.
        if (!allowed.contains(name))
            return QStringLiteral("unknown option '--%1'").arg(name);
        if (name == QLatin1String("yes") || name == QLatin1String("ftp")) {
            if (hasValue)
                return QStringLiteral("--%1 takes no value").arg(name);
            (name == QLatin1String("yes") ? options.yes : options.ftp) = true;
            continue;
        }
        // The next argument is taken whatever it looks like: "--drive --yes" sets the drive to
        // "--yes" and does not set the flag.
        if (!hasValue) {
            if (i + 1 >= args.size())
                return QStringLiteral("--%1 needs a value").arg(name);
            value = args[++i];
        }
        if (name == QLatin1String("board")) {
            // "arm" is matched in any case, while "8051" must match exactly.
            if (value.compare(QLatin1String("arm"), Qt::CaseInsensitive) == 0)
                options.board = Board::Arm;
            else if (value == QLatin1String("8051"))
                options.board = Board::Mcs51;
            else
                return QStringLiteral("--board takes arm or 8051, not '%1'").arg(value);
        } else if (name == QLatin1String("method")) {
            // 1 and 2 are the publishMethod values that setUp copies into the settings for files
            // and FTP.
            if (value.compare(QLatin1String("files"), Qt::CaseInsensitive) == 0)
                options.method = 1;
            else if (value.compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0)
                options.method = 2;
            else
                return QStringLiteral("--method takes files or ftp, not '%1'").arg(value);
        } else if (name == QLatin1String("port")) {
            // Each comma-separated item is one port. For example, "COM1,COM3" adds 0 and 2, and
            // "all" only sets the flag.
            for (const QString& item : value.split(QLatin1Char(','))) {
                if (item.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
                    options.allPorts = true;
                    continue;
                }
                const std::optional<int> port = parsePort(item);
                if (!port)
                    return (value.contains(QLatin1Char(','))
                                ? QStringLiteral("--port takes COM1, COM2, ..., a list of them or all, not '%1'")
                                : QStringLiteral("--port takes COM1, COM2, ..., not '%1'"))
                        .arg(value);
                options.ports << *port;
            }
            // Because ports add up across repeated options, both "--port all --port COM1" and
            // "--port COM1 --port all" end here.
            if (options.allPorts && !options.ports.isEmpty())
                return QStringLiteral("--port all names every port; name no other with it");
            // options.port is set only when exactly one port has been named so far, and setUp
            // copies it into the settings. With several ports it is cleared, so the settings' port
            // stays.
            if (options.ports.size() == 1)
                options.port = options.ports.front();
            else
                options.port.reset();
        } else if (name == QLatin1String("drive")) {
            options.drive = value;
        } else if (name == QLatin1String("disk-size")) {
            bool ok = false;
            const int kb = value.toInt(&ok);
            // 0 is accepted; the help text gives it as the drive's own size.
            if (!ok || kb < 0)
                return QStringLiteral("--disk-size takes kilobytes, not '%1'").arg(value);
            options.diskSize = kb;
        } else if (name == QLatin1String("hex")) {
            options.hexFile = value;
        } else if (name == QLatin1String("host")) {
            // Empty items are dropped, so "a,,b" gives a and b, while "," leaves the list empty
            // and is an error. The first host becomes the single-board host.
            for (const QString& item : value.split(QLatin1Char(',')))
                if (!item.isEmpty())
                    options.hosts << item;
            if (options.hosts.isEmpty())
                return QStringLiteral("--host takes a name or address, not '%1'").arg(value);
            options.host = options.hosts.front();
        } else if (name == QLatin1String("login")) {
            options.login = value;
        } else if (name == QLatin1String("password")) {
            options.password = value;
        } else if (name == QLatin1String("ftp-port")) {
            bool ok = false;
            const int port = value.toInt(&ok);
            if (!ok || port < 1 || port > 65535)
                return QStringLiteral("--ftp-port takes 1 to 65535, not '%1'").arg(value);
            options.ftpPort = port;
        }
    }
    return {};
}

// True for "--port all", for more than one port, or for more than one host, counted across every
// repeat of those options.
bool severalBoards(const BoardOptions& options)
{
    return options.allPorts || options.ports.size() > 1 || options.hosts.size() > 1;
}

BoardSession::BoardSession(const BoardOptions& options) : m_options(options) {}

BoardSession::~BoardSession()
{
    // The watch outlives the session it stops.
    if (m_interrupt)
        m_interrupt->setStopHandler({});
}

// The settings are reloaded on each call and the options override them in memory only. Any stored
// board other than Mcs51 is treated as Arm when --board is absent.
QString BoardSession::setUp()
{
    loadSettings();
    m_settings = appSettings();
    Target target;
    target.board = m_options.board.value_or(m_settings.targetBoard == int(Board::Mcs51) ? Board::Mcs51 : Board::Arm);
    m_settings.targetBoard = int(target.board);
    if (m_options.method) {
        if (target.board == Board::Mcs51)
            return QStringLiteral("--method is for the ARM board; the 8051 board takes a disk image");
        m_settings.publishMethod = *m_options.method;
    }
    if (m_options.ftp && target.board == Board::Mcs51)
        return QStringLiteral("--ftp is for the ARM board");
    // An explicit "--disk-size 0" still overrides, because the optional holds 0.
    if (m_options.diskSize)
        m_settings.diskSize = *m_options.diskSize;
    if (m_options.host) {
        m_settings.host = *m_options.host;
        // A host named on the command line is the one meant.
        m_settings.useIpFromProject = 0;
    }
    if (m_options.ftpPort)
        m_settings.port = *m_options.ftpPort;
    if (m_options.login)
        m_settings.login = *m_options.login;
    if (m_options.password)
        m_settings.password = *m_options.password;
    // With several ports options.port is empty, so the settings' port is kept here.
    if (m_options.port)
        m_settings.comPort = *m_options.port;
    target.portIndex = m_settings.comPort;
    const QStringList drives = driveNames(target.board);
    target.driveIndex = 0;
    // A number is taken as a position, and a name is lowercased and looked up in the list. For
    // example, with ram, flash, mmc, eeprom, "MMC" gives 2, while "7" or "disk" fails the range
    // check because indexOf returns -1.
    if (!m_options.drive.isEmpty()) {
        bool isNumber = false;
        const int position = m_options.drive.toInt(&isNumber);
        target.driveIndex = isNumber ? position : int(drives.indexOf(m_options.drive.toLower()));
        if (target.driveIndex < 0 || target.driveIndex >= drives.size())
            return QStringLiteral("--drive takes %1 (or their positions 0 to %2) on this board, not '%3'")
                .arg(drives.join(QStringLiteral(", ")))
                .arg(drives.size() - 1)
                .arg(m_options.drive);
    }
    target.drive = TargetSelectors::driveAt(target.board, target.driveIndex);
    m_target.setTarget(target);

    m_workspace = std::make_unique<ProjectWorkspace>();
    // On the 8051 board only the project root is used.
    m_workspace->setRootOnly(target.board == Board::Mcs51);
    // Ctrl+C acts as STOP, also for a run that has not started yet: the
    // loader call in progress ends at its next callback and closes its port.
    m_interrupt = std::make_unique<InterruptWatch>();
    m_progress = std::make_unique<ProgressModel>(false, nullptr);
    // The progress display and the question box adapt to whether standard error and standard input
    // are terminals. The box also gets the stop flag, so a pending question can see an interrupt.
    m_printer = std::make_unique<CliProgress>(*m_progress, ::isatty(STDERR_FILENO) != 0);
    m_box = std::make_unique<CliQuestionBox>(m_options.yes, ::isatty(STDIN_FILENO) != 0, stdin, stderr,
                                             &m_interrupt->stopRequested());
    // The lambda returns this copy, so the stack sees the settings with the command-line overrides
    // and not a later reload.
    const AppSettings snapshot = m_settings;
    m_publishing = std::make_unique<PublishingStack>(PublishServices{*m_workspace, m_target, m_operation, *m_progress,
                                                                     *m_box, *this, programFolder(),
                                                                     [snapshot] { return snapshot; }, helperFolder()});
    // This installs the stop handler with no extra action; a later call to alsoOnInterrupt
    // replaces it.
    alsoOnInterrupt({});
    // m_ran is set the first time an operation becomes busy; finish uses it to tell a run that
    // never started.
    QObject::connect(&m_operation, &OperationState::busyChanged, [this](bool busy) {
        if (busy)
            m_ran = true;
    });
    return {};
}

QString BoardSession::openProject(const QString& folder)
{
    // A relative folder is made absolute before loading.
    const QFileInfo info(folder);
    if (!info.isDir())
        return QStringLiteral("'%1' is not a project folder").arg(folder);
    m_workspace->loadProject(info.absoluteFilePath());
    return {};
}

// With no names every file is selected. Otherwise each name must resolve to a regular file of the
// root, and the first bad name ends the call with nothing selected.
QString BoardSession::select(const QStringList& names)
{
    if (names.isEmpty()) {
        m_workspace->selectAll();
        return {};
    }
    const QStringList listed = m_workspace->fileNames();
    QStringList chosen;
    for (const QString& name : names) {
        // Names in the list are those of the project root; an exact name
        // wins over one that differs only in case.
        const QString clean = QDir::cleanPath(name);
        // An exact match is tried first, then an anchored, escaped, case-insensitive one. So
        // "readme.TXT" finds "README.txt" only when no exact "readme.TXT" is listed.
        qsizetype found = listed.indexOf(clean);
        if (found < 0)
            found = listed.indexOf(
                QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(clean)),
                                   QRegularExpression::CaseInsensitiveOption));
        if (found < 0)
            return QStringLiteral("'%1' is not a file of the project root").arg(name);
        // A file named on the command line is meant to be sent: one that
        // cannot be is an error, not a line among the others.
        const SourceKind kind = sourceKind(m_workspace->filePath(listed[found]));
        if (kind == SourceKind::Missing)
            return QStringLiteral("'%1' does not exist").arg(name);
        if (kind != SourceKind::Regular)
            return QStringLiteral("'%1' cannot be sent: it is %2, not a regular file").arg(name, sourceKindText(kind));
        chosen << listed[found];
    }
    m_workspace->setSelectedNames(chosen);
    return {};
}

// The run is waited for, then the checks go in a fixed order. An interrupt is reported before a
// failure, a failure before a declined question, and both "nothing sent" cases come last.
int BoardSession::finish()
{
    m_publishing->commands.waitForIdle();
    m_printer->finish();
    if (m_interrupt->requested()) {
        printError(QStringLiteral("interrupted; the board operation was stopped"));
        return kExitInterrupted;
    }
    // keepOpen marks a failed run; the loader's error code is shown when one was set.
    if (m_progress->keepOpen()) {
        const std::error_code error = m_progress->error();
        return failure(error ? QStringLiteral("the board operation failed (loader code %1: %2)")
                                   .arg(error.value())
                                   .arg(QString::fromStdString(error.message()))
                             : QStringLiteral("the board operation failed"));
    }
    if (m_box->declined())
        return failure(QStringLiteral("stopped: a question was answered No"));
    if (m_notConfigured)
        return failure(QStringLiteral("nothing was sent to the board"));
    if (!m_ran)
        return failure(QStringLiteral("nothing was sent to the board"));
    return kExitOk;
}

// The prompt is always answered Yes without showing it again.
bool BoardSession::selectedNoFiles(bool& dontShowAgain)
{
    // The command line selects every file when none is named.
    dontShowAgain = false;
    return true;
}

// The prompt is recorded so finish reports a failure even if nothing else went wrong, and false is
// returned.
bool BoardSession::configure(const QString& projectFolder)
{
    m_notConfigured = true;
    printError(QStringLiteral("the configuration files of %1 are missing; write them with "
                              "'razoziraz-cli config set %1 KEY=VALUE...'")
                   .arg(projectFolder));
    return false;
}

// This replaces any earlier handler. The handler holds the stop on the publishing session first
// and only then runs the extra action, so m_publishing must already exist.
void BoardSession::alsoOnInterrupt(std::function<void()> also)
{
    m_interrupt->setStopHandler([session = &m_publishing->session, also = std::move(also)] {
        session->holdStop();
        if (also)
            also();
    });
}

} // namespace cli

} // namespace razo
