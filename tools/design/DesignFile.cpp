#include "DesignFile.h"

#include "CDesignTable.h"
#include "TextQuoting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace gfxidgen
{

namespace
{

// Opens `path` for reading; with `regularOnly` a FIFO with no writer neither
// blocks the open nor is read. Null with `error` set on failure.
std::FILE* openForLines(const std::string& path, bool regularOnly, std::string& error,
                        int& errorNumber)
{
    const int fd =
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK : 0));
    if (fd < 0)
    {
        errorNumber = errno;
        error = escapeForMessage(path) + ": error: cannot open: " + std::strerror(errorNumber);
        return nullptr;
    }
    if (regularOnly)
    {
        struct stat opened = {};
        if (::fstat(fd, &opened) == 0 && !S_ISREG(opened.st_mode) && !S_ISDIR(opened.st_mode))
        {
            errorNumber = 0;
            error = escapeForMessage(path) + ": error: is " + describeFileKind(opened.st_mode) +
                    ", not a regular file; not read";
            ::close(fd);
            return nullptr;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr)
    {
        errorNumber = errno;
        error = escapeForMessage(path) + ": error: cannot open: " + std::strerror(errorNumber);
        ::close(fd);
    }
    return file;
}

} // namespace

const char* describeFileKind(mode_t mode)
{
    if (S_ISREG(mode))
        return "a regular file";
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

bool forEachLine(const std::string& path, std::size_t maxLength,
                 const std::function<bool(std::string_view)>& onLine, std::string& error,
                 int* errorNumber, bool regularOnly)
{
    int openErrno = 0;
    std::FILE* file = openForLines(path, regularOnly, error, openErrno);
    if (file == nullptr)
    {
        if (errorNumber != nullptr)
        {
            *errorNumber = openErrno;
        }
        return false;
    }

    // A line that lies whole in the buffer is passed from there; only one
    // that crosses a buffer end is gathered in `pending`.
    std::vector<char> buffer(65536);
    std::string pending;
    bool stopped = false;
    bool failed = false;
    int readErrno = 0;
    while (!stopped)
    {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        if (got == 0)
        {
            if (std::ferror(file) != 0)
            {
                failed = true;
                readErrno = errno;
            }
            break;
        }
        std::string_view chunk(buffer.data(), got);
        while (!stopped && !chunk.empty())
        {
            const std::size_t newline = chunk.find('\n');
            const std::size_t take = newline == std::string_view::npos ? chunk.size() : newline;
            std::string_view line;
            bool complete = newline != std::string_view::npos;
            if (pending.empty() && complete)
            {
                line = chunk.substr(0, take);
            }
            else
            {
                pending.append(chunk.data(), take);
                line = pending;
            }
            if (line.size() > maxLength)
            {
                line = line.substr(0, maxLength + 1);
                complete = true;
                stopped = true;
            }
            if (complete)
            {
                if (!onLine(line))
                {
                    stopped = true;
                }
                pending.clear();
            }
            chunk.remove_prefix(newline == std::string_view::npos ? chunk.size() : newline + 1);
        }
    }
    if (!stopped && !failed && !pending.empty())
    {
        onLine(pending);
    }
    std::fclose(file);
    if (failed)
    {
        error = escapeForMessage(path) + ": error: cannot read: " + std::strerror(readErrno);
        if (errorNumber != nullptr)
        {
            *errorNumber = readErrno;
        }
        return false;
    }
    return true;
}

bool readDesignFile(const std::string& path, CDesignTable& table, std::string& error,
                    int* errorNumber)
{
    table.beginRun(path);
    // One more byte than a line may have, for the CR of a CRLF line end.
    const bool read = forEachLine(
        path, CDesignTable::s_maxLineLength + 1,
        [&table](std::string_view line) { return table.addLine(line); }, error, errorNumber);
    table.endRun();
    return read;
}

} // namespace gfxidgen
