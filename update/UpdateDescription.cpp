/*
 * Parses the description file into a version, an installer URL and an optional SHA-256 digest, and
 * compares version strings. parseUpdateDescription cuts the text at the first NUL, splits off the
 * first two lines and passes the rest to parseDigestLine. The output description is written only
 * on success, so a failed parse leaves it unchanged. isNewerVersion orders versions as
 * case-insensitive text.
 */
#include "update/UpdateDescription.h"

#include <algorithm>
#include <cctype>

namespace razo {

namespace {

constexpr char kDigestPrefix[] = "sha256:";
constexpr int kDigestHexLength = 64;

// Also true for empty text; the caller checks the length first.
bool isHexDigits(const QByteArray& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// Line 3 up to its line feed or the end of the text.
DescriptionParse parseDigestLine(const QByteArray& text, qsizetype start, QByteArray& sha256)
{
    qsizetype end = text.indexOf('\n', start);
    if (end < 0)
        end = text.size();
    const QByteArray line = text.mid(start, end - start).trimmed();
    // The prefix is matched ignoring case, so "SHA256:" is accepted too. A missing third line
    // gives an empty line here, which counts as no digest and leaves sha256 empty.
    if (!line.toLower().startsWith(kDigestPrefix))
        return DescriptionParse::Ok; // any other third line is ignored, as before
    // sizeof counts the terminating NUL, so subtracting 1 skips exactly the 7 prefix characters.
    const QByteArray hex = line.mid(int(sizeof kDigestPrefix) - 1).trimmed();
    // A digest of any length other than 64 hex characters (256 bits) fails the whole parse instead
    // of being ignored.
    if (hex.size() != kDigestHexLength || !isHexDigits(hex))
        return DescriptionParse::BadDigest;
    sha256 = hex.toLower();
    return DescriptionParse::Ok;
}

} // namespace

DescriptionParse parseUpdateDescription(const QByteArray& text, UpdateDescription& description)
{
    // Reading stops at the first NUL, as with the zeroed read buffer.
    const QByteArray data = text.left(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0'));
    const qsizetype first = data.indexOf('\n');
    if (first < 0)
        return DescriptionParse::MissingLineFeed;
    const qsizetype second = data.indexOf('\n', first + 1);
    if (second < 0)
        return DescriptionParse::MissingLineFeed;
    UpdateDescription parsed;
    // Example: "4.01\r\n" puts the first line feed at 5, so left(4) gives "4.01"; with a bare
    // "4.01\n" it is at 4 and gives "4.0". max keeps an empty first line from giving a negative
    // length.
    parsed.version = data.left(std::max<qsizetype>(first - 1, 0));
    parsed.downloadUrl = data.mid(first + 1, std::max<qsizetype>(second - first - 2, 0));
    const DescriptionParse digest = parseDigestLine(data, second + 1, parsed.sha256);
    if (digest != DescriptionParse::Ok)
        return digest;
    description = parsed;
    return DescriptionParse::Ok;
}

bool isNewerVersion(const QByteArray& remote, const QByteArray& own)
{
    const qsizetype common = std::min(remote.size(), own.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int r = std::tolower(static_cast<unsigned char>(remote.at(i)));
        const int o = std::tolower(static_cast<unsigned char>(own.at(i)));
        if (r != o)
            return r > o;
    }
    // When all shared characters are equal, the longer string wins: "3.04.08" is newer than
    // "3.04", and equal strings are not newer.
    return remote.size() > own.size();
}

} // namespace razo
