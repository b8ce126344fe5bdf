/*
 * Streams a file in 64 KiB blocks, cuts it into lines and hands each one to a callback. The design
 * reader is a thin layer over that loop: its callback feeds the table, whose answer decides
 * whether reading goes on. A failed open or read comes back as a finished message plus an error
 * number, while a stop asked for by the callback or caused by an overlong line still counts as
 * success.
 */
#include "DesignFile.h"

#include "CDesignTable.h"
#include "HostFiles.h"
#include "TextQuoting.h"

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
    host::EFileKind refused = host::EFileKind::eRegular;
    host::ErrorCode openError = 0;
    std::FILE* file = host::openForReading(path, regularOnly, refused, openError);
    if (file != nullptr)
    {
        return file;
    }
    errorNumber = openError;
    // A null file with error 0 means the file was refused for its kind, so `refused` is meaningful
    // only in that case.
    error = escapeForMessage(path) +
            (openError == 0 ? std::string(": error: is ") + host::describeFileKind(refused) +
                                  ", not a regular file; not read"
                            : ": error: cannot open: " + host::errorText(openError));
    return nullptr;
}

} // namespace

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
                // Taken before fclose, which may overwrite the host's last error.
                readErrno = host::lastReadError();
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
                // With "ab" pending and a chunk starting with LF, `take` is 0 and the line is
                // "ab".
                pending.append(chunk.data(), take);
                line = pending;
            }
            if (line.size() > maxLength)
            {
                // Tested even before an LF turns up, which bounds `pending`. For a design file
                // `maxLength` is 65537, so the cut line has 65538 bytes and stays over the table's
                // 65536 even if its last byte is a CR.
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
                // Only after the callback, since `line` may be a view into `pending`.
                pending.clear();
            }
            chunk.remove_prefix(newline == std::string_view::npos ? chunk.size() : newline + 1);
        }
    }
    // A last line without LF: "a\nb" still yields "b", while "a\n" yields nothing more. After a
    // read error the partial line is dropped.
    if (!stopped && !failed && !pending.empty())
    {
        onLine(pending);
    }
    std::fclose(file);
    if (failed)
    {
        error = escapeForMessage(path) + ": error: cannot read: " + host::errorText(readErrno);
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
    // Opened before the file is, so a failed open also leaves a run, an empty one.
    table.beginRun(path);
    // One more byte than a line may have, for the CR of a CRLF line end.
    const bool read = forEachLine(
        path, CDesignTable::s_maxLineLength + 1,
        [&table](std::string_view line) { return table.addLine(line); }, error, errorNumber);
    table.endRun();
    return read;
}

} // namespace gfxidgen
