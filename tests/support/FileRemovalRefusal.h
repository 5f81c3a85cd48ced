#pragma once

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>

// From this call on, the calling thread (and the threads it starts) removes
// no file or folder: every unlink and rmdir fails with EROFS, as on a disk
// that went read-only after the last write. The other threads go on as
// before. It cannot be lifted, so it suits only a child process that ends
// after its check (a death test's). Answers false when the system refuses
// the filter.
inline bool refuseFileRemovalsForGood()
{
#if defined(__x86_64__)
    constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
    constexpr unsigned kArch = 0;
#endif
    if (kArch == 0)
        return false;
    constexpr unsigned kRefuse = SECCOMP_RET_ERRNO | (EROFS & SECCOMP_RET_DATA);
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#ifdef __NR_unlink
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unlink, 3, 0),
#endif
#ifdef __NR_rmdir
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rmdir, 2, 0),
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unlinkat, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, kRefuse),
    };
    sock_fprog filter { static_cast<unsigned short>(sizeof(program) / sizeof(program[0])), program };
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}
