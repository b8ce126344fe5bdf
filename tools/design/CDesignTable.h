// Reads HMI design data into the static identifier table: entry 0
// ("_IdType__ID"), then each run (one design file) sorted in ascending byte
// order, the runs in the order they were added. See docs/design-data.md for
// the file format and every error. gfxidgen writes this table and gfxid
// reads designs through it, so both see the same table and the same errors.
//
// The table works on bytes in memory and does no I/O, so the generator, the
// tests and the fuzzer feed it alike (DesignFile.h reads files into it). A
// table that collected any error must not be written out or compared: its
// entries then hold only the lines that passed. The table owns every text it
// keeps; it moves, but does not copy.
#ifndef GFXIDGEN_CDESIGNTABLE_H
#define GFXIDGEN_CDESIGNTABLE_H

#include "CNameIndex.h"

#include "ravelin/EGfxIdentifierType.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gfxidgen
{

// The text of entry 0. It begins with no type prefix, and no design line may
// hold it.
inline constexpr std::string_view s_reservedEntry = "_IdType__ID";

// Where the registry's dynamic identifiers begin: the table, entry 0
// included, must have fewer entries than this.
inline constexpr std::uint32_t s_firstDynamicId = 10000000u;

// The type `entry` belongs to, or eGfxIdTypeCount when it belongs to none. An
// entry belongs to a type when it is longer than the type's prefix, begins
// with it and has '_' right after it; so "eGfxIdWidgetType_x" belongs to
// eGfxIdWidgetType, not to eGfxIdWidget, and "eGfxIdWidget_" to eGfxIdWidget
// (with the empty name). No entry can belong to two types (checked at compile
// time against the prefixes).
unsigned int findEntryType(std::string_view entry);

// The prefix of identifier type `type` (its enumerator's name), or null for a
// value from eGfxIdTypeCount on.
const char* getTypePrefix(unsigned int type);
std::string_view getTypePrefixView(unsigned int type); // empty for no type

// The type whose prefix is exactly `prefix`, or eGfxIdTypeCount.
unsigned int findTypeByPrefix(std::string_view prefix);

// For a word that was meant as a type prefix and is none ("eGfxIdParamter"):
// "did you mean eGfxIdParameter?", naming the prefixes nearest to it in
// spelling, or the empty text when none is close. Close is at most two edits
// (a byte inserted, removed or replaced, two neighbours swapped), or a
// difference in letter case alone; of several close prefixes the nearest are
// named, in the order of the type values.
std::string suggestTypePrefix(std::string_view word);

class CDesignTable
{
public:
    // The table keeps this many error messages; the error after them stops
    // it, as a compiler stops: no later line or run is read.
    static constexpr std::size_t s_maxKeptErrors = 100;

    // A line (without its line end) longer than this is an error that ends
    // its run: the rest of that file is not read. Real entries are a few
    // hundred bytes; the limit keeps a file without line ends (a device, a
    // binary) from being gathered into one line.
    static constexpr std::size_t s_maxLineLength = 65536;

    // `sizeLimit`: the table, entry 0 included, must stay below it. Only tests
    // pass a smaller one than the registry's first dynamic identifier.
    explicit CDesignTable(std::uint32_t sizeLimit = s_firstDynamicId);

    // Reads one design file's bytes as the next run. `fileName` only names the
    // file in messages. Lines that fail a check are left out of the run and
    // reported as "FILE:LINE: error: ..."; the run's other entries are kept,
    // sorted, so that later runs are still checked for duplicates.
    void addRun(const std::string& fileName, std::string_view contents);

    // addRun a line at a time, for a reader that streams a file: beginRun,
    // then addLine with each line without its LF (a CR before the LF may
    // stay), then endRun. addLine returns false once the run takes no more
    // lines (a line too long, or the error limit); the caller then stops
    // reading and still calls endRun.
    void beginRun(const std::string& fileName);
    bool addLine(std::string_view line);
    void endRun();

    bool hasErrors() const { return m_errorCount != 0; }

    // All errors found so far, of which getErrors() keeps the first
    // s_maxKeptErrors, in the order of the files and lines. The count exceeds
    // the kept messages only when the table stopped.
    std::size_t getErrorCount() const { return m_errorCount; }
    const std::vector<std::string>& getErrors() const { return m_errors; }

    // True once the error limit stopped the table; getStopPlace() is then the
    // "FILE:LINE" of the first error not kept, where reading stopped.
    bool hasStopped() const { return m_stopped; }
    const std::string& getStopPlace() const { return m_stopPlace; }

    // The table: entry 0, then the runs. Its index is the static identifier.
    const std::vector<std::string>& getEntries() const { return m_entries; }

    // The number of entries of each run, in the order the runs were added.
    const std::vector<std::size_t>& getRunSizes() const { return m_runSizes; }

private:
    struct Location
    {
        std::size_t file;
        std::size_t line;
    };

    // An accepted entry: its text (in m_arena) and its first place.
    struct Placed
    {
        std::string_view text;
        Location place;
    };

    // A copy of `text` that stays where it is for the table's life.
    std::string_view keep(std::string_view text);

    void addError(std::size_t line, const std::string& what);
    std::string where(std::size_t file, std::size_t line) const;

    std::uint32_t m_sizeLimit;
    bool m_sizeLimitReported = false;
    std::vector<std::string> m_fileNames;
    std::vector<std::string> m_entries;
    std::vector<std::size_t> m_runSizes;
    // The run being read: its file, its last line number, its entries so
    // far, and whether it still takes lines.
    std::size_t m_runFile = 0;
    std::size_t m_runLine = 0;
    std::vector<std::string_view> m_run;
    bool m_runOpen = false;
    bool m_runTakesLines = false;
    // Every accepted entry with its first place, to name both places of a
    // duplicate, within one file or across files; indexed by text. The texts
    // live in m_arena, in chunks that never move.
    std::vector<Placed> m_placed;
    CNameIndex m_index;
    std::vector<std::unique_ptr<char[]>> m_arena;
    char* m_arenaNext = nullptr;
    std::size_t m_arenaLeft = 0;
    std::vector<std::string> m_errors;
    std::size_t m_errorCount = 0;
    bool m_stopped = false;
    std::string m_stopPlace;
};

} // namespace gfxidgen

#endif
