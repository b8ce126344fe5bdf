// The few file-system and signal operations of the build-time tools that
// differ between build hosts (POSIX: HostFilesPosix.cpp; Windows:
// HostFilesWindows.cpp). Everything else of the tools, their messages
// included, is one source for both: this seam answers with an error code,
// and the tool says what failed. Names are bytes as given on the command line
// (UTF-8 on Windows, converted to UTF-16 here).
//
// A file is identified by what it is, not by its spelling: two names of one
// file (a link, `./x` and `x`) have one FileId.
#ifndef GFXDESIGN_HOSTFILES_H
#define GFXDESIGN_HOSTFILES_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace gfxidgen::host
{

// errno on POSIX, GetLastError() on Windows; 0 is no error.
using ErrorCode = int;

// The reason of `error`, for a message ("No such file or directory").
std::string errorText(ErrorCode error);
// The file or a directory on its way does not exist.
bool isNotFound(ErrorCode error);

enum class EFileKind
{
    eRegular,
    eDirectory,
    eFifo,
    eCharDevice,
    eBlockDevice,
    eSocket,
    eOther
};

// For a message: "a regular file", "a FIFO", ...
const char* describeFileKind(EFileKind kind);

struct FileId
{
    std::uint64_t device = 0; // POSIX st_dev; Windows the volume serial number
    std::uint64_t inode = 0;  // POSIX st_ino; Windows the file index
    bool operator==(const FileId& other) const
    {
        return device == other.device && inode == other.inode;
    }
};

struct FileStatus
{
    EFileKind kind = EFileKind::eOther;
    FileId id;
    unsigned mode = 0; // the permission bits a replacement keeps (POSIX only)
    // Windows' read-only attribute, which Windows itself keeps from being
    // replaced or removed (POSIX has none: the directory decides there).
    bool readOnly = false;
};

// The error of the last failed read of a stream from openForReading.
ErrorCode lastReadError();

// The command line as UTF-8 words (Windows hands main() the ANSI code
// page's, which loses what it cannot show).
std::vector<std::string> commandLine(int argc, char** argv);

// What `path` is, following links; false with `error` when it cannot be told
// (isNotFound(error) when nothing is there).
bool statPath(const std::string& path, FileStatus& status, ErrorCode& error);
// Whether the name itself is a symbolic link (Windows: a reparse point).
bool isLink(const std::string& path);
// The file a link leads to, as an absolute name.
bool resolveLinks(const std::string& path, std::string& resolved, ErrorCode& error);
// Both name one file that exists.
bool isSameFile(const std::string& a, const std::string& b);
// The permission bits of a new file under the process's umask.
unsigned newFileMode();
// The directory part of `path` ("." when it has none).
std::string directoryOf(const std::string& path);

// Opens `path` to be read as a stream of bytes. With `regularOnly`, anything
// but a regular file or a directory is refused before a byte is read and
// without waiting for a writer (a FIFO): null, with `refused` set to its
// kind and `error` 0. Otherwise null with `error` on failure.
std::FILE* openForReading(const std::string& path, bool regularOnly, EFileKind& refused,
                          ErrorCode& error);

// Writes `contents` into the character device or FIFO at `path`, never
// creating or truncating anything. eChanged: it is no longer such a node.
enum class EInPlaceResult
{
    eWritten,
    eOpenFailed,
    eChanged,
    eWriteFailed
};
EInPlaceResult writeInPlace(const std::string& path, const std::string& contents, ErrorCode& error);

// A new file written beside the file it will replace, and put in its place
// in one step only when it is whole and on the disk; on every other way out
// (a failure, an exception, SIGINT, SIGTERM, SIGHUP, SIGQUIT, Ctrl+C) it is
// removed. While it exists it is held so that no other run's sweep removes
// it (POSIX: an exclusive flock; Windows: a handle that shares only deletion).
//
// On Linux it has no name at all until it is complete (O_TMPFILE), so that a
// run killed while writing (SIGKILL, a power cut) leaves nothing behind; where
// the file system refuses that, and on other hosts, it is named
// ".gfxidgen-XXXXXX" from the start. path() is that name either way, so that
// messages can show it.
class CReplacement
{
public:
    CReplacement() = default;
    ~CReplacement() { discard(); }
    CReplacement(const CReplacement&) = delete;
    CReplacement& operator=(const CReplacement&) = delete;

    // Makes the file in `directory`, with the permission bits `mode`.
    bool create(const std::string& directory, unsigned mode, ErrorCode& error);
    // The temporary's name (in `directory`).
    const std::string& path() const { return m_path; }
    // Writes `contents` and syncs them to the disk.
    bool write(const std::string& contents, ErrorCode& error);
    // Puts the file in place of `target` (created or replaced) in one step.
    // eBusy on Windows: `target` is open in another process, which keeps it
    // from being replaced.
    enum class EReplaceResult
    {
        eReplaced,
        eFailed,
        eBusy
    };
    EReplaceResult replace(const std::string& target, ErrorCode& error);
    // Removes the temporary, if any; keeps errno/GetLastError.
    void discard();

private:
    std::string m_path;
    std::string m_directory;
    bool m_unnamed = false;
    std::intptr_t m_handle = -1; // POSIX descriptor, Windows HANDLE
};

// After a replacement: syncs `directory` so that the new name survives a
// power cut. False with `error` when that cannot be done (the table is in
// place either way).
bool syncDirectory(const std::string& directory, ErrorCode& error);

// Removes from `directory` the temporaries that killed runs left: regular
// files of this user, of one link, named ".gfxidgen-" and six letters or
// digits, that no run holds, and none of `keep` (the files the run was given
// or writes). Nothing else is opened as a file, followed or removed, and the
// removal acts on the file that was checked, not on whatever then has its
// name (docs/design-data.md says how far that goes). `onRemoved` gets each
// removed name, `onKeptAside` a file that took a candidate's name while it
// was checked and could not be put back (with the name it is kept under).
void removeStaleTemporaries(
    const std::string& directory, const std::vector<FileId>& keep,
    const std::function<void(const std::string&)>& onRemoved,
    const std::function<void(const std::string&, const std::string&)>& onKeptAside);

// A temporary's name: ".gfxidgen-" and six letters or digits.
bool isTemporaryName(const std::string& name);
// A fresh one in `directory`: "DIRECTORY/.gfxidgen-" and six random ones.
std::string temporaryName(const std::string& directory);

// Once at start: the fatal signals (Ctrl+C on Windows) remove the temporary
// of a CReplacement before the process dies of them; a file-size limit is a
// write error, not SIGXFSZ; a closed pipe on stderr is a write error, not
// SIGPIPE, so that a message that cannot be shown changes nothing.
void installSignalHandlers();

} // namespace gfxidgen::host

#endif
