#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// A board memory (flash, disk) kept in a file, so that every change is on
// disk at once and tests and tools (mtools, cmp) can look at it.
class ImageFile {
public:
    ImageFile() = default;
    ImageFile(const ImageFile &) = delete;
    ImageFile &operator=(const ImageFile &) = delete;
    ~ImageFile();

    // Opens path, or an anonymous memory file when path is empty. A missing
    // file is created. size 0 keeps an existing file's size; otherwise a
    // shorter file is padded with fill to size bytes and a longer one refused.
    bool open(const std::string &path, std::size_t size, uint8_t fill, std::string &error);

    std::size_t size() const { return m_size; }
    // A path other programs can open, also for the anonymous file.
    const std::string &path() const { return m_path; }

    bool read(std::size_t offset, std::span<uint8_t> out) const;
    bool write(std::size_t offset, std::span<const uint8_t> bytes);
    bool fill(uint8_t value);
    void sync();

private:
    bool resize(std::size_t size, uint8_t fill);

    int m_fd = -1;
    std::size_t m_size = 0;
    std::string m_path;
};
