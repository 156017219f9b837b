#pragma once
// Maps a loader's per cent onto one file's share of a multi-file run: file
// number k (1, 2, ...) owns the range [low, high) of the whole bar. An empty
// table passes the loader's per cent through unchanged. Used by the worker
// thread only.
#include <map>

namespace razo {

class ProgressRangeTable {
public:
    void clear();
    bool isEmpty() const { return m_ranges.empty(); }
    // Splits 0..100 into `files` equal ranges (single precision, as the bar
    // has always been computed); logs each range. One file: no ranges.
    void split(int files);

    int currentFile() const { return m_current; }
    void setCurrentFile(int file) { m_current = file; }

    // low + percent * (high - low) / 100 for the current file, truncated;
    // `percent` itself when the table is empty or the file has no range.
    int map(int percent) const;

private:
    std::map<int, std::pair<float, float>> m_ranges;
    int m_current = 0;
};

} // namespace razo
