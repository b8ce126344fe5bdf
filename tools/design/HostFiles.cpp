// The parts of HostFiles.h that are the same on every host.
#include "HostFiles.h"

#include <cctype>
#include <chrono>
#include <random>

namespace gfxidgen::host
{

const char* describeFileKind(EFileKind kind)
{
    switch (kind)
    {
    case EFileKind::eRegular:
        return "a regular file";
    case EFileKind::eDirectory:
        return "a directory";
    case EFileKind::eFifo:
#ifdef _WIN32
        return "a pipe";
#else
        return "a FIFO";
#endif
    case EFileKind::eCharDevice:
        return "a character device";
    case EFileKind::eBlockDevice:
        return "a block device";
    case EFileKind::eSocket:
        return "a socket";
    case EFileKind::eOther:
        break;
    }
    return "not a regular file";
}

bool isSameFile(const std::string& a, const std::string& b)
{
    FileStatus first;
    FileStatus second;
    ErrorCode ignored = 0;
    return statPath(a, first, ignored) && statPath(b, second, ignored) && first.id == second.id;
}

bool isTemporaryName(const std::string& name)
{
    static const char prefix[] = ".gfxidgen-";
    if (name.size() != sizeof(prefix) - 1 + 6 || name.compare(0, sizeof(prefix) - 1, prefix) != 0)
    {
        return false;
    }
    for (std::size_t i = sizeof(prefix) - 1; i < name.size(); ++i)
    {
        if (std::isalnum(static_cast<unsigned char>(name[i])) == 0)
        {
            return false;
        }
    }
    return true;
}

std::string temporaryName(const std::string& directory)
{
    // Only unlikely to meet another run's name: creating the file (or
    // naming it) refuses a name that exists, and the caller takes another.
    static const char s_letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Seeded from the clock and where the stack lies (which address-space
    // randomisation moves for each process); a random device may throw.
    static std::mt19937_64 s_random{
        static_cast<std::uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&directory))};
    std::uniform_int_distribution<std::size_t> letter(0, sizeof(s_letters) - 2);
    std::string name = directory + "/.gfxidgen-";
    for (int i = 0; i < 6; ++i)
    {
        name += s_letters[letter(s_random)];
    }
    return name;
}

} // namespace gfxidgen::host
