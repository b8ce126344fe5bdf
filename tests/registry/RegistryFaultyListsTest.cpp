// The registry over a table whose per-type entry lists are partly wrong
// (FaultyListsTable.cpp):
//   0 _IdType__ID              5 eGfxIdParameter_Volume
//   1 eGfxIdCurve_ease-in      6 eGfxIdLayout_Home
//   2 eGfxIdWidget_Button      7 eGfxIdTextProperty_Only
//   3 eGfxIdWidget_Main        8 eGfxIdSlot_Top
//   4 eGfxIdWidgetType_Slider
// A type whose list fails is reported once and built by a scan; a type whose
// list is sound is built from it without a report. Either way the registry
// holds what a scan of the table finds.
#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/GfxIdentifiers.h"

#include "ReportRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

const char* const kConstructionScope = "Ravelin_CGfxIdentifierRegistry_CGfxIdentifierRegistry";
const char* const kWrongType = "entry begins with the type's prefix and '_'";
const char* const kPastCount = "index < count";
const char* const kNoRange = "first <= last && last <= total && total <= count";

// Every entry of the table, and the indices a faulty list names past it: an
// entry of the type has its id and its name, the pointer into the table;
// every other index is no id of the registry.
void expectRegistryMatchesAScan(const CGfxIdentifierRegistry& registry, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    for (unsigned int index = 0; index < GfxIdentifiers::getStaticParameterIdCount(); ++index)
    {
        const char* entry = GfxIdentifiers::getStaticParameterString(index);
        const bool belongs = std::strlen(entry) > length &&
                             std::memcmp(entry, prefix, length) == 0 && entry[length] == '_';
        if (belongs)
        {
            EXPECT_EQ(registry.findRegisteredName(index), entry + length + 1)
                << prefix << ' ' << index;
            EXPECT_EQ(registry.getIdForName(entry + length + 1), index) << prefix << ' ' << index;
        }
        else
        {
            EXPECT_EQ(registry.findRegisteredName(index), nullptr) << prefix << ' ' << index;
        }
    }
    for (const unsigned int past : {9u, 4000000000u})
        EXPECT_EQ(registry.findRegisteredName(past), nullptr) << prefix << ' ' << past;
}

TEST(RegistryFaultyLists, AFailingListIsReportedAndTheTypeIsScanned)
{
    ReportRecorder recorder;
    struct Case
    {
        const char* prefix;
        const char* expression; // null: the list is sound, no report
        const char* message;
        const char* line;
    };
    // clang-format off
    const Case cases[] = {
        {"eGfxIdWidget", kWrongType,
         "entry list of eGfxIdWidget: index 4 is no entry of the type; the table is scanned",
         "GfxId registry: eGfxIdWidget 2 - 3"},
        {"eGfxIdLayout", kWrongType,
         "entry list of eGfxIdLayout: index 1 is no entry of the type; the table is scanned",
         "GfxId registry: eGfxIdLayout 6 - 6"},
        {"eGfxIdLayoutState", kWrongType,
         "entry list of eGfxIdLayoutState: index 5 is no entry of the type; the table is scanned",
         "GfxId registry: eGfxIdLayoutState 10000000 - 0"},
        {"eGfxIdSlot", kPastCount,
         "entry list of eGfxIdSlot: index 9 is past the table's 9 entries; the table is scanned",
         "GfxId registry: eGfxIdSlot 8 - 8"},
        {"eGfxIdTextProperty", kPastCount,
         "entry list of eGfxIdTextProperty: index 4000000000 is past the table's 9 entries; the "
         "table is scanned",
         "GfxId registry: eGfxIdTextProperty 7 - 7"},
        {"eGfxIdLayoutGroup", kNoRange,
         "entry list of eGfxIdLayoutGroup: 7 - 6 is no range of lists of 9 indices for 9 "
         "entries; the table is scanned",
         "GfxId registry: eGfxIdLayoutGroup 10000000 - 0"},
        {"eGfxIdWidgetType", nullptr, "", "GfxId registry: eGfxIdWidgetType 4 - 4"},
        {"eGfxIdParameter", nullptr, "", "GfxId registry: eGfxIdParameter 5 - 5"},
        {"eGfxIdCurve", nullptr, "", "GfxId registry: eGfxIdCurve 1 - 1"},
        {"eGfxIdSignal", nullptr, "", "GfxId registry: eGfxIdSignal 10000000 - 0"},
        {"eGfxId", nullptr, "", "GfxId registry: eGfxId 10000000 - 0"},   // no type's: scanned
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.prefix);
        recorder.clear();
        const CGfxIdentifierRegistry registry(c.prefix);
        if (c.expression == nullptr)
        {
            EXPECT_TRUE(recorder.reports.empty());
        }
        else
        {
            ASSERT_EQ(recorder.reports.size(), 1u);
            const hmiplatform::AssertReport& report = recorder.reports[0];
            EXPECT_EQ(report.expression, c.expression);
            EXPECT_EQ(report.function, "CGfxIdentifierRegistry");
            EXPECT_FALSE(report.flag);
            EXPECT_EQ(report.message, c.message);
            EXPECT_EQ(report.trailingArgument, 0);
        }
        ASSERT_EQ(recorder.traces.size(), 1u);
        EXPECT_EQ(recorder.traces[0].scope, kConstructionScope);
        EXPECT_EQ(recorder.traces[0].line, c.line);
        expectRegistryMatchesAScan(registry, c.prefix);
    }
}

// getInstance builds through the same checks, and the scanned registry works
// like any other afterwards.
TEST(RegistryFaultyLists, TheInstanceOfAFailingTypeIsScannedOnceAndWorks)
{
    ReportRecorder recorder;
    CGfxIdentifierRegistry& widgets = CGfxIdentifierRegistry::getInstance(eGfxIdWidget);
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].expression, kWrongType);
    expectRegistryMatchesAScan(widgets, "eGfxIdWidget");

    recorder.clear();
    EXPECT_EQ(&CGfxIdentifierRegistry::getInstance(eGfxIdWidget), &widgets);
    EXPECT_EQ(widgets.getOrCreateId("ype_Slider"), 10000000u); // no name of the list's fault
    EXPECT_EQ(widgets.getOrCreateId("Main"), 3u);
    EXPECT_TRUE(recorder.reports.empty());
    EXPECT_TRUE(recorder.traces.empty());
}

} // namespace
