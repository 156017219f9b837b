/*
 * Turns the command line into an Options record and builds the usage text. parseOptions walks argv
 * once, left to right: flags set booleans, and value options take the next argument. A later
 * repeat of the same option overwrites the earlier value, except --fault, which accumulates. It
 * stops at the first bad argument, with a message in error. helpText joins fixed text with one
 * aligned line per board kind from the registry.
 */
#include "Options.h"

#include "BoardRegistry.h"

#include <charconv>
#include <string_view>

namespace {

// Takes a whole positive number of kilobytes, from 1 to 1048576 (1 GB), and returns it in bytes.
// For example, "1024" gives 1048576. "12k" fails because of the trailing text, and "0", "" and
// "-5" fail as well.
bool parseKilobytes(std::string_view text, std::size_t &bytes)
{
    unsigned long kb = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), kb);
    // Requiring end to reach the end of the text rejects trailing characters, which from_chars
    // would otherwise ignore.
    if (ec != std::errc() || end != text.data() + text.size() || kb == 0 || kb > 1024 * 1024)
        return false;
    bytes = kb * 1024;
    return true;
}

} // namespace

// Any argument that does not start a known option, a positional word included, ends parsing with
// an "unknown option" error.
bool parseOptions(int argc, char **argv, Options &options, std::string &error)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Consumes the following argument and advances i past it, so the loop does not see the
        // value as an option. When the option is the last argument, it fails with "<option> needs
        // a value".
        auto value = [&](std::string &out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--pace") {
            options.pace = true;
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--board") {
            if (!value(options.board))
                return false;
            // Splits at the first colon only: "arm:a:b" gives board "arm" and settings "a:b".
            // Without a colon, the settings field is not touched.
            if (size_t colon = options.board.find(':'); colon != std::string::npos) {
                options.boardOptions.settings = options.board.substr(colon + 1);
                options.board.resize(colon);
            }
        } else if (arg == "--flash") {
            if (!value(options.boardOptions.flashPath))
                return false;
        } else if (arg == "--disk") {
            if (!value(options.boardOptions.diskPath))
                return false;
        } else if (arg == "--disk-size") {
            if (!value(text))
                return false;
            // The byte count lands directly in the board options; a value of 0 there is never
            // produced by this path.
            if (!parseKilobytes(text, options.boardOptions.diskSize)) {
                error = "--disk-size wants a size in KB";
                return false;
            }
        } else if (arg == "--link") {
            if (!value(options.linkPath))
                return false;
        } else if (arg == "--fault") {
            if (!value(text))
                return false;
            // Fault specs are kept as raw text, in command-line order, for later parsing.
            options.faults.push_back(text);
        } else {
            error = "unknown option '" + std::string(arg) + "'";
            return false;
        }
    }
    return true;
}

// Returns the full usage text, with one line for each board kind.
std::string helpText()
{
    std::string text = R"(Usage: tarvisim [options]

Plays a Tarvi board on a pseudo-terminal. The first line on standard output is
the device to open as the board's serial port (e.g. RAZOZIRAZ_COM1=<device>).
Runs until SIGTERM or SIGINT; image files are up to date at every moment.

Options:
  --board KIND[:SETTINGS]  board to play (default arm); SETTINGS are board-specific
  --flash FILE       flash image (512 KB for arm); created 0xFF-filled if missing
  --disk FILE        disk image; created 0xFF-filled (unformatted) if missing
  --disk-size KB     disk size; default: the file's size, or the board's own
                     (1 MB for arm) for a new file
  --link PATH        also make PATH a symbolic link to the device while running
                     (an existing symbolic link there is replaced)
  --fault FAULT      misbehave on request (repeatable), see below
  --pace             deliver and send bytes at wire speed for the line rate
                     the PC set (10 bits per byte); off by default
  --trace            log commands on standard error
  --stats            print the bytes received and sent on standard output
                     each time the PC closes the port
  --help             this text

Boards:
)";
    // Pads each name to 12 columns after the two-space indent, so "arm" gets 9 spaces and every
    // description starts at column 14.
    for (const BoardKind &kind : boardKinds())
        text += "  " + std::string(kind.name) + std::string(12 - std::string_view(kind.name).size(), ' ') +
                kind.description + "\n";
    // The fault syntax here describes the FAULT strings collected by --fault.
    text += R"(
FAULT: KIND:COMMAND[:VALUE][+SKIP][@COUNT]
  SKIP    matching commands answered normally first (default 0)
  COUNT   how many times the fault applies (default: always)
  COMMAND a disk-loader command by name or ID (handshake, erase=2, write=3,
          fileinfo=5, filedata=6, verify=7) or an ISP command letter
          (? = autobaud, sync = the PC's "Synchronized" line, freq = the
          crystal line, A, K, J, U, P, E, W, C, M, G, B)
  status:CMD:N       answer with status / return code N
  silent:CMD         do not answer (silent:? also leaves the ROM unsynchronised,
                     so it ignores the "Synchronized" line that follows)
  partial:CMD[:N]    send only the first N bytes of the answer (default: all
                     but the last byte)
  checkbyte:CMD      disk loader: spoil the reply's check byte
  cmdid:CMD          disk loader: answer with another command ID
  checksum[:TEXT]    ISP: answer data checksum lines with TEXT (default RESEND)
Examples: --fault status:write:2+1@1  --fault silent:?  --fault checksum:ERR
)";
    return text;
}
