// The dump: a whole identifier table as plain text, one entry a line, in id
// order, that gfxid writes and reads back, so that a team can commit the ids
// of one design version as its baseline and compare any later table with it.
// docs/gfxid.md documents the format; in short:
//
//   # a comment line (the writer puts one at the top)
//   5173 eGfxIdWidget "ADAS|Full Screen|Card|Button"
//   15685 eGfxIdParameterValue ""
//
// The id in decimal (1 to 9,999,999), one space, the type's enumerator name,
// one space, the name in double quotes with '"' and '\' escaped by a
// backslash. Names are printable ASCII, as in design files: every such byte,
// '|', spaces at either end and the empty name survive the round trip, and a
// reader sees at once where a name begins and ends. Empty lines and lines
// that begin with '#' are skipped. Ids ascend, each once, and may leave gaps
// (a dump filtered to some types is still a dump).
#ifndef GFXDESIGN_IDDUMP_H
#define GFXDESIGN_IDDUMP_H

#include "CIdTable.h"
#include "CNameIndex.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gfxidgen
{

// The first line of every dump.
inline constexpr std::string_view s_dumpHeader =
    "# gfxid dump: id type \"name\" (\\\" and \\\\ escaped), one entry a line, in id order\n";

// `name` as a dump writes it: in double quotes, '"' and '\' escaped.
std::string quoteName(std::string_view name);
void appendQuotedName(std::string& out, std::string_view name);

// The dump of `table` into `out`; false, with `error` naming the entry, when
// a name holds a byte that a dump cannot (outside printable ASCII), which no
// checked design can give.
bool writeDump(const CIdTable& table, std::string& out, std::string& error);

// Reads a dump a line at a time, into a table, with errors as the design
// parser reports them ("FILE:LINE: error: ..."), at most
// CDesignTable::s_maxKeptErrors of them, then it stops. A dump with any error
// must not be used: its table holds only the lines that passed.
class CDumpReader
{
public:
    // Longest line read: an escaped name of a longest design line, and more.
    static constexpr std::size_t s_maxLineLength = std::size_t(3) * 65536;

    // `fileName` only names the file in messages.
    explicit CDumpReader(const std::string& fileName);

    // One line without its LF (a CR before it may stay); false once the
    // reader takes no more lines.
    bool addLine(std::string_view line);

    bool hasErrors() const { return m_errorCount != 0; }
    const std::vector<std::string>& getErrors() const { return m_errors; }
    // True once the error limit stopped the reader; getStopPlace() is then
    // the "FILE:LINE" of the first error not kept. A line too long ends the
    // file with an error of its own, which says where, and is no stop.
    bool hasStopped() const { return m_stopped; }
    const std::string& getStopPlace() const { return m_stopPlace; }

    const CIdTable& getTable() const { return m_table; }
    CIdTable takeTable() { return std::move(m_table); }

private:
    bool addError(const std::string& what);

    std::string m_fileName;
    std::size_t m_line = 0;
    CIdTable m_table;
    std::uint32_t m_lastId = 0;
    std::size_t m_lastIdLine = 0;
    // The table's entries by type and name, and the line of each entry, for
    // repeated names.
    CNameIndex m_index;
    std::vector<std::size_t> m_lines;
    std::string m_name; // the name being read, kept for its capacity
    std::vector<std::string> m_errors;
    std::size_t m_errorCount = 0;
    bool m_stopped = false;
    bool m_ended = false; // a line too long: no more lines
    std::string m_stopPlace;
};

// Reads the dump file at `path` through `reader`; false, with `error` (and
// `*errorNumber`) set as forEachLine does, when it could not be read. With
// `regularOnly` a FIFO or a device is refused (forEachLine's `regularOnly`):
// a build's baseline, where a FIFO with no writer would hang the build. A
// person's gfxid reads any file, a pipe from `<(git show ...)` included.
bool readDumpFile(const std::string& path, CDumpReader& reader, std::string& error,
                  int* errorNumber, bool regularOnly);

} // namespace gfxidgen

#endif
