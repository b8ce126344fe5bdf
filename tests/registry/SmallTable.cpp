// A small identifier table in the generated form, for the registry tests:
// entry 0, then two runs each sorted in byte order (indices 1-6 and 7-16).
// It mixes prefixes that extend one another, the empty name, the fallback
// text as a real name, names that differ only in case, a name that reads
// like a whole entry, a long name and types with no or one static name.
#include "ravelin/GfxIdentifiers.h"

namespace GfxIdentifiers
{

const char* const s_idNames[] = {
    "_IdType__ID",
    // run 1: indices 1 to 6
    "eGfxIdLayoutGroup_Group A",
    "eGfxIdParameterValue_",
    "eGfxIdParameterValue_GFXIDENTIFIER_INVALID",
    "eGfxIdParameter_Volume",
    "eGfxIdWidgetType_Button",
    "eGfxIdWidget_Main|Title",
    // run 2: indices 7 to 16
    "eGfxIdCurve_ease-in",
    "eGfxIdNodeParameter_Root"
    "|Node|Node|Node|Node|Node|Node|Node|Node|Node|Node"
    "|Node|Node|Node|Node|Node|Node|Node|Node|Node|Node"
    "|Node|Node|Node|Node|Node|Node|Node|Node|Node|Node"
    "|Node|Node|Node|Node|Node|Node|Node|Node|Node|Node"
    "|Node|Node|Node|Node|Node|Node|Node|Node|Node|Node",
    "eGfxIdParameter_volume",
    "eGfxIdSlot_eGfxIdWidget_Main|Title",
    "eGfxIdTextProperty_Only",
    "eGfxIdWidgetType_Slider",
    "eGfxIdWidget_Button",
    "eGfxIdWidget_GFXIDENTIFIER_INVALID",
    "eGfxIdWidget_Main|Title:caption 2, [x]+y/z&w.v",
    "eGfxIdWidget_a_b",
};

std::uint32_t getStaticParameterIdCount()
{
    return sizeof(s_idNames) / sizeof(s_idNames[0]);
}

const char* getStaticParameterString(unsigned int index)
{
    return index < getStaticParameterIdCount() ? s_idNames[index] : nullptr;
}

} // namespace GfxIdentifiers
