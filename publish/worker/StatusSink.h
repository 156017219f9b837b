#pragma once
// Receives the status lines of a long operation (the progress dialog shows
// them and the activity log keeps them).
#include <QString>

#include <functional>

namespace razo {

using StatusSink = std::function<void(const QString&)>;

} // namespace razo
