#pragma once
// Whether the computer is connected for a transfer to a URL: a network
// interface other than loopback is up, or the URL's host is this machine.
#include <QString>

namespace razo {

bool hasNetworkInterfaceUp();
// localhost, 127.0.0.0/8 and ::1.
bool isLocalHost(const QString& url);
bool isConnectedFor(const QString& url);

} // namespace razo
