#pragma once
// The folder of the program's executable, found from /proc/self/exe (never
// from the working directory). Programs, our shared libraries and the data
// the program expects beside itself live there.
#include <QString>

namespace razo {

QString programFolder();

} // namespace razo
