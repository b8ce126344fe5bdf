// gfxidgen: turns HMI design data into the C++ source of the static
// identifier table. The build runs it on the build host; see
// docs/design-data.md for the file format, the errors and how the output is
// written.
//
// Exit status: 0 when the table (or the help or version) was written, 1
// when the design data are invalid, a file could not be read or written, the
// output was refused or memory ran out, 2 for a wrong command line, 3 when
// ids moved or were removed against the baseline (BaselineCheck.h).
//
// The output is never the only copy of anything: a regular file is replaced
// whole through a temporary beside it (synced before and after the rename),
// or left as it was; a device or FIFO is written in place and never
// replaced; anything else, or a design file named as the output, is refused
// before anything is written.
#include "BaselineCheck.h"
#include "CDesignTable.h"
#include "DesignFile.h"
#include "TableSource.h"
#include "TextQuoting.h"
#include "ToolVersion.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{

constexpr int s_exitInvalid = 1;
constexpr int s_exitUsage = 2;

const char s_usage[] = "usage: gfxidgen -o OUTPUT.cpp FILE...\n"
                       "       gfxidgen --baseline DUMP [--baseline-warn] -o OUTPUT.cpp FILE...\n"
                       "       gfxidgen --dump -o OUTPUT.txt FILE...\n"
                       "\n"
                       "Writes the static identifier table generated from the design files to\n"
                       "OUTPUT.cpp: entry 0, then each file's entries sorted in byte order, the\n"
                       "files in the order given. Each file holds one entry a line, such as\n"
                       "  eGfxIdWidget_Main|Header:Title\n"
                       "Nothing is written when any line is invalid.\n"
                       "\n"
                       "  -o OUTPUT.cpp   the source file to write\n"
                       "  -h, --help      show this text\n"
                       "  --version       show the version\n"
                       "  --              end of options\n";

int usageError(const std::string& what)
{
    std::fprintf(stderr, "gfxidgen: %s\n%s%s", what.c_str(), s_usage, gfxidgen::s_baselineUsage);
    return s_exitUsage;
}

// The help and the version go to stdout. A text that did not reach its
// reader (a full disk, a closed stream) is no success, and says why.
int printToStdout(const std::string& text)
{
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (!written || std::fflush(stdout) != 0)
    {
        const int writeErrno = errno != 0 ? errno : EIO;
        std::fprintf(stderr, "gfxidgen: cannot write to standard output: %s\n",
                     std::strerror(writeErrno));
        return s_exitInvalid;
    }
    return 0;
}

// The temporary being written, for the signal handler: a fixed buffer and a
// flag, the only state a handler may touch.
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

void installSignalHandlers()
{
    // A file-size limit (ulimit -f) then fails the write with EFBIG, which is
    // reported and cleaned up as any write error, instead of killing us
    // with the temporary half written.
    std::signal(SIGXFSZ, SIG_IGN);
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

// Removes the temporary on every way out but a completed rename, including
// an exception. The temporary stays open, with an exclusive lock on it, until
// it is renamed or removed: the lock tells a later run that it is being
// written (removeStaleTemporaries), and dies with the process however it
// ends.
class CTemporaryGuard
{
public:
    CTemporaryGuard() = default;
    ~CTemporaryGuard() { discard(); }
    CTemporaryGuard(const CTemporaryGuard&) = delete;
    CTemporaryGuard& operator=(const CTemporaryGuard&) = delete;

    // mkstemp on `pattern`, then the lock; false with errno set on failure.
    bool create(const std::string& pattern)
    {
        if (pattern.size() >= sizeof(s_temporaryPath))
        {
            errno = ENAMETOOLONG;
            return false;
        }
        // Another run may lock and remove the new file before our lock is on
        // it (it cannot tell it from a stale one yet): then make another. A
        // file system without locks still takes the table; no run then
        // removes what it cannot lock.
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const CSignalsHeld held;
            std::memcpy(s_temporaryPath, pattern.c_str(), pattern.size() + 1);
            const int fd = ::mkostemp(s_temporaryPath, O_CLOEXEC);
            if (fd < 0)
            {
                return false;
            }
            struct stat locked = {};
            const bool ownLock = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
            if (ownLock && ::fstat(fd, &locked) == 0 && locked.st_nlink > 0)
            {
                m_fd = fd;
                s_haveTemporary = 1;
                return true;
            }
            ::close(fd); // the other run removes it
        }
        errno = EAGAIN;
        return false;
    }

    int fd() const { return m_fd; }
    const char* path() const { return s_temporaryPath; }

    // rename over `target`. Signals stay open: one that comes after the
    // rename but before the flag is cleared only fails to unlink a name that
    // no longer exists (mkstemp names are never reused while we run).
    bool renameTo(const std::string& target)
    {
        if (std::rename(s_temporaryPath, target.c_str()) != 0)
        {
            return false;
        }
        s_haveTemporary = 0;
        closeFile();
        return true;
    }

    void discard()
    {
        const CSignalsHeld held;
        const int saved = errno;
        if (s_haveTemporary != 0)
        {
            ::unlink(s_temporaryPath);
            s_haveTemporary = 0;
        }
        closeFile();
        errno = saved;
    }

private:
    void closeFile()
    {
        if (m_fd >= 0)
        {
            ::close(m_fd);
            m_fd = -1;
        }
    }

    int m_fd = -1;
};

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

// A path as messages show it: bytes a terminal could act on escaped.
std::string shown(const std::string& path)
{
    return gfxidgen::escapeForMessage(path);
}

void reportFileError(const std::string& path, const char* what, int error)
{
    std::fprintf(stderr, "%s: error: %s: %s\n", shown(path).c_str(), what, std::strerror(error));
}

// How the output is to be written, decided from what it is now.
struct OutputPlan
{
    enum EKind
    {
        eCreate,  // nothing there yet: a new regular file
        eReplace, // a regular file (or a symbolic link to one): replaced whole
        eInPlace  // a character device or FIFO: written, never replaced
    };
    EKind kind = eCreate;
    // Where the table goes: the output itself, or the regular file at the
    // end of its symbolic links, which are kept.
    std::string target;
    mode_t mode = 0;
};

// Decides how to write `output`, or refuses with a message: when it is one
// of the design files (compared as files, so any spelling, hard link or
// symbolic link of an input counts), or a kind of file not to write a table
// to.
bool planOutput(const std::string& output, const std::vector<std::string>& inputs, OutputPlan& plan)
{
    struct stat outputStat = {};
    if (::stat(output.c_str(), &outputStat) != 0)
    {
        const int statErrno = errno;
        struct stat linkStat = {};
        if (statErrno == ENOENT && ::lstat(output.c_str(), &linkStat) == 0)
        {
            std::fprintf(stderr,
                         "%s: error: is a symbolic link to a file that does not exist; not "
                         "written\n",
                         shown(output).c_str());
            return false;
        }
        if (statErrno != ENOENT)
        {
            reportFileError(output, "cannot use as the output", statErrno);
            return false;
        }
        plan.kind = OutputPlan::eCreate;
        plan.target = output;
        const mode_t mask = ::umask(0);
        ::umask(mask);
        plan.mode = 0666 & ~mask;
        return true;
    }

    for (const std::string& input : inputs)
    {
        struct stat inputStat = {};
        if (::stat(input.c_str(), &inputStat) == 0 && inputStat.st_dev == outputStat.st_dev &&
            inputStat.st_ino == outputStat.st_ino)
        {
            std::fprintf(stderr, "%s: error: is the design file %s; not written\n",
                         shown(output).c_str(), shown(input).c_str());
            return false;
        }
    }

    if (S_ISREG(outputStat.st_mode))
    {
        plan.kind = OutputPlan::eReplace;
        plan.mode = outputStat.st_mode & 07777;
        plan.target = output;
        struct stat linkStat = {};
        if (::lstat(output.c_str(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode))
        {
            char resolved[PATH_MAX];
            if (::realpath(output.c_str(), resolved) == nullptr)
            {
                reportFileError(output, "cannot follow the symbolic link", errno);
                return false;
            }
            plan.target = resolved;
        }
        return true;
    }
    if (S_ISCHR(outputStat.st_mode) || S_ISFIFO(outputStat.st_mode))
    {
        plan.kind = OutputPlan::eInPlace;
        plan.target = output;
        return true;
    }
    std::fprintf(stderr,
                 "%s: error: is %s, not a regular file, character device or FIFO; not "
                 "written\n",
                 shown(output).c_str(), gfxidgen::describeFileKind(outputStat.st_mode));
    return false;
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

bool writeInPlace(const std::string& output, const std::string& contents)
{
    // No O_CREAT and no O_TRUNC: this writes into what is there, or fails.
    const int fd = ::open(output.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        reportFileError(output, "cannot open", errno);
        return false;
    }
    struct stat opened = {};
    if (::fstat(fd, &opened) != 0 || !(S_ISCHR(opened.st_mode) || S_ISFIFO(opened.st_mode)))
    {
        std::fprintf(stderr, "%s: error: changed while gfxidgen ran; not written\n",
                     shown(output).c_str());
        ::close(fd);
        return false;
    }
    const bool wrote = writeAll(fd, contents);
    const int writeErrno = errno;
    if (::close(fd) != 0 && wrote)
    {
        reportFileError(output, "cannot write", errno);
        return false;
    }
    if (!wrote)
    {
        reportFileError(output, "cannot write", writeErrno);
        return false;
    }
    return true;
}

// A temporary of ours: ".gfxidgen-" and mkstemp's six letters or digits.
bool isTemporaryName(const char* name)
{
    static const char prefix[] = ".gfxidgen-";
    const std::size_t length = std::strlen(name);
    if (length != sizeof(prefix) - 1 + 6 || std::strncmp(name, prefix, sizeof(prefix) - 1) != 0)
    {
        return false;
    }
    for (std::size_t i = sizeof(prefix) - 1; i < length; ++i)
    {
        if (std::isalnum(static_cast<unsigned char>(name[i])) == 0)
        {
            return false;
        }
    }
    return true;
}

// Removes the temporaries that killed runs (SIGKILL, a power cut) left in
// `directory`: our kind's regular files, of our user, that no run holds
// locked. A run that is still writing holds its lock, so its temporary
// stays. Anything that does not fit is left alone; nothing here fails the run.
void removeStaleTemporaries(const std::string& directory)
{
    DIR* const dir = ::opendir(directory.c_str());
    if (dir == nullptr)
    {
        return;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir))
    {
        if (!isTemporaryName(entry->d_name))
        {
            continue;
        }
        const int fd = ::openat(dirFd, entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
        {
            continue;
        }
        struct stat opened = {};
        struct stat named = {};
        // Still the file we locked, under that name, when it goes.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
            ::unlinkat(dirFd, entry->d_name, 0) == 0)
        {
            std::fprintf(stderr,
                         "gfxidgen: removed %s, the temporary of a run that did not finish\n",
                         shown(directory + "/" + entry->d_name).c_str());
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// Writes a uniquely named temporary in the target's directory and renames it
// over the target, so that the target holds the old table or the new one,
// never part of one, whatever happens and however many runs race. The data
// reach the disk before the rename, and the rename before we return: after a
// power cut the target holds one whole table, never an empty file.
bool writeByRename(const std::string& output, const OutputPlan& plan, const std::string& contents)
{
    const std::string directory = directoryOf(plan.target);
    removeStaleTemporaries(directory);
    CTemporaryGuard temporary;
    if (!temporary.create(directory + "/.gfxidgen-XXXXXX"))
    {
        const int createErrno = errno;
        std::fprintf(stderr, "%s: error: cannot create a temporary file in %s: %s\n",
                     shown(output).c_str(), shown(directory).c_str(), std::strerror(createErrno));
        return false;
    }
    // mkstemp makes the file private; the table gets the mode the output had,
    // or a new file's usual one.
    const int fd = temporary.fd();
    const bool ok = ::fchmod(fd, plan.mode) == 0 && writeAll(fd, contents) && ::fsync(fd) == 0;
    if (!ok)
    {
        const int writeErrno = errno;
        std::fprintf(stderr, "%s: error: cannot write %s: %s\n", shown(output).c_str(),
                     shown(temporary.path()).c_str(), std::strerror(writeErrno));
        return false;
    }
    if (!temporary.renameTo(plan.target))
    {
        const int renameErrno = errno;
        std::fprintf(stderr, "%s: error: cannot rename %s to %s: %s\n", shown(output).c_str(),
                     shown(temporary.path()).c_str(), shown(plan.target).c_str(),
                     std::strerror(renameErrno));
        return false;
    }
    // The table is in place and whole either way; only its surviving a power
    // cut is in doubt, which is worth a warning, not a failure. EINVAL: the
    // file system has no directory to sync.
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || (::fsync(dirFd) != 0 && errno != EINVAL))
    {
        const int syncErrno = errno;
        std::fprintf(stderr,
                     "%s: warning: written, but cannot sync the directory %s: %s; the new "
                     "table may not survive a power cut\n",
                     shown(output).c_str(), shown(directory).c_str(), std::strerror(syncErrno));
    }
    if (dirFd >= 0)
    {
        ::close(dirFd);
    }
    return true;
}

// Writes `contents` to `output` as planned: in place or by rename.
bool writeOutput(const std::string& output, const OutputPlan& plan, const std::string& contents)
{
    return plan.kind == OutputPlan::eInPlace ? writeInPlace(output, contents)
                                             : writeByRename(output, plan, contents);
}

// Keeps the whole report of a listing that was cut beside the output, written
// as the output is (and never over a design file or the baseline), and says
// where.
void keepFullReport(const std::string& output, const OutputPlan& plan,
                    std::vector<std::string> inputs, const std::string& baseline,
                    const std::string& report)
{
    if (plan.kind == OutputPlan::eInPlace)
    {
        std::fputs("gfxidgen: the whole list is kept beside an output file only; gfxid diff "
                   "lists it\n",
                   stderr);
        return;
    }
    const std::string file = output + gfxidgen::s_changesFileSuffix;
    inputs.push_back(baseline);
    OutputPlan filePlan;
    if (planOutput(file, inputs, filePlan) && writeOutput(file, filePlan, report))
    {
        std::fprintf(stderr, "gfxidgen: the whole list, as gfxid diff reports it: %s\n",
                     shown(file).c_str());
    }
}

int run(int argc, char** argv)
{
    std::string output;
    bool haveOutput = false;
    std::vector<std::string> inputs;
    gfxidgen::BaselineOptions baseline;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        std::string optionError;
        const int taken =
            optionsEnded ? 0 : gfxidgen::takeBaselineOption(argc, argv, i, baseline, optionError);
        if (taken != 0)
        {
            if (taken < 0)
            {
                return usageError(optionError);
            }
            i += taken - 1;
            continue;
        }
        if (!optionsEnded && (arg == "-h" || arg == "--help"))
        {
            return printToStdout(std::string(s_usage) + gfxidgen::s_baselineUsage);
        }
        if (!optionsEnded && arg == "--version")
        {
            return printToStdout(std::string("gfxidgen (ravelin) ") + gfxidgen::getToolVersion() +
                                 "\n");
        }
        if (!optionsEnded && arg == "-o")
        {
            if (haveOutput)
            {
                return usageError("-o given twice");
            }
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
            {
                return usageError("-o needs a file name");
            }
            output = argv[++i];
            haveOutput = true;
        }
        else if (!optionsEnded && arg == "--")
        {
            optionsEnded = true;
        }
        else if (!optionsEnded && arg.size() > 1 && arg[0] == '-')
        {
            return usageError("unknown option " + gfxidgen::quoteForMessage(arg, 0, '\''));
        }
        else
        {
            inputs.push_back(arg);
        }
    }
    if (!haveOutput)
    {
        return usageError("no output file (-o OUTPUT.cpp)");
    }
    if (inputs.empty())
    {
        return usageError("no design files");
    }
    const std::string conflict = gfxidgen::checkBaselineOptions(baseline);
    if (!conflict.empty())
    {
        return usageError(conflict);
    }

    installSignalHandlers();
    OutputPlan plan;
    if (!planOutput(output, inputs, plan))
    {
        return s_exitInvalid;
    }

    gfxidgen::CDesignTable table;
    bool allRead = true;
    for (const std::string& input : inputs)
    {
        if (table.hasStopped())
        {
            break;
        }
        std::string error;
        if (!gfxidgen::readDesignFile(input, table, error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            allRead = false;
        }
    }

    if (table.hasErrors() || !allRead)
    {
        for (const std::string& error : table.getErrors())
        {
            std::fprintf(stderr, "%s\n", error.c_str());
        }
        if (table.hasStopped())
        {
            std::fprintf(stderr, "gfxidgen: too many errors; stopped at %s\n",
                         table.getStopPlace().c_str());
        }
        std::fprintf(stderr, "gfxidgen: no table written\n");
        return s_exitInvalid;
    }

    // An empty design file still gives a table that builds, but every
    // lookup of its names then answers INVALID_GFXID (a placeholder made
    // at configure time, an export that failed): say so, and go on.
    for (std::size_t run = 0; run < inputs.size(); ++run)
    {
        if (table.getRunSizes()[run] == 0)
        {
            std::fprintf(stderr, "%s: warning: the design file holds no entries\n",
                         shown(inputs[run]).c_str());
        }
    }

    const gfxidgen::BaselineVerdict verdict =
        gfxidgen::compareWithBaseline(baseline, table.getEntries(), inputs, output);
    std::fputs(verdict.messages.c_str(), stderr);
    if (!verdict.fullReport.empty())
    {
        keepFullReport(output, plan, inputs, baseline.baseline, verdict.fullReport);
    }
    std::fputs(verdict.closing.c_str(), stderr);
    if (verdict.status != 0)
    {
        return verdict.status;
    }
    const std::string source =
        gfxidgen::makeOutputText(baseline, table.getEntries(), table.getRunSizes());
    return writeOutput(output, plan, source) ? 0 : s_exitInvalid;
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        return run(argc, argv);
    }
    catch (const std::bad_alloc&)
    {
        // The temporary, if any, is gone with the guard that held it.
        std::fputs("gfxidgen: out of memory; no table written\n", stderr);
        return s_exitInvalid;
    }
}
