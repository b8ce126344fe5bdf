// The static identifier table, generated at build time from the HMI design
// data by gfxidgen: each design file is one run of entries, one entry a line,
// sorted by the generator, and the runs follow one another in the order given
// (the full format is in docs/design-data.md of ravelin's source tree, which
// is not installed). A table may also be written by hand: it defines
// s_idNames and the two accessors below; the per-type entry lists of
// GfxIdentifierTypeEntries.h are optional.
//
// Entry 0 is "_IdType__ID" and belongs to no type; every other entry is a type
// prefix (an EGfxIdentifierType enumerator's name), '_', and the object's name.
// An entry's index is the static identifier of that name, so the ids change
// whenever the design data change. The table is constant data of the library
// image: its texts stay valid and unchanged while the library is loaded, and
// it may be read from any thread.
#ifndef RAVELIN_GFXIDENTIFIERS_H
#define RAVELIN_GFXIDENTIFIERS_H

#include "ravelin/EGfxIdentifierType.h"
#include "ravelin/RavelinExport.h"

#include <cstdint>

namespace GfxIdentifiers
{

// getStaticParameterIdCount() entries; defined in the generated source.
RAVELIN_API extern const char* const s_idNames[];

// The number of entries in the table.
[[nodiscard]] RAVELIN_API std::uint32_t getStaticParameterIdCount();

// The entry at `index` (a pointer into the table, never a copy), or a null
// pointer when `index` is not below the count.
[[nodiscard]] RAVELIN_API const char* getStaticParameterString(unsigned int index);

} // namespace GfxIdentifiers

#endif
