// The per-type entry lists of a table that brings none, and their length:
// weak, so that the definitions of a table that does bring them take their
// place when the library is linked, and a table written by hand without them
// (or with only some of them) still links.
//
// NOTE: on PE/COFF (a Windows build with MinGW-w64) a weak definition never
// resolves a reference from another object unless a strong one is linked
// too (GNU ld 2.40), so there each default is an ordinary definition in an
// object of its own (RAVELIN_TYPE_ENTRY_DEFAULT selects which), in a static
// library linked after the library's own archive: the linker takes a default
// from it only for what the table left undefined (framework/lib/CMakeLists.txt).
#include "ravelin/GfxIdentifierTypeEntries.h"

#if !defined(__GNUC__) && !defined(__clang__)
#error "the default entry lists need weak definitions: compile with GCC or Clang"
#endif

#if defined(RAVELIN_TYPE_ENTRY_DEFAULT)
#define RAVELIN_TYPE_ENTRY_DEFAULT_IS(n) (RAVELIN_TYPE_ENTRY_DEFAULT == (n))
#define RAVELIN_TYPE_ENTRY_DEFINITION
#else
#define RAVELIN_TYPE_ENTRY_DEFAULT_IS(n) 1
#define RAVELIN_TYPE_ENTRY_DEFINITION __attribute__((weak))
#endif

namespace GfxIdentifiers
{

// Kept in a source of their own: the registry reads them through the
// declarations only, so no compiler can fold these values into its code.
#if RAVELIN_TYPE_ENTRY_DEFAULT_IS(1)
RAVELIN_TYPE_ENTRY_DEFINITION extern const std::uint32_t s_typeEntryStart[eGfxIdTypeCount + 1] = {
    s_noTypeEntryLists};
#endif
#if RAVELIN_TYPE_ENTRY_DEFAULT_IS(2)
RAVELIN_TYPE_ENTRY_DEFINITION extern const std::uint32_t s_typeEntryIndices[] = {
    s_noTypeEntryLists};
#endif
#if RAVELIN_TYPE_ENTRY_DEFAULT_IS(3)
RAVELIN_TYPE_ENTRY_DEFINITION extern const std::uint32_t s_typeEntryIndexCount = s_noTypeEntryLists;
#endif

} // namespace GfxIdentifiers
