#pragma once
// The web server's four configuration files in the project root folder:
// "config.txt", "config1.txt", "password.txt" and "config_ftp.txt".
// Values are kept as typed, except the four switches and the parity.
#include <QString>

namespace razo {

class MessageBox;

enum class Parity { Unchosen, None, Even, Odd };

struct WebServerConfig {
    // config.txt
    QString ip, slide, activity, timer, retries, baud;
    Parity parity = Parity::Unchosen;
    bool lcd = false, key4x4 = false;
    QString index, notFound;
    bool debug = false, i2cSlaveRcv = false;
    // config1.txt
    QString port, gate, netmask;
    // password.txt
    QString user, password;
    // config_ftp.txt
    QString ftpPort, ftpDataPort, ftpLogin, ftpPassword;

    bool operator==(const WebServerConfig&) const = default;
};

// Reads the four files; a file that cannot be opened gives its fields the
// values the board uses without it. Never fails.
WebServerConfig LoadWebServerConfig(const QString& projectFolder);

// Why a save failed: the message shown to the user (with the system error
// code), and the code itself.
struct ConfigSaveError {
    QString fileName; // name of the file that could not be written
    int errorCode = 0;
    QString message; // for example "Cannot open config file (13)"
};

// Writes the four files without asking anybody; on failure fills `error`
// (when given) and returns false. Each file is written completely to a
// temporary file beside it and then put in place of the old one, whose
// attributes and permissions it takes over; a failed file leaves the old one
// intact. Files written before the failing one stay written.
bool WriteWebServerConfig(const QString& projectFolder, const WebServerConfig& config,
                          ConfigSaveError* error = nullptr);

// The same, showing a failure in `box` (error icon).
bool SaveWebServerConfig(const QString& projectFolder, const WebServerConfig& config, MessageBox& box);

// The line rule of the reader: found is false for a line without a colon.
struct ConfigLine {
    bool found = false;
    QByteArray key;
    QByteArray value;
};
ConfigLine ParseConfigLine(const QByteArray& line);

// The board's IP address as "config.txt" gives it, read with a tolerant
// rule; empty when there is none.
QString ReadProjectIp(const QString& projectFolder);

} // namespace razo
