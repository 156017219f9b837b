#pragma once
// Name rules of the project commands: project names, new file names, web
// pages, and the trailing separator of folders the user types or picks.
#include <QString>
#include <QStringList>

namespace razo {

namespace ProjectNames {

// Not empty, none of the reserved device names (any case) and none of the
// characters " \ / : | * ? < >.
bool isValidProjectName(const QString& name);

struct NewFileType {
    QString entry;     // text of the "File Type:" list
    QString extension; // appended without the dot
};

// "Text File", "ASP File", "HTML File", in list order.
const QList<NewFileType>& newFileTypes();

// The name a new file of the given type gets: the name as entered when its
// last dot-separated part equals the extension exactly (case-sensitive),
// otherwise the name with "." and the extension appended.
QString newFileName(const QString& entered, int typeIndex);

// A web page: the text after the last dot is "htm" or "asp", or begins
// with "html" (any case).
bool isWebPage(const QString& fileName);

// One trailing backslash or slash dropped (as typed in a destination box).
QString dropOneTrailingSeparator(const QString& path);

// A folder as the project keeps it: without trailing separators, except the
// file-system root, which stays "/".
QString normalizedFolder(const QString& path);

// folder + "/" + name, without doubling the separator of the root.
QString childPath(const QString& folder, const QString& name);

} // namespace ProjectNames

} // namespace razo
