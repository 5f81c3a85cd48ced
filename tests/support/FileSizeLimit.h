#pragma once

#include <csignal>
#include <sys/resource.h>

// While one lives, no file of this process grows past `bytes`: a write beyond
// fails with EFBIG, as a full disk fails one with ENOSPC. It lowers the
// process's own file-size limit, which needs no privilege and binds root too
// (a read-only folder does not), and ignores SIGXFSZ so the write fails
// instead of the signal ending the process. Every thread's files are bound:
// keep it around the writes under test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_ {};
    void (*previousHandler_)(int) { SIG_DFL };
};
