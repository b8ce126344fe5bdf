// Reading the tools' input files: design files into a CDesignTable, and any
// line-based file (a dump) a line at a time. Files are streamed, never read
// whole, so that memory follows what the table keeps and an endless input (a
// device, a FIFO) ends at the first line too long instead of growing without
// bound.
#ifndef GFXDESIGN_DESIGNFILE_H
#define GFXDESIGN_DESIGNFILE_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace gfxidgen
{

class CDesignTable;

// Calls `onLine` with each line of the file at `path`, without its LF (a CR
// before it stays). A line with more than `maxLength` bytes before its LF is
// passed as its first `maxLength` + 1 bytes, and reading stops after it.
// Reading also stops when `onLine` returns false. Returns false, with
// `error` set to "PATH: error: cannot open: REASON" (or "cannot read"), when
// the file could not be read, and the errno value behind REASON in
// `*errorNumber` when that is not null (a caller's own summary gives the
// cause too); lines already passed stay passed.
//
// With `regularOnly`, a FIFO, a device or a socket is refused before a byte
// is read, and without waiting for a writer: `error` is then "PATH: error:
// is a FIFO, not a regular file; not read" and `*errorNumber` 0. A directory
// fails as a read does.
bool forEachLine(const std::string& path, std::size_t maxLength,
                 const std::function<bool(std::string_view)>& onLine, std::string& error,
                 int* errorNumber = nullptr, bool regularOnly = false);

// Reads the design file at `path` as the table's next run; the file name in
// messages is `path` as given. Returns false with `error` (and
// `*errorNumber`) set as forEachLine does when the file could not be read
// (the table then holds a run of the lines read so far, and the caller must
// treat the design as failed).
bool readDesignFile(const std::string& path, CDesignTable& table, std::string& error,
                    int* errorNumber = nullptr);

} // namespace gfxidgen

#endif
