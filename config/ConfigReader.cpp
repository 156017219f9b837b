// Reading the configuration files back: LoadWebServerConfig, its line rule
// ParseConfigLine, and the narrower ReadProjectIp.
#include "config/ConfigFields.h"
#include "config/ConfigFileNames.h"
#include "config/WebServerConfig.h"
#include "platform/ByteText.h"
#include "platform/FileNames.h"

#include <QFile>

namespace razo {

namespace {

// The reader takes at most this many bytes as one line; the rest of a
// longer line comes as further lines of their own.
constexpr qsizetype kLinePiece = 255;

// C-locale white space, as the board's reader sees it.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The file's bytes as a text-mode read gives them: "\r\n" becomes "\n".
bool readText(const QString& folder, const char* name, QByteArray& text)
{
    QFile file(razo::knownFilePath(folder, QString::fromLatin1(name)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    text = file.readAll();
    text.replace("\r\n", "\n");
    return true;
}

// Pieces of at most kLinePiece bytes, each ending at a line feed (kept) or
// at the piece limit.
QList<QByteArray> linePieces(const QByteArray& text)
{
    QList<QByteArray> pieces;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        end = std::min(end, start + kLinePiece);
        pieces.append(text.mid(start, end - start));
        start = end;
    }
    return pieces;
}

void setAbsentValues(WebServerConfig& config, const char* file)
{
    for (const ConfigField& field : configFields()) {
        if (qstrcmp(field.file, file) == 0)
            applyReadValue(config, field, QString::fromLatin1(field.absentValue));
    }
}

const ConfigField* fieldOfFile(const QByteArray& key, const char* file)
{
    const ConfigField* field = findConfigField(razo::textFromBytes(key));
    return field && qstrcmp(field->file, file) == 0 ? field : nullptr;
}

void readFile(const QString& folder, const char* file, WebServerConfig& config)
{
    QByteArray text;
    if (!readText(folder, file, text)) {
        setAbsentValues(config, file);
        return;
    }
    for (const QByteArray& piece : linePieces(text)) {
        const ConfigLine line = ParseConfigLine(piece);
        if (!line.found)
            continue;
        if (const ConfigField* field = fieldOfFile(line.key, file))
            applyReadValue(config, *field, razo::textFromBytes(line.value));
    }
}

} // namespace

ConfigLine ParseConfigLine(const QByteArray& text)
{
    ConfigLine result;
    // The line is a C string to the reader: it ends at a NUL byte.
    const qsizetype nul = text.indexOf('\0');
    const QByteArray line = nul < 0 ? text : text.left(nul);
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return result;
    result.found = true;
    result.key = line.left(colon);
    qsizetype end = colon + 1;
    while (end < line.size() && !isBlank(line.at(end)) && line.at(end) != '#')
        ++end;
    result.value = line.mid(colon + 1, end - colon - 1);
    return result;
}

WebServerConfig LoadWebServerConfig(const QString& projectFolder)
{
    WebServerConfig config;
    for (const char* file : {kPasswordFile, kConfigFtpFile, kConfig1File, kConfigFile})
        readFile(projectFolder, file, config);
    return config;
}

QString ReadProjectIp(const QString& projectFolder)
{
    QByteArray text;
    if (!readText(projectFolder, kConfigFile, text))
        return QString();
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        QList<QByteArray> pieces = line.split(':');
        pieces.removeAll(QByteArray());
        if (pieces.size() != 2)
            continue;
        if (pieces.at(0).trimmed().compare("ip", Qt::CaseInsensitive) != 0)
            continue;
        QByteArray value = pieces.at(1);
        const qsizetype hash = value.indexOf('#');
        if (hash >= 0)
            value.truncate(hash);
        return razo::textFromBytes(value.trimmed());
    }
    return QString();
}

} // namespace razo
