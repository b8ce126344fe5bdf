// Preloaded into gfxidgen by its command tests, to place an event at the one
// moment that matters, deterministically. Each hook acts only when its
// variable is set:
//   GFXIDGEN_HOOK_STOP_AT=rename|linkat  stop the process (SIGSTOP) right before
//       that call: before the rename, a complete temporary exists beside the
//       output; before the linkat, an unnamed one is being given a name;
//   GFXIDGEN_HOOK_NO_TMPFILE=1  refuse O_TMPFILE, as a file system without it
//       does, so that the named temporary is used;
//   GFXIDGEN_HOOK_SWAP=NAME  (GFXIDGEN_HOOK_SWAP_KIND=file|link) on the first
//       renameat or unlinkat of NAME, move what has that name to NAME.moved
//       and put another file (or a symbolic link to run1.txt) under NAME:
//       another user swapping names between a check and a removal;
//   GFXIDGEN_HOOK_FIFO=1  report on stderr every open of a FIFO for reading
//       or writing (which would release a writer or reader waiting on it).
// The hooks define the calls by their plain names, whatever the build's
// file offset size.
#undef _FILE_OFFSET_BITS
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

template <typename Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool is(const char* variable, const char* value)
{
    const char* set = std::getenv(variable);
    return set != nullptr && std::strcmp(set, value) == 0;
}

void stopBefore(const char* call)
{
    if (is("GFXIDGEN_HOOK_STOP_AT", call))
    {
        ::raise(SIGSTOP);
    }
}

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

void swapBefore(int dirFd, const char* path)
{
    static bool s_swapped = false;
    const char* name = std::getenv("GFXIDGEN_HOOK_SWAP");
    if (s_swapped || name == nullptr || std::strcmp(baseName(path), name) != 0)
    {
        return;
    }
    s_swapped = true;
    using Renameat = int (*)(int, const char*, int, const char*);
    const std::string moved = std::string(path) + ".moved";
    real<Renameat>("renameat")(dirFd, path, dirFd, moved.c_str());
    if (is("GFXIDGEN_HOOK_SWAP_KIND", "link"))
    {
        ::symlinkat("run1.txt", dirFd, path);
        return;
    }
    using Openat = int (*)(int, const char*, int, ...);
    const int fd = real<Openat>("openat")(dirFd, path, O_WRONLY | O_CREAT | O_EXCL, 0644);
    static const char s_text[] = "swapped in\n";
    if (fd >= 0 && ::write(fd, s_text, sizeof(s_text) - 1) >= 0)
    {
        ::close(fd);
    }
}

void reportFifo(int dirFd, const char* path, int flags)
{
#ifdef O_PATH
    if ((flags & O_PATH) != 0)
    {
        return;
    }
#endif
    struct stat status = {};
    if (std::getenv("GFXIDGEN_HOOK_FIFO") != nullptr &&
        ::fstatat(dirFd, path, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISFIFO(status.st_mode))
    {
        std::fprintf(stderr, "hook: opened the FIFO %s\n", path);
    }
}

int modeOf(int flags, std::va_list arguments)
{
    const bool hasMode = (flags & O_CREAT) != 0
#ifdef O_TMPFILE
                         || (flags & O_TMPFILE) == O_TMPFILE
#endif
        ;
    return hasMode ? va_arg(arguments, int) : 0;
}

bool refuseTmpfile(int flags)
{
#ifdef O_TMPFILE
    if ((flags & O_TMPFILE) == O_TMPFILE && is("GFXIDGEN_HOOK_NO_TMPFILE", "1"))
    {
        errno = EOPNOTSUPP;
        return true;
    }
#endif
    return false;
}

} // namespace

extern "C"
{

    int rename(const char* from, const char* to)
    {
        stopBefore("rename");
        using Rename = int (*)(const char*, const char*);
        return real<Rename>("rename")(from, to);
    }

    int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
    {
        stopBefore("linkat");
        using Linkat = int (*)(int, const char*, int, const char*, int);
        return real<Linkat>("linkat")(fromDir, from, toDir, to, flags);
    }

    int renameat(int fromDir, const char* from, int toDir, const char* to)
    {
        swapBefore(fromDir, from);
        using Renameat = int (*)(int, const char*, int, const char*);
        return real<Renameat>("renameat")(fromDir, from, toDir, to);
    }

    int unlinkat(int dir, const char* path, int flags)
    {
        swapBefore(dir, path);
        using Unlinkat = int (*)(int, const char*, int);
        return real<Unlinkat>("unlinkat")(dir, path, flags);
    }

#define GFXIDGEN_HOOK_OPEN(name)                                                                   \
    int name(const char* path, int flags, ...)                                                     \
    {                                                                                              \
        std::va_list arguments;                                                                    \
        va_start(arguments, flags);                                                                \
        const int mode = modeOf(flags, arguments);                                                 \
        va_end(arguments);                                                                         \
        if (refuseTmpfile(flags))                                                                  \
            return -1;                                                                             \
        reportFifo(AT_FDCWD, path, flags);                                                         \
        using Open = int (*)(const char*, int, ...);                                               \
        return real<Open>(#name)(path, flags, mode);                                               \
    }
#define GFXIDGEN_HOOK_OPENAT(name)                                                                 \
    int name(int dir, const char* path, int flags, ...)                                            \
    {                                                                                              \
        std::va_list arguments;                                                                    \
        va_start(arguments, flags);                                                                \
        const int mode = modeOf(flags, arguments);                                                 \
        va_end(arguments);                                                                         \
        if (refuseTmpfile(flags))                                                                  \
            return -1;                                                                             \
        reportFifo(dir, path, flags);                                                              \
        using Openat = int (*)(int, const char*, int, ...);                                        \
        return real<Openat>(#name)(dir, path, flags, mode);                                        \
    }

    GFXIDGEN_HOOK_OPEN(open)
    GFXIDGEN_HOOK_OPEN(open64)
    GFXIDGEN_HOOK_OPENAT(openat)
    GFXIDGEN_HOOK_OPENAT(openat64)
}
