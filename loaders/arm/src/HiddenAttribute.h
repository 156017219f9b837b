#pragma once

namespace razo::varnik {

// Whether the file carries the DOS hidden attribute, kept on Linux in the
// extended attribute "user.DOSATTRIB" as hexadecimal text ("0x2").
bool hasHiddenAttribute(const char* path);

} // namespace razo::varnik
