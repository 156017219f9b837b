/*
 * Builds and applies the per-file ranges of a multi-file run. split() refills the table and resets
 * the current file to 0, so setCurrentFile must follow before map() scales anything.
 */
#include "publish/worker/ProgressRangeTable.h"

#include "core/ActivityLog.h"

namespace razo {

void ProgressRangeTable::clear()
{
    m_ranges.clear();
    m_current = 0;
}

void ProgressRangeTable::split(int files)
{
    clear();
    if (files <= 1)
        return;
    logGray("UploadThread uploading several files at once.");
    const float step = 100.0f / float(files);
    float low = 0.0f;
    for (int k = 1; k <= files; ++k) {
        const float high = low + step;
        logGray("ID: %d, Low: %d, High: %d", k, int(low), int(high));
        m_ranges[k] = {low, high};
        low = high;
    }
}

int ProgressRangeTable::map(int percent) const
{
    const auto it = m_ranges.find(m_current);
    if (it == m_ranges.end())
        return percent;
    const auto [low, high] = it->second;
    // Example with three files: file 2 owns 33.33 to 66.67, so a loader's 30 maps to int(33.33 +
    // 10.0) = 43.
    return int(low + float(percent) * (high - low) / 100.0f);
}

} // namespace razo
