// A table whose per-type entry lists hold every fault the registry checks
// for, beside lists that are sound. Types by enumerator value: 0 Widget,
// 1 WidgetType, 2 Layout, 5 CompositeAnimation, 6 Slot, 7 Script, 8 Trigger,
// 9 Signal, 10 Parameter, 11 NodeParameter, 12 LayoutGroup, 13 LayoutState,
// 14 UIComponentAction, 18 Curve, 19 TextProperty.
#include "ravelin/GfxIdentifierTypeEntries.h"
#include "ravelin/GfxIdentifiers.h"

#include "ListFaultCases.h"

namespace GfxIdentifiers
{

const char* const s_idNames[] = {
    "_IdType__ID",                  // 0
    "eGfxIdCurve_ease-in",          // 1
    "eGfxIdWidget_Button",          // 2
    "eGfxIdWidget_Main",            // 3
    "eGfxIdWidgetType_Slider",      // 4
    "eGfxIdParameter_Volume",       // 5
    "eGfxIdLayout_Home",            // 6
    "eGfxIdTextProperty_Only",      // 7
    "eGfxIdSlot_Top",               // 8
    "eGfxIdSignal_Go",              // 9
    "eGfxIdScript_Run",             // 10
    "eGfxIdScript_Stop",            // 11
    "eGfxIdTrigger_Tap",            // 12
    "eGfxIdTrigger_Hold",           // 13
    "eGfxIdUIComponentAction_Open", // 14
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
    0, 3, 4, 5, 5, 5, 6, 7, 8, 11,      // Widget .. Signal
    11, 14, 14, 13, 14, 15, 15, 15, 15, // Parameter .. Curve; LayoutGroup 14 - 13
    16, 19,                             // TextProperty 16 - 19, past the 17 indices
};
const std::uint32_t s_typeEntryIndices[] = {
    2, 3, 4,     // Widget: 4 is eGfxIdWidgetType_Slider, after two sound indices
    4,           // WidgetType: sound
    1,           // Layout: a Curve entry; its own 6 left out too
    4000000000u, // CompositeAnimation: far past the count
    15,          // Slot: the count, one past the last entry
    10,          // Script: sound, but leaves out 11
    12, 12, 13,  // Trigger: 12 twice
    9, 5, 5,     // Parameter, whose start moved back into Signal's range: 9 is
                 // Signal's, which Signal's now empty range leaves out; the
                 // last 5 is also LayoutState's, through its range 13 - 14
    14,          // UIComponentAction: sound
    1,           // Curve: sound
    7,           // TextProperty's only index, in a range that runs past the end
};
// clang-format on
const std::uint32_t s_typeEntryIndexCount =
    sizeof(s_typeEntryIndices) / sizeof(s_typeEntryIndices[0]);

} // namespace GfxIdentifiers

namespace listfaults
{

namespace
{
const char* const kNoRange = "first <= last && last <= length";
const char* const kPastCount = "index < count";
const char* const kWrongType = "entry begins with the type's prefix and '_'";
const char* const kTwice = "each entry listed once";
const char* const kLeftOut = "every entry of the type listed";
} // namespace

// clang-format off
const SExpectedReport s_expectedReports[] = {
    {eGfxIdWidget, kWrongType,
     "entry list of eGfxIdWidget: index 4 is no entry of the type; the table is scanned"},
    {eGfxIdLayout, kWrongType,
     "entry list of eGfxIdLayout: index 1 is no entry of the type; the table is scanned"},
    {eGfxIdCompositeAnimation, kPastCount,
     "entry list of eGfxIdCompositeAnimation: index 4000000000 is past the table's 15 entries; "
     "the table is scanned"},
    {eGfxIdSlot, kPastCount,
     "entry list of eGfxIdSlot: index 15 is past the table's 15 entries; the table is scanned"},
    {eGfxIdScript, kLeftOut,
     "entry list of eGfxIdScript: index 11, an entry of the type, is not listed; the table is "
     "scanned"},
    {eGfxIdTrigger, kTwice,
     "entry list of eGfxIdTrigger: index 12 is listed twice; the table is scanned"},
    {eGfxIdSignal, kLeftOut,
     "entry list of eGfxIdSignal: index 9, an entry of the type, is not listed; the table is "
     "scanned"},
    {eGfxIdParameter, kWrongType,
     "entry list of eGfxIdParameter: index 9 is no entry of the type; the table is scanned"},
    {eGfxIdLayoutGroup, kNoRange,
     "entry list of eGfxIdLayoutGroup: 14 - 13 is no range of lists of 17 indices; the table is "
     "scanned"},
    {eGfxIdLayoutState, kWrongType,
     "entry list of eGfxIdLayoutState: index 5 is no entry of the type; the table is scanned"},
    {eGfxIdTextProperty, kNoRange,
     "entry list of eGfxIdTextProperty: 16 - 19 is no range of lists of 17 indices; the table is "
     "scanned"},
    {eGfxIdTypeCount, nullptr, nullptr},
};
// clang-format on

} // namespace listfaults
