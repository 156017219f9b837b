#pragma once
// A download's view of the callback: texts through the library's current
// callback, and the stop answer kept once any call has given it.
#include "razo/LoaderReport.h"

namespace tessel {

class Reporter {
public:
    // printf-style text message, cut at 511 characters.
    void say(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void initial() { note(razo::LoaderReport::initial()); }
    // Records the stop answer of a callback call made elsewhere.
    void note(bool stop) { m_stop = m_stop || stop; }

    bool stopAsked() const { return m_stop; }

private:
    bool m_stop = false;
};

} // namespace tessel
