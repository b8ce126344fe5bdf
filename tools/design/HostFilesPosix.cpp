// HostFiles.h on a POSIX host, with Linux's unnamed temporaries where the
// kernel and file system have them.
#include "HostFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace gfxidgen::host
{

namespace
{

EFileKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return EFileKind::eRegular;
    if (S_ISDIR(mode))
        return EFileKind::eDirectory;
    if (S_ISFIFO(mode))
        return EFileKind::eFifo;
    if (S_ISCHR(mode))
        return EFileKind::eCharDevice;
    if (S_ISBLK(mode))
        return EFileKind::eBlockDevice;
    if (S_ISSOCK(mode))
        return EFileKind::eSocket;
    return EFileKind::eOther;
}

FileId idOf(const struct stat& status)
{
    FileId id;
    id.device = static_cast<std::uint64_t>(status.st_dev);
    id.inode = static_cast<std::uint64_t>(status.st_ino);
    return id;
}

bool writeAll(int fd, const std::string& contents)
{
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0)
    {
        const ssize_t wrote = ::write(fd, data, left);
        if (wrote < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        data += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
    return true;
}

// The temporary with a name, for the signal handler: a fixed buffer and a
// flag, the only state a handler may touch. An unnamed temporary needs no
// handler: the kernel frees it with the process.
char s_temporaryPath[PATH_MAX + 32];
volatile std::sig_atomic_t s_haveTemporary = 0;

const int s_fatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void removeTemporaryAndDie(int signal)
{
    if (s_haveTemporary != 0)
    {
        ::unlink(s_temporaryPath);
    }
    // Die of the same signal, so that the caller sees what happened.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Holds the fatal signals off while the temporary's name and the flag change
// together, so that a handler never sees one without the other.
class CSignalsHeld
{
public:
    CSignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : s_fatalSignals)
        {
            sigaddset(&set, signal);
        }
        ::sigprocmask(SIG_BLOCK, &set, &m_previous);
    }
    ~CSignalsHeld() { ::sigprocmask(SIG_SETMASK, &m_previous, nullptr); }
    CSignalsHeld(const CSignalsHeld&) = delete;
    CSignalsHeld& operator=(const CSignalsHeld&) = delete;

private:
    sigset_t m_previous;
};

// The private directory of a sweep, made beside the candidates when the
// first is to go and removed at the end. Only its owner (and root) can
// change what is in it, so what was moved into it stays what was moved.
class CSweepRoom
{
public:
    explicit CSweepRoom(const std::string& directory) : m_directory(directory) {}
    ~CSweepRoom() { close(); }
    CSweepRoom(const CSweepRoom&) = delete;
    CSweepRoom& operator=(const CSweepRoom&) = delete;

    int fd()
    {
        if (m_fd < 0 && !m_failed)
        {
            open();
        }
        return m_fd;
    }
    const std::string& path() const { return m_path; }
    void keep() { m_keep = true; }

private:
    void open()
    {
        std::string pattern = m_directory + "/.gfxidgen-sweep-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) == nullptr)
        {
            m_failed = true;
            return;
        }
        m_path = buffer.data();
        m_fd = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat status = {};
        if (m_fd < 0 || ::fstat(m_fd, &status) != 0 || status.st_uid != ::geteuid() ||
            (status.st_mode & 077) != 0)
        {
            // Not the directory mkdtemp made: do without it.
            if (m_fd >= 0)
            {
                ::close(m_fd);
            }
            m_fd = -1;
            m_failed = true;
            return;
        }
        m_id = idOf(status);
    }

    void close()
    {
        if (m_fd < 0)
        {
            return;
        }
        ::close(m_fd);
        m_fd = -1;
        // By name, as POSIX has no other way: only when the name still leads
        // to our directory, and rmdir takes only an empty one.
        struct stat named = {};
        if (!m_keep && ::lstat(m_path.c_str(), &named) == 0 && idOf(named) == m_id)
        {
            ::rmdir(m_path.c_str());
        }
    }

    std::string m_directory;
    std::string m_path;
    FileId m_id;
    int m_fd = -1;
    bool m_failed = false;
    bool m_keep = false;
};

// Moves `name` of `dirFd` back from the sweep's room, never over a file that
// took its name meanwhile.
bool putBack(int roomFd, int dirFd, const char* name)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(roomFd, name, dirFd, name, RENAME_NOREPLACE) == 0)
    {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS)
    {
        return false;
    }
#endif
    return ::linkat(roomFd, name, dirFd, name, 0) == 0 && ::unlinkat(roomFd, name, 0) == 0;
}

} // namespace

std::string errorText(ErrorCode error)
{
    return std::strerror(error);
}

bool isNotFound(ErrorCode error)
{
    return error == ENOENT;
}

ErrorCode lastReadError()
{
    return errno;
}

std::vector<std::string> commandLine(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

bool statPath(const std::string& path, FileStatus& status, ErrorCode& error)
{
    struct stat got = {};
    if (::stat(path.c_str(), &got) != 0)
    {
        error = errno;
        return false;
    }
    status.kind = kindOf(got.st_mode);
    status.id = idOf(got);
    status.mode = got.st_mode & 07777;
    return true;
}

bool isLink(const std::string& path)
{
    struct stat got = {};
    return ::lstat(path.c_str(), &got) == 0 && S_ISLNK(got.st_mode);
}

bool resolveLinks(const std::string& path, std::string& resolved, ErrorCode& error)
{
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr)
    {
        error = errno;
        return false;
    }
    resolved = buffer;
    return true;
}

unsigned newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
    {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::FILE* openForReading(const std::string& path, bool regularOnly, EFileKind& refused,
                          ErrorCode& error)
{
    const int fd =
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK : 0));
    if (fd < 0)
    {
        error = errno;
        return nullptr;
    }
    if (regularOnly)
    {
        struct stat opened = {};
        if (::fstat(fd, &opened) == 0 && !S_ISREG(opened.st_mode) && !S_ISDIR(opened.st_mode))
        {
            refused = kindOf(opened.st_mode);
            error = 0;
            ::close(fd);
            return nullptr;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr)
    {
        error = errno;
        ::close(fd);
    }
    return file;
}

EInPlaceResult writeInPlace(const std::string& path, const std::string& contents, ErrorCode& error)
{
    // No O_CREAT and no O_TRUNC: this writes into what is there, or fails.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        error = errno;
        return EInPlaceResult::eOpenFailed;
    }
    struct stat opened = {};
    if (::fstat(fd, &opened) != 0 || !(S_ISCHR(opened.st_mode) || S_ISFIFO(opened.st_mode)))
    {
        ::close(fd);
        return EInPlaceResult::eChanged;
    }
    const bool wrote = writeAll(fd, contents);
    const int writeErrno = errno;
    if (::close(fd) != 0 && wrote)
    {
        error = errno;
        return EInPlaceResult::eWriteFailed;
    }
    if (!wrote)
    {
        error = writeErrno;
        return EInPlaceResult::eWriteFailed;
    }
    return EInPlaceResult::eWritten;
}

bool CReplacement::create(const std::string& directory, unsigned mode, ErrorCode& error)
{
    const std::string prefix = directory + "/.gfxidgen-";
    if (prefix.size() + 6 >= sizeof(s_temporaryPath))
    {
        error = ENAMETOOLONG;
        return false;
    }
    m_directory = directory;
#ifdef O_TMPFILE
    // Unnamed until complete; it is named through /proc, without which it
    // could not be. The mode is set again below, past the umask.
    const int unnamed = ::access("/proc/self/fd", F_OK) == 0
                            ? ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)
                            : -1;
    if (unnamed >= 0)
    {
        // Locked before it can ever have a name, so that no sweep takes it.
        ::flock(unnamed, LOCK_EX | LOCK_NB);
        m_handle = unnamed;
        m_unnamed = true;
        m_path = temporaryName(directory);
        if (::fchmod(unnamed, mode) != 0)
        {
            error = errno;
            discard();
            return false;
        }
        return true;
    }
    // Any refusal (a file system without it, an old kernel) is worth the
    // named way, which then says what is wrong with the directory, if anything.
#endif
    // Another run may lock and remove the new file before our lock is on it
    // (it cannot tell it from a stale one yet): then make another. A file
    // system without locks still takes the table; no run then removes what it
    // cannot lock.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const CSignalsHeld held;
        const std::string pattern = prefix + "XXXXXX";
        std::memcpy(s_temporaryPath, pattern.c_str(), pattern.size() + 1);
        const int fd = ::mkostemp(s_temporaryPath, O_CLOEXEC);
        if (fd < 0)
        {
            error = errno;
            return false;
        }
        struct stat locked = {};
        const bool ownLock = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        if (ownLock && ::fstat(fd, &locked) == 0 && locked.st_nlink > 0)
        {
            m_handle = fd;
            m_path = s_temporaryPath;
            s_haveTemporary = 1;
            // mkstemp makes the file private; the table gets the mode asked for.
            if (::fchmod(fd, mode) != 0)
            {
                error = errno;
                discard();
                return false;
            }
            return true;
        }
        ::close(fd); // the other run removes it
    }
    error = EAGAIN;
    return false;
}

bool CReplacement::write(const std::string& contents, ErrorCode& error)
{
    const int fd = static_cast<int>(m_handle);
    if (!writeAll(fd, contents) || ::fsync(fd) != 0)
    {
        error = errno;
        return false;
    }
    return true;
}

CReplacement::EReplaceResult CReplacement::replace(const std::string& target, ErrorCode& error)
{
    const int fd = static_cast<int>(m_handle);
    if (m_unnamed)
    {
        // The name is given only now that the file is whole: linkat cannot
        // replace, so the file gets a fresh name and the rename below puts it
        // in place, as a named temporary would be.
        const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0;; ++attempt)
        {
            const CSignalsHeld held;
            std::memcpy(s_temporaryPath, m_path.c_str(), m_path.size() + 1);
            if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, s_temporaryPath,
                         AT_SYMLINK_FOLLOW) == 0)
            {
                s_haveTemporary = 1;
                m_unnamed = false;
                break;
            }
            if (errno != EEXIST || attempt == 100)
            {
                error = errno;
                return EReplaceResult::eFailed;
            }
            m_path = temporaryName(m_directory);
        }
    }
    // Signals stay open: one that comes after the rename but before the flag
    // is cleared only fails to unlink a name that no longer exists (names of
    // temporaries are never reused while we run).
    if (std::rename(m_path.c_str(), target.c_str()) != 0)
    {
        error = errno;
        return EReplaceResult::eFailed;
    }
    s_haveTemporary = 0;
    ::close(fd);
    m_handle = -1;
    return EReplaceResult::eReplaced;
}

void CReplacement::discard()
{
    const CSignalsHeld held;
    const int saved = errno;
    if (s_haveTemporary != 0 && !m_unnamed && m_handle >= 0)
    {
        ::unlink(s_temporaryPath);
        s_haveTemporary = 0;
    }
    if (m_handle >= 0)
    {
        ::close(static_cast<int>(m_handle));
        m_handle = -1;
    }
    m_unnamed = false;
    errno = saved;
}

bool syncDirectory(const std::string& directory, ErrorCode& error)
{
    // EINVAL: the file system has no directory to sync.
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dirFd >= 0 && (::fsync(dirFd) == 0 || errno == EINVAL);
    if (!synced)
    {
        error = errno;
    }
    if (dirFd >= 0)
    {
        ::close(dirFd);
    }
    return synced;
}

void removeStaleTemporaries(
    const std::string& directory, const std::vector<FileId>& keep,
    const std::function<void(const std::string&)>& onRemoved,
    const std::function<void(const std::string&, const std::string&)>& onKeptAside)
{
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
    {
        return;
    }
    DIR* const dir = ::fdopendir(::fcntl(dirFd, F_DUPFD_CLOEXEC, 0));
    if (dir == nullptr)
    {
        ::close(dirFd);
        return;
    }
    CSweepRoom room(directory);
    while (const dirent* entry = ::readdir(dir))
    {
        const char* const name = entry->d_name;
        if (!isTemporaryName(name))
        {
            continue;
        }
        // Only a regular file is ever opened: opening a FIFO would release
        // a writer waiting for a reader.
        struct stat named = {};
        if (::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode))
        {
            continue;
        }
#ifdef O_PATH
        // What the name holds now, opened without reading it; the file is
        // then reopened through that descriptor, never through the name.
        const int pathFd = ::openat(dirFd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat held = {};
        if (pathFd < 0)
        {
            continue;
        }
        const bool regular = ::fstat(pathFd, &held) == 0 && S_ISREG(held.st_mode);
        const std::string reopen = "/proc/self/fd/" + std::to_string(pathFd);
        int fd =
            regular ? ::open(reopen.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
        if (regular && fd < 0 && errno == ENOENT)
        {
            // No /proc: by name after all, checked against what was held.
            fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        }
        ::close(pathFd);
#else
        const int fd =
            ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
#endif
        if (fd < 0)
        {
            continue;
        }
        struct stat opened = {};
        bool stale = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                     idOf(opened) == idOf(named) && opened.st_uid == ::geteuid() &&
                     opened.st_nlink == 1 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        for (const FileId& kept : keep)
        {
            stale = stale && !(kept == idOf(opened));
        }
        // The file goes into the sweep's own room first, and is removed only
        // when what arrived there is the file checked and locked here.
        const int roomFd = stale ? room.fd() : -1;
        if (roomFd >= 0 && ::renameat(dirFd, name, roomFd, name) == 0)
        {
            struct stat moved = {};
            if (::fstatat(roomFd, name, &moved, AT_SYMLINK_NOFOLLOW) == 0 &&
                idOf(moved) == idOf(opened) && ::unlinkat(roomFd, name, 0) == 0)
            {
                onRemoved(directory + "/" + name);
            }
            else if (!putBack(roomFd, dirFd, name))
            {
                room.keep();
                onKeptAside(directory + "/" + name, room.path() + "/" + name);
            }
        }
        ::close(fd);
    }
    ::closedir(dir);
    ::close(dirFd);
}

void installSignalHandlers()
{
    // A file-size limit (ulimit -f) then fails the write with EFBIG, which is
    // reported and cleaned up as any write error, instead of killing us
    // with the temporary half written; a reader of stderr that went away
    // costs the messages only.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    for (const int signal : s_fatalSignals)
    {
        struct sigaction previous = {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
        {
            continue; // ignored by whoever started us (nohup): stay so
        }
        struct sigaction action = {};
        action.sa_handler = removeTemporaryAndDie;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace gfxidgen::host
