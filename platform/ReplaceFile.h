#pragma once
// Writing a file completely or not at all: the data goes to a temporary
// file in the same folder, every write, the flush and the close are checked,
// and only then is it renamed over the old file, taking over the old file's
// permissions, owner and DOS attributes (a hidden file stays hidden). A
// failure leaves the old file as it was and no temporary file behind.
#include <QByteArray>
#include <QString>

#include <system_error>

namespace razo {

// An existing read-only file fails with EACCES, also for root, and a folder
// with EISDIR. A symbolic link is followed: its target is replaced.
std::error_code replaceFile(const QString& path, const QByteArray& data);

} // namespace razo
