// A table written by hand, as a program with its own identifiers may write
// one: s_idNames and the two accessors that GfxIdentifiers.h declares, and no
// per-type entry lists. Not sorted in runs: the registry does not rely on it.
#include "ravelin/GfxIdentifiers.h"

namespace GfxIdentifiers
{

// clang-format off
const char* const s_idNames[] = {
    "_IdType__ID",
    "eGfxIdWidget_Main",
    "eGfxIdWidgetType_Button",
    "eGfxIdCurve_ease-in",
    "eGfxIdWidget_Button",
    "eGfxIdParameterValue_",
    "eGfxIdWidget_",
};
// clang-format on

std::uint32_t getStaticParameterIdCount()
{
    return sizeof(s_idNames) / sizeof(s_idNames[0]);
}

const char* getStaticParameterString(unsigned int index)
{
    return index < getStaticParameterIdCount() ? s_idNames[index] : nullptr;
}

} // namespace GfxIdentifiers
