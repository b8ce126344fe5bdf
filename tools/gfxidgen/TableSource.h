// Writes the C++ source of the static identifier table from a checked table
// (see CDesignTable). The source is a pure function of the entries and run
// sizes: the same design always gives byte-identical output.
#ifndef GFXIDGEN_TABLESOURCE_H
#define GFXIDGEN_TABLESOURCE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gfxidgen
{

// `text` as the body of a C++ string literal that reads back byte-identical.
// '\\' and '"' are escaped, and so is '?', so that no "??x" trigraph (still
// read by some compilers in older modes) can change the text. Bytes outside
// printable ASCII, which checked design data never holds, become three-digit
// octal escapes, which cannot run into a following digit.
std::string escapeForStringLiteral(std::string_view text);

// The whole generated source: s_idNames with one literal per line (entry 0,
// then each run under a comment that gives its index range), the entry count
// and the two accessors of GfxIdentifiers, then writeTypeEntryLists().
std::string writeTableSource(const std::vector<std::string>& entries,
                             const std::vector<std::size_t>& runSizes);

// The per-type index lists of GfxIdentifierTypeEntries.h for `entries`, as
// the last part of the generated source.
std::string writeTypeEntryLists(const std::vector<std::string>& entries);

} // namespace gfxidgen

#endif
