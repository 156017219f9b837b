#include "platform/ByteText.h"

#include <QStringDecoder>

namespace razo {

namespace {

constexpr char16_t kByteBase = 0xDC00; // stand-ins are U+DC80 .. U+DCFF

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at data[0], or 0. Overlong forms,
// surrogates and values above U+10FFFF are not valid.
int sequenceLength(const unsigned char* data, qsizetype left)
{
    const unsigned char lead = data[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (left < length || data[1] < low || data[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(data[i]))
            return 0;
    }
    return length;
}

// Valid UTF-8 as characters. A byte order mark stays a character: it is a
// byte of the file like any other (QString::fromUtf8 would drop it).
QString decodeRun(const char* data, qsizetype size)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(data, size));
}

} // namespace

QString textFromBytes(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    QString text;
    qsizetype runStart = 0; // start of the valid UTF-8 not yet decoded
    qsizetype i = 0;
    while (i < size) {
        const int length = sequenceLength(data + i, size - i);
        if (length > 0) {
            i += length;
            continue;
        }
        text += decodeRun(bytes.constData() + runStart, i - runStart);
        text += QChar(char16_t(kByteBase + data[i]));
        runStart = ++i;
    }
    text += decodeRun(bytes.constData() + runStart, size - runStart);
    return text;
}

QByteArray bytesFromText(const QString& text)
{
    QByteArray bytes;
    qsizetype runStart = 0; // start of the characters not yet encoded
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i; // a proper pair, encoded with its run
            continue;
        }
        if (c < kByteBase + 0x80 || c > kByteBase + 0xFF)
            continue;
        bytes += QStringView(text).mid(runStart, i - runStart).toUtf8();
        bytes += char(c - kByteBase);
        runStart = i + 1;
    }
    bytes += QStringView(text).mid(runStart).toUtf8();
    return bytes;
}

} // namespace razo
