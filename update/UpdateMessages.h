#pragma once
// What the update agent says to the user.
#include <QString>

namespace razo {

QString updateOfferText();
QString downloadFailedText();
QString installQuestionText(const QString& folder);
// The download could not be verified; nothing is started.
QString unverifiedDownloadText(const QString& path);
QString cannotRunInstallerText(const QString& systemText);

} // namespace razo
