// A table whose per-type entry lists hold every fault the registry checks
// for, beside lists that are sound. Types by enumerator value: 0 Widget,
// 1 WidgetType, 2 Layout, 6 Slot, 10 Parameter, 12 LayoutGroup,
// 13 LayoutState, 18 Curve, 19 TextProperty.
#include "ravelin/GfxIdentifierTypeEntries.h"
#include "ravelin/GfxIdentifiers.h"

namespace GfxIdentifiers
{

const char* const s_idNames[] = {
    "_IdType__ID",             // 0
    "eGfxIdCurve_ease-in",     // 1
    "eGfxIdWidget_Button",     // 2
    "eGfxIdWidget_Main",       // 3
    "eGfxIdWidgetType_Slider", // 4
    "eGfxIdParameter_Volume",  // 5
    "eGfxIdLayout_Home",       // 6
    "eGfxIdTextProperty_Only", // 7
    "eGfxIdSlot_Top",          // 8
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
    0, 3, 4, 5, 5, 5, 5, 6, 6, 6,   // Widget .. Signal
    6, 7, 7, 6, 7, 7, 7, 7, 7, 8,   // Parameter .. TextProperty; LayoutGroup 7 - 6
    9,
};
const std::uint32_t s_typeEntryIndices[] = {
    2, 3, 4,     // Widget: 4 is eGfxIdWidgetType_Slider, after two sound indices
    4,           // WidgetType: sound
    1,           // Layout: a Curve entry
    9,           // Slot: the count, one past the last entry
    5,           // Parameter: sound; also LayoutState's, through its range 6 - 7
    1,           // Curve: sound
    4000000000u, // TextProperty: far past the count
};
// clang-format on

} // namespace GfxIdentifiers
