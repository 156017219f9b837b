/*
 * Builds the exact bytes of each of the four configuration files from a WebServerConfig, one
 * function per file. Each file has fixed comment lines and one KEY:value line per field. Text
 * values go through bytesFromText, so they come back unchanged when read. Switches become YES or
 * NO, and the parity becomes its word, or nothing when it is unchosen. Values are inserted as they
 * stand, while the reader takes a value only up to the first blank or '#'.
 */
#include "config/ConfigFileLayout.h"

#include "config/ConfigFields.h"
#include "platform/ByteText.h"

namespace razo {

namespace {

// Values read from a file come back as the bytes they were read from.
QByteArray bytes(const QString& value) { return razo::bytesFromText(value); }

QByteArray yesNo(bool on) { return on ? QByteArray("YES") : QByteArray("NO"); }

} // namespace

QByteArray configFtpFileText(const WebServerConfig& c)
{
    return QByteArray("#EXTRA FTP CONFIGURATION FILE OF WEB SERVER\n") + "FTP_PORT:" + bytes(c.ftpPort) +
           " # FTP LISTEN PORT\n" + "FTP_DATAPORT:" + bytes(c.ftpDataPort) +
           " # FTP DATA PORT. IT USES ONLY IN PASSIVE MODE\n" + "FTP_LOGIN:" + bytes(c.ftpLogin) +
           " # ACCOUNT NAME FOR FTP USER\n" + "FTP_PASSWORD:" + bytes(c.ftpPassword) +
           " # ACCOUNT PASSWORD FOR FTP USER\n";
}

QByteArray config1FileText(const WebServerConfig& c)
{
    return QByteArray("#EXTRA CONFIGURATION FILE OF WEB SERVER\n") + "#TCP/IP LISTEN PORT\n" + "PORT:" + bytes(c.port) +
           " # HTTP LISTEN PORT\n" + "GATE:" + bytes(c.gate) + " # GATE IP\n" + "NETMASK:" + bytes(c.netmask) +
           " # NETMASK\n";
}

QByteArray configFileText(const WebServerConfig& c)
{
    // Key and value are joined by a bare colon, and a tab or blank then separates the trailing
    // comment. The file ends on the I2CSLAVERCV comment without a final line feed.
    return QByteArray("#CONFIGURATION FILE OF WEB SERVER\n") + "#TCP/IP\n" + "IP:" + bytes(c.ip) + "\t# IP ADDRESS\n" +
           "SLIDE:" + bytes(c.slide) + " \t# Window size\n" + "ACTIVITY:" + bytes(c.activity) +
           "\t# TCP activity in seconds\n" + "TIMER:" + bytes(c.timer) + "\t\t# Time for ACK in seconds\n" +
           "RETRIES:" + bytes(c.retries) + "\t# Re-transmisson tries\n" + "#RS-232\n" + "BAUD:" + bytes(c.baud) +
           "\t# BAUD RATE\n" + "PARITY:" + bytes(parityText(c.parity)) + "\t# NONE,EVEN,ODD\n" + "# PERIPHERALS\n" +
           "LCD:" + yesNo(c.lcd) + "\t\t# Initialize 4-bit LCD\n" + "KEY4X4:" + yesNo(c.key4x4) +
           "\t# Enable 4x4 keypad\n" + "# HTTP\n" + "INDEX:" + bytes(c.index) + " # HOME PAGE\n" +
           "NOTFOUND:" + bytes(c.notFound) + "\t# A REQUESTED PAGE IS NOT FOUND ON THE SERVER\n" + "#\n" +
           "DEBUG:" + yesNo(c.debug) + "\t# Enable Debug Messages\n" + "#\n" + "I2CSLAVERCV:" + yesNo(c.i2cSlaveRcv) +
           "\t# Enable/Disable I2C slave receiver";
}

QByteArray passwordFileText(const WebServerConfig& c)
{
    // No line feed follows the password, so the file ends on the value itself.
    return QByteArray("USER:") + bytes(c.user) + "\nPASSWORD:" + bytes(c.password);
}

} // namespace razo
