// A table written against the declarations from before the lists had a
// length: both arrays, no s_typeEntryIndexCount. Its ranges claim 9 indices
// while the array holds 7; without a length nothing can tell, so the
// registry scans the table for every type, silently, and reads no list.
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
    "eGfxIdTextProperty_B",    // 8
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
    9,                               // TextProperty 6 - 9 of 7 indices
};
const std::uint32_t s_typeEntryIndices[] = {1, 4, 6, 2, 5, 3, 7};
// clang-format on

} // namespace GfxIdentifiers

namespace listfaults
{

const SExpectedReport s_expectedReports[] = {{eGfxIdTypeCount, nullptr, nullptr}};

} // namespace listfaults
