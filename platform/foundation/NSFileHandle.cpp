/*
 * Owns one write-only descriptor from a successful open until closeFile or the destructor, with
 * fd_ at -1 whenever none is held. A failed write, truncation, sync or close sets failed_ and
 * nothing clears it, so a single check after closeFile covers them all.
 */
#include "platform/foundation/NSFileHandle.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

NSFileHandle::~NSFileHandle()
{
    closeFile();
}

std::shared_ptr<NSFileHandle> NSFileHandle::open(const std::string& path, int flags)
{
    int fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    auto handle = alloc_init<NSFileHandle>();
    handle->fd_ = fd;
    return handle;
}

std::shared_ptr<NSFileHandle> NSFileHandle::fileHandleForWritingAtPath(const std::string& path)
{
    // Without O_CREAT a missing file gives null. Existing content stays and the position is at the
    // start, so appending needs seekToEndOfFile first.
    return open(path, 0);
}

std::shared_ptr<NSFileHandle> NSFileHandle::fileHandleForWritingCreatingAtPath(const std::string& path, bool truncate)
{
    return open(path, O_CREAT | (truncate ? O_TRUNC : 0));
}

uint64_t NSFileHandle::seekToEndOfFile()
{
    if (fd_ < 0)
        return 0;
    off_t end = ::lseek(fd_, 0, SEEK_END);
    return end < 0 ? 0 : static_cast<uint64_t>(end);
}

void NSFileHandle::truncateFileAtOffset(uint64_t offset)
{
    // ftruncate leaves the position alone. Cutting to 100 bytes while at 500 would make the next
    // write leave a gap of zeros, so the position moves too.
    if (fd_ < 0 || ::ftruncate(fd_, static_cast<off_t>(offset)) != 0 || ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
        failed_ = true;
}

void NSFileHandle::writeData(std::string_view bytes)
{
    if (fd_ < 0) {
        failed_ = true;
        return;
    }
    while (!bytes.empty()) {
        ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            failed_ = true;
            return;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

void NSFileHandle::synchronizeFile()
{
    if (fd_ >= 0 && ::fsync(fd_) != 0)
        failed_ = true;
}

void NSFileHandle::closeFile()
{
    if (fd_ < 0)
        return;
    if (::close(fd_) != 0)
        failed_ = true;
    // Cleared even when close fails, so the destructor cannot close a number that has since been
    // given to another file.
    fd_ = -1;
}
