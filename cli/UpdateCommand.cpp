// razoziraz-cli update check|download DIR [--ca-file FILE]
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"
#include "cli/InterruptWatch.h"
#include "update/UntrustedText.h"
#include "update/UpdateAgent.h"
#include "update/UpdateCodes.h"

#include <QFileInfo>

namespace razo {

namespace cli {

namespace {

constexpr char kName[] = "update";

// Joins a code's meaning with curl's detail as "meaning: detail", with control characters removed
// from the detail; with no detail the meaning stands alone.
QString withDetail(const QString& meaning, const razo::UpdateAgent& agent)
{
    // curl's words may quote what the server sent.
    const QString detail = razo::withoutControls(agent.failureDetail());
    return detail.isEmpty() ? meaning : meaning + QStringLiteral(": ") + detail;
}

// Reads the description file; false (with the exit code set) unless it could be read.
bool readDescription(razo::UpdateAgent& agent, int& code, int& exitCode)
{
    // Only kNewer and kNotNewer count as a description read; any other code becomes a failure
    // message, and failure()'s return is handed back as the exit code.
    code = agent.CheckForUpdate();
    if (code == razo::check_code::kNewer || code == razo::check_code::kNotNewer)
        return true;
    exitCode = failure(withDetail(razo::checkCodeMeaning(code), agent));
    return false;
}

// Both outcomes of a read description exit with kExitOk; only a failed read fails.
int check(razo::UpdateAgent& agent)
{
    int code = 0;
    int exitCode = kExitOk;
    if (!readDescription(agent, code, exitCode))
        return exitCode;
    // Both come from the server: no escape sequence reaches the terminal.
    const QString version = razo::printableAscii(QString::fromUtf8(agent.remoteVersion()));
    // Only a newer release also names its installer URL; otherwise the newest version alone is
    // printed.
    if (code == razo::check_code::kNewer)
        printOut(QStringLiteral("newer release %1: %2\n").arg(version, razo::printableAscii(agent.downloadUrl())));
    else
        printOut(QStringLiteral("up to date (the newest release is %1)\n").arg(version));
    return kExitOk;
}

int download(razo::UpdateAgent& agent, const QString& folder)
{
    int code = 0;
    int exitCode = kExitOk;
    if (!readDescription(agent, code, exitCode))
        return exitCode;
    // Runs whenever the description was read, newer or not, so the installer is saved even for an
    // up-to-date version.
    const int saved = agent.DownloadUpdate(folder);
    if (saved != razo::download_code::kSaved)
        return failure(withDetail(razo::downloadCodeMeaning(saved), agent));
    // Printed before the verification check, so a script learns where the kept file lies even when
    // the run then fails.
    printOut(agent.installerPath() + QLatin1Char('\n'));
    if (!agent.installerVerified())
        return failure(QStringLiteral("%1 could not be verified: the description must come over HTTPS with a "
                                      "verified certificate, and the installer must match its digest or come "
                                      "the same way")
                           .arg(agent.installerPath()));
    return kExitOk;
}

int runUpdate(const QStringList& args)
{
    QStringList rest = args;
    razo::UpdateAgentOptions options = razo::UpdateAgentOptions::standard();
    // --ca-file may stand anywhere among the arguments; its first occurrence is removed together
    // with its FILE before the subcommand is read. Example: ["check", "--ca-file", "c.pem"] leaves
    // ["check"].
    const qsizetype ca = rest.indexOf(QStringLiteral("--ca-file"));
    if (ca >= 0) {
        if (ca + 1 >= rest.size())
            return usageError(kName, QStringLiteral("--ca-file needs a FILE"));
        options.caFile = rest.at(ca + 1);
        // Checked before any network step, so a mistyped path is a usage error rather than a
        // failed check.
        if (!QFileInfo(options.caFile).isFile())
            return usageError(kName, QStringLiteral("no such file '%1'").arg(options.caFile));
        rest.remove(ca, 2);
    }
    if (rest.isEmpty())
        return usageError(kName, QStringLiteral("missing subcommand"));
    const QString sub = rest.takeFirst();
    // check takes no further words; download takes exactly one, the folder DIR.
    const bool isCheck = sub == QLatin1String("check") && rest.isEmpty();
    if (isCheck || (sub == QLatin1String("download") && rest.size() == 1)) {
        // Ctrl+C or SIGTERM aborts the transfer, which removes its partial file.
        InterruptWatch interrupt;
        // The agent holds a pointer into the watch, and it is declared after it, so it is
        // destroyed first and never reads a gone flag.
        options.stop = &interrupt.stopRequested();
        razo::UpdateAgent agent(options);
        const int code = isCheck ? check(agent) : download(agent, rest.first());
        // A run that ended well before the request noticed it keeps its result.
        if (code == kExitOk || !interrupt.requested())
            return code;
        // Reached only when the run failed and a request came, so an aborted transfer reports 130
        // instead of the failure code.
        printError(QStringLiteral("interrupted"));
        return kExitInterrupted;
    }
    // Reached for an unknown subcommand, or for a known one with the wrong count of words, such as
    // "check DIR".
    if (sub != QLatin1String("check") && sub != QLatin1String("download"))
        return usageError(kName, QStringLiteral("unknown subcommand '%1'").arg(sub));
    return usageError(kName, QStringLiteral("wrong number of arguments"));
}

} // namespace

// Registered under the same name that prefixes this command's usage errors.
const CliCommand updateCommand = {
    kName,
    "check for a newer release, download its installer",
    "Usage: razoziraz-cli update check [--ca-file FILE]\n"
    "       razoziraz-cli update download DIR [--ca-file FILE]\n"
    "\n"
    "Reads the release description (RAZOZIRAZ_UPDATE_URL names another one).\n"
    "\n"
    "  check     prints the newer release and its installer's URL, or that\n"
    "            this version is up to date\n"
    "  download  saves the installer the description names in the folder DIR,\n"
    "            newer or not, and verifies it: the description must come over\n"
    "            HTTPS with a verified certificate, and the installer must\n"
    "            match its sha256 line or come the same way. Nothing is run.\n"
    "  --ca-file trusts the certificates of FILE instead of the system's\n"
    "\n"
    "Exit status: 0 success, 1 no network, the description could not be read,\n"
    "the download failed or could not be verified (the file is kept), 2 bad usage,\n"
    "130 interrupted (Ctrl+C or SIGTERM; nothing partial is left in DIR).\n",
    runUpdate,
};

} // namespace cli

} // namespace razo
