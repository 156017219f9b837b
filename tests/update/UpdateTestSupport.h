/*
 * Builds text and options for the update tests. describe writes a CRLF-separated description that
 * can carry a digest produced by sha256Of. agentOptions pins the agent's own version and answers
 * any connectivity check with true.
 */
#pragma once
// Description files and agent options for the update tests.
#include "update/UpdateAgent.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

inline QByteArray describe(const QByteArray& version, const QString& url, const QByteArray& sha256 = {})
{
    // The version line comes first, then the URL line. A "sha256:" line is added only for a
    // non-empty digest, so describe("1.0", "u") yields "1.0\r\nu\r\n".
    QByteArray text = version + "\r\n" + url.toUtf8() + "\r\n";
    if (!sha256.isEmpty())
        text += "sha256:" + sha256 + "\r\n";
    return text;
}

inline QByteArray sha256Of(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

inline razo::UpdateAgentOptions agentOptions(const QString& url, const QString& caFile = {})
{
    razo::UpdateAgentOptions options;
    options.url = url;
    options.caFile = caFile;
    options.ownVersion = "3.04.08";
    options.isConnected = [](const QString&) { return true; };
    return options;
}
