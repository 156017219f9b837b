// razoziraz-cli config show|set|ip PROJECT
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"
#include "config/ConfigFields.h"
#include "config/WebServerConfig.h"
#include "platform/ErrorText.h"

#include <QFileInfo>
#include <QHash>

#include <cerrno>

namespace razo {

namespace cli {

namespace {

constexpr char kName[] = "config";

// The project must be an existing folder; an absent configuration file is
// normal, an absent project is a mistake worth telling.
bool checkProject(const QString& folder, int& exitCode)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    // A path that exists but isn't a folder reports ENOTDIR, and a missing one reports ENOENT, so
    // the message reads like the system's own error for that path.
    const int code = info.exists() ? ENOTDIR : ENOENT;
    // exitCode is set only on failure; callers pass it in already holding kExitOk.
    exitCode = failure(QStringLiteral("%1: %2").arg(folder, razo::errorText(code)));
    return false;
}

int showConfig(const QString& folder)
{
    // Every field in the configFields table is printed, in that table's order. Per the help text,
    // a field whose file is absent shows the board's default.
    const WebServerConfig config = LoadWebServerConfig(folder);
    QString out;
    for (const ConfigField& field : configFields())
        out += QLatin1String(field.key) + QLatin1Char('=') + fieldText(config, field) + QLatin1Char('\n');
    printOut(out);
    return kExitOk;
}

int showIp(const QString& folder)
{
    // An empty address prints nothing, not even a newline, and still exits 0.
    const QString ip = ReadProjectIp(folder);
    if (!ip.isEmpty())
        printOut(ip + QLatin1Char('\n'));
    return kExitOk;
}

// The board reads a value only up to white space or "#".
bool readsBackWhole(const QString& value)
{
    // Example: 'my site' and 'a#b' return false, while 'site' returns true. An empty value also
    // returns true.
    for (QChar c : value) {
        if (c.isSpace() || c == QLatin1Char('#'))
            return false;
    }
    return true;
}

// A known key and its raw text, applied to the loaded configuration only after every argument has
// passed.
struct Assignment {
    const ConfigField* field;
    QString value;
};

// Checks every KEY=VALUE before anything is written.
bool parseAssignments(const QStringList& args, QList<Assignment>& assignments, int& exitCode)
{
    for (const QString& arg : args) {
        // indexOf gives -1 when there is no '=' and 0 for '=x'; both are refused because they name
        // no key. Only the first '=' splits the argument, so 'PASSWORD=a=b' sets the value 'a=b'.
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            exitCode = usageError(kName, QStringLiteral("expected KEY=VALUE, got '%1'").arg(arg));
            return false;
        }
        const ConfigField* field = findConfigField(arg.left(equals));
        if (!field) {
            exitCode = usageError(kName, QStringLiteral("unknown key '%1'").arg(arg.left(equals)));
            return false;
        }
        const QString value = arg.mid(equals + 1);
        // A line break would add lines of its own to the board's file.
        if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
            exitCode = usageError(kName,
                                  QStringLiteral("the value of %1 holds a line break").arg(QLatin1String(field->key)));
            return false;
        }
        // A fresh configuration is used only to test that the text converts for this field's kind.
        // The project's values aren't touched yet.
        WebServerConfig probe;
        if (!setFieldText(probe, *field, value)) {
            // A refused Switch field gets the YES or NO wording; every other refused field gets
            // the parity wording.
            const char* allowed = field->kind == ConfigFieldKind::Switch ? "YES or NO" : "NONE, EVEN, ODD or nothing";
            exitCode = usageError(
                kName,
                QStringLiteral("%1 takes %2, not '%3'").arg(QLatin1String(field->key), QLatin1String(allowed), value));
            return false;
        }
        assignments.append({field, value});
    }
    return true;
}

int setConfig(const QString& folder, const QStringList& args)
{
    // Arguments are checked before the folder, so a bad KEY=VALUE reports bad usage (2) even when
    // the folder is wrong too.
    QList<Assignment> assignments;
    int exitCode = kExitOk;
    if (!parseAssignments(args, assignments, exitCode))
        return exitCode;
    if (!checkProject(folder, exitCode))
        return exitCode;
    // The existing values are loaded first, so keys that aren't named keep their values when all
    // four files are rewritten.
    WebServerConfig config = LoadWebServerConfig(folder);
    for (const Assignment& a : assignments) {
        // The result isn't checked again: parseAssignments already converted the same text for the
        // same field.
        setFieldText(config, *a.field, a.value);
        // Only Text fields are checked here. The value is still written; a warning on stderr is
        // all the user gets.
        if (a.field->kind == ConfigFieldKind::Text && !readsBackWhole(a.value))
            printError(QStringLiteral("warning: %1 holds white space or '#'; the board reads it only up to there")
                           .arg(QLatin1String(a.field->key)));
    }
    ConfigSaveError error;
    // A failed write exits 1 with the save error's message. Warnings about values may already be
    // on stderr.
    if (!WriteWebServerConfig(folder, config, &error))
        return failure(error.message);
    return kExitOk;
}

// Arguments come as the subcommand, then PROJECT, then, for set only, any KEY=VALUE. Example: 'set
// proj BAUD=9600' reaches setConfig with ['BAUD=9600'].
int runConfig(const QStringList& args)
{
    if (args.isEmpty())
        return usageError(kName, QStringLiteral("missing subcommand"));
    const QString sub = args.first();
    if (sub != QLatin1String("show") && sub != QLatin1String("set") && sub != QLatin1String("ip"))
        return usageError(kName, QStringLiteral("unknown subcommand '%1'").arg(sub));
    // Checked after the subcommand, so an unknown subcommand is reported before a missing folder.
    if (args.size() < 2)
        return usageError(kName, QStringLiteral("missing PROJECT folder"));
    const QString folder = args.at(1);
    // set with no assignments still loads the project and rewrites its files with the same values.
    if (sub == QLatin1String("set"))
        return setConfig(folder, args.mid(2));
    // show and ip take exactly the subcommand and the folder.
    if (args.size() > 2)
        return usageError(kName, QStringLiteral("unexpected argument '%1'").arg(args.at(2)));
    int exitCode = kExitOk;
    if (!checkProject(folder, exitCode))
        return exitCode;
    return sub == QLatin1String("show") ? showConfig(folder) : showIp(folder);
}

} // namespace

// Registered through commandTable. Its help text is what the tool prints for 'config --help'.
const CliCommand configCommand = {
    kName,
    "show or change a project's web-server configuration files",
    "Usage: razoziraz-cli config show PROJECT\n"
    "       razoziraz-cli config set PROJECT [KEY=VALUE ...]\n"
    "       razoziraz-cli config ip PROJECT\n"
    "\n"
    "The board's web server reads config.txt, config1.txt, password.txt and\n"
    "config_ftp.txt in the root of the PROJECT folder.\n"
    "\n"
    "  show  prints the 22 values, one KEY=VALUE line each; a value whose file\n"
    "        is absent shows what the board uses without it\n"
    "  set   loads the values, changes the named ones and writes all four files;\n"
    "        keys are matched without regard to case; LCD, KEY4X4, DEBUG and\n"
    "        I2CSLAVERCV take YES or NO, PARITY takes NONE, EVEN, ODD or nothing;\n"
    "        an unknown key or a malformed argument writes nothing\n"
    "  ip    prints the IP address the program would use as the FTP server\n"
    "        (nothing when config.txt gives none)\n"
    "\n"
    "Keys: IP SLIDE ACTIVITY TIMER RETRIES BAUD PARITY LCD KEY4X4 INDEX NOTFOUND\n"
    "      DEBUG I2CSLAVERCV PORT GATE NETMASK USER PASSWORD FTP_PORT\n"
    "      FTP_DATAPORT FTP_LOGIN FTP_PASSWORD\n"
    "\n"
    "Exit status: 0 success, 1 the files could not be written, 2 bad usage.\n",
    runConfig,
};

} // namespace cli

} // namespace razo
