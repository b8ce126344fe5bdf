// Preloaded into gfxidgen by its command tests: rename() stops the process
// (SIGSTOP) first, so that a test can send a signal at the one moment a
// complete temporary exists beside the output, and watch what is left.
#include <dlfcn.h>
#include <signal.h>

#include <cstdio>

extern "C" int rename(const char* from, const char* to)
{
    using Rename = int (*)(const char*, const char*);
    static const Rename real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    ::raise(SIGSTOP);
    return real(from, to);
}
