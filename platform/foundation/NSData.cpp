/*
 * Reads and writes whole files through POSIX descriptors, answering failure with an empty optional
 * or false and, when the caller passed one, a filled NSError. The Data variants only convert to
 * and from the string ones, so there is one read loop and one write routine. An atomic write works
 * on a temporary file beside the target and renames it into place only after writing, flushing and
 * closing have succeeded.
 */
#include "platform/foundation/NSData.h"

#include "platform/foundation/NSError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void setPosixError(NSError* error, const std::string& what, const std::string& path)
{
    // Copied first, because building the message below may itself change errno.
    int code = errno;
    NSError::set(error, NSPOSIXErrorDomain, code, what + " " + path + ": " + std::strerror(code));
    // The system's own words, for a message that names the file otherwise.
    if (error)
        error->localizedFailureReason = std::strerror(code);
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write() may accept only part of the buffer: if 4096 of 10000 bytes are taken, the view
        // shrinks to the other 5904 and the loop goes on.
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace

std::optional<std::string> stringWithContentsOfFile(const std::string& path, NSError* error)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setPosixError(error, "cannot open", path);
        return std::nullopt;
    }
    struct stat info {};
    // Opening a folder read-only succeeds, so it has to be caught here. No call has failed at this
    // point, so errno is set by hand, after the close that could overwrite it.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        setPosixError(error, "cannot read", path);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            // Reported before the close, which could replace errno.
            setPosixError(error, "cannot read", path);
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return bytes;
}

std::optional<Data> dataWithContentsOfFile(const std::string& path, NSError* error)
{
    auto bytes = stringWithContentsOfFile(path, error);
    if (!bytes)
        return std::nullopt;
    return Data(bytes->begin(), bytes->end());
}

bool writeToFile(std::string_view bytes, const std::string& path, bool atomically, NSError* error)
{
    if (!atomically) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            setPosixError(error, "cannot write", path);
            return false;
        }
        bool ok = writeAll(fd, bytes);
        if (!ok)
            setPosixError(error, "cannot write", path);
        // Closing can report a write error that was held back until now. The test of ok keeps an
        // earlier error from being overwritten.
        if (::close(fd) != 0 && ok) {
            setPosixError(error, "cannot write", path);
            ok = false;
        }
        return ok;
    }
    // The same folder means the same file system, which rename() needs.
    std::string pattern = path + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp writes the chosen name over the X's, hence the writable, null-terminated copy. It
    // creates the file for its owner only, so the mode is widened next.
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        setPosixError(error, "cannot write", path);
        return false;
    }
    ::fchmod(fd, 0644);
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok)
        setPosixError(error, "cannot write", path);
    if (::close(fd) != 0 && ok) {
        setPosixError(error, "cannot write", path);
        ok = false;
    }
    if (ok && ::rename(name.data(), path.c_str()) != 0) {
        setPosixError(error, "cannot replace", path);
        ok = false;
    }
    if (!ok)
        ::unlink(name.data());
    return ok;
}

bool writeToFile(const Data& bytes, const std::string& path, bool atomically, NSError* error)
{
    return writeToFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path, atomically, error);
}
