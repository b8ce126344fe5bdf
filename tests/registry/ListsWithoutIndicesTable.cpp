// A table that defines the start array and the length of the per-type entry
// lists, but not the index array: the library's own one-element index array
// stands in for it at link time. Its ranges claim 7 indices; read, they
// would run past that array. A table that brings only part of the lists is
// one without lists: the registry scans the table for every type, silently.
#include "ravelin/GfxIdentifierTypeEntries.h"
#include "ravelin/GfxIdentifiers.h"

#include "ListFaultCases.h"

namespace GfxIdentifiers
{

const char* const s_idNames[] = {
    "_IdType__ID",             // 0
    "eGfxIdWidget_Main",       // 1
    "eGfxIdWidgetType_Button", // 2
    "eGfxIdCurve_ease-in",     // 3
    "eGfxIdWidget_Button",     // 4
    "eGfxIdParameterValue_",   // 5
    "eGfxIdWidget_",           // 6
    "eGfxIdTextProperty_A",    // 7
};

std::uint32_t getStaticParameterIdCount()
{
    return sizeof(s_idNames) / sizeof(s_idNames[0]);
}

const char* getStaticParameterString(unsigned int index)
{
    return index < getStaticParameterIdCount() ? s_idNames[index] : nullptr;
}

// clang-format off
const std::uint32_t s_typeEntryStart[eGfxIdTypeCount + 1] = {
    0, 3, 4, 4, 4, 4, 4, 4, 4, 4,
    4, 4, 4, 4, 4, 4, 4, 5, 5, 6,
    7,
};
// clang-format on
const std::uint32_t s_typeEntryIndexCount = 7;

} // namespace GfxIdentifiers

namespace listfaults
{

const SExpectedReport s_expectedReports[] = {{eGfxIdTypeCount, nullptr, nullptr}};

} // namespace listfaults
