// A table whose per-type entry lists are zero-initialised, with their length:
// every range is empty, so every entry of a type is left out.
#include "ravelin/GfxIdentifierTypeEntries.h"
#include "ravelin/GfxIdentifiers.h"

#include "ListFaultCases.h"

namespace GfxIdentifiers
{

const char* const s_idNames[] = {
    "_IdType__ID",         // 0
    "eGfxIdWidget_Main",   // 1
    "eGfxIdCurve_ease-in", // 2
    "eGfxIdWidget_Button", // 3
};

std::uint32_t getStaticParameterIdCount()
{
    return sizeof(s_idNames) / sizeof(s_idNames[0]);
}

const char* getStaticParameterString(unsigned int index)
{
    return index < getStaticParameterIdCount() ? s_idNames[index] : nullptr;
}

const std::uint32_t s_typeEntryStart[eGfxIdTypeCount + 1] = {};
const std::uint32_t s_typeEntryIndices[1] = {};
const std::uint32_t s_typeEntryIndexCount =
    sizeof(s_typeEntryIndices) / sizeof(s_typeEntryIndices[0]);

} // namespace GfxIdentifiers

namespace listfaults
{

// clang-format off
const SExpectedReport s_expectedReports[] = {
    {eGfxIdWidget, "every entry of the type listed",
     "entry list of eGfxIdWidget: index 1, an entry of the type, is not listed; the table is "
     "scanned"},
    {eGfxIdCurve, "every entry of the type listed",
     "entry list of eGfxIdCurve: index 2, an entry of the type, is not listed; the table is "
     "scanned"},
    {eGfxIdTypeCount, nullptr, nullptr},
};
// clang-format on

} // namespace listfaults
