// The registry's headers as a consumer compiles them, with warnings of its
// own turned into errors (tests/registry/CMakeLists.txt). Compiled, never run.
//
// As it stands it compiles without a warning. With DISCARDED defined to a
// query, the query's result is dropped, which must draw the nodiscard
// warning.
#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/GfxIdentifierTypeEntries.h"
#include "ravelin/GfxIdentifiers.h"

unsigned int useQueries(const CGfxIdentifierRegistry& registry, const char* name, unsigned int id)
{
    const CGfxIdentifierRegistry::ihash hash;
    const CGfxIdentifierRegistry::iequal_to equal;
#ifdef DISCARDED
    DISCARDED;
#endif
    return registry.getIdForName(name) + hash(name) + (equal(name, name) ? 1u : 0u) +
           (registry.findRegisteredName(id) != nullptr ? 1u : 0u) +
           GfxIdentifiers::getStaticParameterIdCount() + GfxIdentifiers::s_typeEntryStart[0];
}
