// An identifier table that holds only the entry of no type, for test binaries
// that link ravelin's objects but use no identifier.
#include "ravelin/GfxIdentifierTypeEntries.h"
#include "ravelin/GfxIdentifiers.h"

namespace GfxIdentifiers
{

const char* const s_idNames[] = {"_IdType__ID"};
const std::uint32_t s_typeEntryStart[eGfxIdTypeCount + 1] = {};
const std::uint32_t s_typeEntryIndices[] = {0u};

std::uint32_t getStaticParameterIdCount()
{
    return 1;
}

const char* getStaticParameterString(unsigned int index)
{
    return index < getStaticParameterIdCount() ? s_idNames[index] : nullptr;
}

} // namespace GfxIdentifiers
