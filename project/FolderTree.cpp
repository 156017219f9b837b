/*
 * Copies single files and whole folder trees with POSIX calls, creates folder paths and deletes
 * trees. copyFileNoOverwrite opens the source, refuses anything but a regular file and creates the
 * target exclusively. It streams the bytes through copyContent, then carries over attributes, mode
 * and times. copyTree walks a folder with readdir, sends each file to copyFileNoOverwrite and each
 * sub-folder back into itself one level deeper. The Fd wrapper closes descriptors on every return
 * path, and lastError turns errno into std::error_code right after the failing call, before
 * anything else can change it.
 */
#include "project/FolderTree.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace razo {

namespace {

// Guards against symbolic-link loops inside a copied tree.
constexpr int maxTreeDepth = 64;

std::error_code lastError() { return {errno, std::generic_category()}; }

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

// Owns one descriptor; a negative value means none, so a failed open can still be wrapped and
// destroyed.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closes now so that a failing close (deferred write errors) is seen.
    int close()
    {
        int rc = ::close(m_fd);
        // Marked closed so the destructor does not close the same number a second time.
        m_fd = -1;
        return rc;
    }

private:
    int m_fd;
};

std::error_code copyContent(int in, int out)
{
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        // Reading zero bytes means end of file, the only successful way out of the loop.
        if (got == 0)
            return {};
        // write may take fewer bytes than asked; the inner loop resends the rest until the whole
        // chunk that was read is out.
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(out, buffer.data() + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return lastError();
            }
            done += put;
        }
    }
}

// Extended attributes in the user namespace; a file system without them
// simply has none to carry.
void copyUserAttributes(int in, int out)
{
    // Asked with a zero size, flistxattr returns how many bytes the NUL-separated name list needs;
    // 0 or an error ends the copy here.
    ssize_t length = ::flistxattr(in, nullptr, 0);
    if (length <= 0)
        return;
    // The extra zero byte is never handed to the second call, so the last name stays terminated
    // even if the list grew in between.
    std::vector<char> names(size_t(length) + 1, '\0');
    length = ::flistxattr(in, names.data(), names.size() - 1);
    for (ssize_t pos = 0; length > 0 && pos < length;) {
        const char* name = names.data() + pos;
        pos += ssize_t(strlen(name)) + 1;
        if (strncmp(name, "user.", 5) != 0)
            continue;
        char value[4096];
        // A value that does not fit the 4096-byte buffer makes fgetxattr fail, and that attribute
        // is skipped; failures of fsetxattr are not reported either.
        ssize_t size = ::fgetxattr(in, name, value, sizeof value);
        if (size >= 0)
            ::fsetxattr(out, name, value, size_t(size), 0);
    }
}

bool copyTree(const QString& source, const QString& target, std::error_code& error, int depth)
{
    if (depth > maxTreeDepth) {
        error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        return false;
    }
    // An existing folder is accepted, but not an existing file of that name: EEXIST is forgiven
    // only when the path is a folder.
    if (::mkdir(nativePath(target).constData(), 0777) != 0 && !(errno == EEXIST && QFileInfo(target).isDir())) {
        error = lastError();
        return false;
    }
    DIR* dir = ::opendir(nativePath(source).constData());
    if (!dir) {
        error = lastError();
        return false;
    }
    bool ok = true;
    while (ok) {
        errno = 0;
        dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        const QString from = source + QLatin1Char('/') + name;
        const QString to = target + QLatin1Char('/') + name;
        struct stat st {};
        // stat follows links, so a linked folder is copied as a folder; the depth limit ends a
        // loop of such links.
        if (::stat(nativePath(from).constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            ok = copyTree(from, to, error, depth + 1);
        } else {
            // A file already present in the target fails with EEXIST and stops the walk.
            error = copyFileNoOverwrite(from, to);
            ok = !error;
        }
    }
    ::closedir(dir);
    return ok;
}

} // namespace

std::error_code copyFileNoOverwrite(const QString& source, const QString& target)
{
    // Not blocking: opening a named pipe for reading would wait for a writer.
    Fd in(::open(nativePath(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (in.get() < 0)
        return lastError();
    struct stat st {};
    if (::fstat(in.get(), &st) != 0)
        return lastError();
    if (S_ISDIR(st.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
    // Pipes, sockets and devices have no content to copy onto a disk.
    if (!S_ISREG(st.st_mode))
        return std::make_error_code(std::errc::invalid_argument);

    const QByteArray to = nativePath(target);
    // O_EXCL makes creation fail with EEXIST when the target exists, even as a dangling link; mode
    // 0600 applies until fchmod sets the source's bits after the copy.
    Fd out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0)
        return lastError();

    std::error_code error = copyContent(in.get(), out.get());
    if (!error) {
        // Attributes, mode and times are set only after a complete copy, and their own failures
        // are not reported.
        copyUserAttributes(in.get(), out.get());
        ::fchmod(out.get(), st.st_mode & 07777);
        // futimens comes after all writes, so the writes cannot overwrite the copied last-write
        // time.
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out.get(), times);
    }
    // The close result is checked because some file systems report write errors only then; an
    // earlier copy error takes precedence over it.
    if (out.close() != 0 && !error)
        error = lastError();
    if (error)
        ::unlink(to.constData());
    return error;
}

bool CopyFolderTree(const QString& source, const QString& target, std::error_code* error)
{
    std::error_code local;
    const bool ok = copyTree(source, target, local, 0);
    if (error)
        *error = local;
    return ok;
}

CreateFolderResult createFolderPath(const QString& path)
{
    if (path.isEmpty())
        return CreateFolderResult::EmptyPath;
    if (QFileInfo(path).isDir())
        return CreateFolderResult::Exists;
    QString whole = path;
    if (whole.endsWith(QLatin1Char('/')))
        whole.chop(1);
    // Every prefix ending before a separator, then the whole path, in order;
    // existing ones are left as they are.
    QStringList prefixes;
    // For "/home/u/p" the prefixes are "", "/home", "/home/u" and then "/home/u/p"; the empty one
    // is skipped, and each mkdir result is ignored because only the final folder check decides.
    for (qsizetype i = whole.indexOf(QLatin1Char('/')); i >= 0; i = whole.indexOf(QLatin1Char('/'), i + 1))
        prefixes << whole.left(i);
    prefixes << whole;
    for (const QString& prefix : prefixes)
        if (!prefix.isEmpty())
            ::mkdir(nativePath(prefix).constData(), 0777);
    return QFileInfo(path).isDir() ? CreateFolderResult::Exists : CreateFolderResult::Failed;
}

void deleteFolderTree(const QString& path)
{
    const QByteArray native = nativePath(path);
    struct stat self {};
    // lstat, not stat: a link to a folder counts as a non-folder here and only the link itself is
    // unlinked.
    if (::lstat(native.constData(), &self) != 0)
        return;
    if (!S_ISDIR(self.st_mode)) {
        ::unlink(native.constData());
        return;
    }
    DIR* dir = ::opendir(native.constData());
    if (dir) {
        while (dirent* entry = ::readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (name == QLatin1String(".") || name == QLatin1String(".."))
                continue;
            const QString child = path + QLatin1Char('/') + name;
            struct stat st {};
            if (::lstat(nativePath(child).constData(), &st) == 0 && S_ISDIR(st.st_mode))
                deleteFolderTree(child);
            else
                ::unlink(nativePath(child).constData());
        }
        ::closedir(dir);
    }
    ::rmdir(native.constData());
}

} // namespace razo
