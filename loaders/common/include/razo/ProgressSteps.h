#pragma once
// Per cent reporting of a block transfer: a progress call whenever the block
// address has passed another hundredth of the total size.
#include "razo/LoaderReport.h"

namespace razo {

class ProgressSteps {
public:
    explicit ProgressSteps(long total) : m_total(total), m_step(total / 100 > 0 ? total / 100 : 1) {}

    // After a block at address that succeeded without a stop answer; returns
    // the stop answer of the progress call (false when none was made).
    bool blockDone(long address)
    {
        if (!LoaderReport::hasCallback() || address <= m_threshold || m_total <= 0)
            return false;
        m_threshold += m_step;
        return LoaderReport::progress(clampPercent(address * 100 / m_total));
    }

    static int clampPercent(long percent) { return percent < 1 ? 1 : percent > 99 ? 99 : static_cast<int>(percent); }

private:
    long m_total;
    long m_step;
    long m_threshold = 0;
};

} // namespace razo
