// The registry of a shared library variant whose table was written by hand
// (HandWrittenTable.cpp) with no per-type entry lists:
//   0 _IdType__ID              4 eGfxIdWidget_Button
//   1 eGfxIdWidget_Main        5 eGfxIdParameterValue_
//   2 eGfxIdWidgetType_Button  6 eGfxIdWidget_
//   3 eGfxIdCurve_ease-in
// The library links, and every registry is built by scanning the table.
#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/GfxIdentifierTypeEntries.h"
#include "ravelin/GfxIdentifiers.h"

#include "ReportRecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr unsigned int kInvalid = CGfxIdentifierRegistry::INVALID_GFXID;

// Read through the shared library: the lists are exported, and without a
// table's own lists they are the library's defaults.
TEST(RegistryHandWrittenTable, TheLibrarysListsSayThereAreNone)
{
    EXPECT_EQ(GfxIdentifiers::s_typeEntryStart[0], GfxIdentifiers::s_noTypeEntryLists);
    EXPECT_EQ(GfxIdentifiers::getStaticParameterIdCount(), 7u);
}

TEST(RegistryHandWrittenTable, EveryTypesRegistryIsBuiltByAScan)
{
    ReportRecorder recorder;
    struct Case
    {
        EGfxIdentifierType type;
        const char* name;
        unsigned int id;
    };
    // clang-format off
    const Case cases[] = {
        {eGfxIdWidget, "Main", 1},
        {eGfxIdWidget, "Button", 4},
        {eGfxIdWidget, "", 6},
        {eGfxIdWidgetType, "Button", 2},
        {eGfxIdCurve, "ease-in", 3},
        {eGfxIdParameterValue, "", 5},
        {eGfxIdWidget, "ease-in", kInvalid},
        {eGfxIdWidget, "Type_Button", kInvalid},   // an entry of eGfxIdWidgetType
        {eGfxIdWidgetType, "Main", kInvalid},
        {eGfxIdLayout, "Main", kInvalid},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        const CGfxIdentifierRegistry& registry = CGfxIdentifierRegistry::getInstance(c.type);
        EXPECT_EQ(registry.getIdForName(c.name), c.id) << c.type << " \"" << c.name << '"';
        if (c.id != kInvalid)
        {
            EXPECT_STREQ(registry.findRegisteredName(c.id), c.name) << c.type;
        }
    }
    EXPECT_TRUE(recorder.reports.empty());
}

TEST(RegistryHandWrittenTable, ConstructionTracesTheScannedRange)
{
    ReportRecorder recorder;
    struct Case
    {
        const char* prefix;
        const char* line;
    };
    // clang-format off
    const Case cases[] = {
        {"eGfxIdWidget", "GfxId registry: eGfxIdWidget 1 - 6"},
        {"eGfxIdWidgetType", "GfxId registry: eGfxIdWidgetType 2 - 2"},
        {"eGfxIdSlot", "GfxId registry: eGfxIdSlot 10000000 - 0"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        recorder.clear();
        {
            const CGfxIdentifierRegistry registry(c.prefix);
        }
        ASSERT_EQ(recorder.traces.size(), 1u) << c.prefix;
        EXPECT_EQ(recorder.traces[0].line, c.line);
    }
    EXPECT_TRUE(recorder.reports.empty());
}

} // namespace
