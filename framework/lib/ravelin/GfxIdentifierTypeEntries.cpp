// The per-type entry lists of a table that brings none, and their length:
// weak, so that the definitions of a table that does bring them take their
// place when the library is linked, and a table written by hand without them
// (or with the lists but without their length) still links.
#include "ravelin/GfxIdentifierTypeEntries.h"

#if !defined(__GNUC__) && !defined(__clang__)
#error "the default entry lists need weak definitions: compile with GCC or Clang"
#endif

namespace GfxIdentifiers
{

// Kept in a source of their own: the registry reads them through the
// declarations only, so no compiler can fold these values into its code.
__attribute__((weak)) extern const std::uint32_t s_typeEntryStart[eGfxIdTypeCount + 1] = {
    s_noTypeEntryLists};
__attribute__((weak)) extern const std::uint32_t s_typeEntryIndices[] = {s_noTypeEntryLists};
__attribute__((weak)) extern const std::uint32_t s_typeEntryIndexCount = s_noTypeEntryLists;

} // namespace GfxIdentifiers
