/*
 * Backs a board's memory with a file, or with an anonymous memory file when no path is given, and
 * reads and writes it with positioned I/O. open sizes the file, growing it with a fill byte but
 * refusing to shrink it. read, write and fill check every range against m_size before touching the
 * descriptor.
 */
#include "ImageFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

ImageFile::~ImageFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ImageFile::open(const std::string &path, std::size_t size, uint8_t fill, std::string &error)
{
    if (path.empty()) {
        m_fd = ::memfd_create("tarvisim-image", 0);
        // The /proc name gives the memory file a path like that of a file on disk.
        m_path = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(m_fd);
    } else {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        m_path = path;
    }
    if (m_fd < 0) {
        error = "cannot open '" + path + "': " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        error = "cannot stat '" + path + "': " + std::strerror(errno);
        return false;
    }
    m_size = std::size_t(st.st_size);
    // Cutting a file that is too large could throw away someone's data.
    if (size != 0 && m_size > size) {
        error = "'" + path + "' is " + std::to_string(m_size) + " bytes, more than the " + std::to_string(size) +
                " of this memory";
        return false;
    }
    // A size of 0 keeps whatever size the file already has.
    if (size != 0 && size != m_size && !resize(size, fill)) {
        error = "cannot size '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ImageFile::resize(std::size_t size, uint8_t fill)
{
    std::size_t old = m_size;
    if (::ftruncate(m_fd, off_t(size)) != 0)
        return false;
    // m_size is raised before padding, because write rejects any range beyond m_size.
    m_size = size;
    if (size <= old)
        return true;
    // ftruncate extends the file with zeros, so the new tail is overwritten with the fill byte:
    // growing from 100 to 164 bytes writes 64 fill bytes at offset 100.
    std::vector<uint8_t> pad(size - old, fill);
    return write(old, pad);
}

namespace {

// pread/pwrite until done; they may move fewer bytes than asked.
template <typename Io, typename Byte>
bool transferAll(Io io, int fd, Byte *data, std::size_t size, std::size_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = io(fd, data + done, size - done, off_t(offset + done));
        // An interrupted call is retried; a result of 0 counts as failure, which ends the loop
        // instead of spinning.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

} // namespace

bool ImageFile::read(std::size_t offset, std::span<uint8_t> out) const
{
    // Written this way so that offset plus size cannot overflow.
    if (offset > m_size || out.size() > m_size - offset)
        return false;
    return transferAll(::pread, m_fd, out.data(), out.size(), offset);
}

bool ImageFile::write(std::size_t offset, std::span<const uint8_t> bytes)
{
    if (offset > m_size || bytes.size() > m_size - offset)
        return false;
    return transferAll(::pwrite, m_fd, bytes.data(), bytes.size(), offset);
}

bool ImageFile::fill(uint8_t value)
{
    std::vector<uint8_t> chunk(64 * 1024, value);
    // Works in 64 KiB pieces: a 100000-byte image takes one chunk of 65536 bytes and one of 34464.
    for (std::size_t at = 0; at < m_size; at += chunk.size()) {
        std::size_t n = std::min(chunk.size(), m_size - at);
        if (!write(at, std::span(chunk.data(), n)))
            return false;
    }
    return true;
}

void ImageFile::sync()
{
    if (m_fd >= 0)
        ::fsync(m_fd);
}
