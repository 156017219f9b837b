#pragma once
// An export's view of the callback: texts, the initial notification and per
// cent values through the library's current callback. Each call returns the
// stop answer it got; the answer is also kept once any call has given it.
#include "razo/LoaderReport.h"

namespace razo {

class Reporter {
public:
    // printf-style text message, cut at 511 characters.
    bool say(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool initial() { return note(LoaderReport::initial()); }
    bool progress(int percent) { return note(LoaderReport::progress(percent)); }
    // Records the stop answer of a callback call made elsewhere.
    bool note(bool stop)
    {
        m_stop = m_stop || stop;
        return stop;
    }

    bool stopAsked() const { return m_stop; }
    static bool hasCallback() { return LoaderReport::hasCallback(); }

private:
    bool m_stop = false;
};

} // namespace razo
