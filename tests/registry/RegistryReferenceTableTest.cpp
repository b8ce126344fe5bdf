// The registry with the reference design's table: the published per-type
// figures and the telling entries, as the HMI sees them through getInstance.
#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/GfxIdentifiers.h"

#include "ReportRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

constexpr unsigned int kFirstDynamicId = 10000000u;
constexpr unsigned int kInvalid = CGfxIdentifierRegistry::INVALID_GFXID;

CGfxIdentifierRegistry& registryOf(EGfxIdentifierType type)
{
    return CGfxIdentifierRegistry::getInstance(type);
}

} // namespace

TEST(ReferenceRegistry, EveryTypeHoldsItsPublishedNamesAndRange)
{
    struct Case
    {
        EGfxIdentifierType type;
        unsigned int names;
        unsigned int lowest; // 10,000,000 and 0: the traced range of a type without names
        unsigned int highest;
    };
    // clang-format off
    const Case cases[] = {
        {eGfxIdWidget, 2420, 5169, 30706},
        {eGfxIdWidgetType, 1537, 4980, 28428},
        {eGfxIdLayout, 284, 45, 8255},
        {eGfxIdLayoutType, 0, kFirstDynamicId, 0},
        {eGfxIdWidgetAnimation, 656, 4974, 27080},
        {eGfxIdCompositeAnimation, 236, 1, 5538},
        {eGfxIdSlot, 86, 4920, 25766},
        {eGfxIdScript, 143, 4750, 25647},
        {eGfxIdTrigger, 671, 4952, 26430},
        {eGfxIdSignal, 221, 4754, 25702},
        {eGfxIdParameter, 13194, 1136, 25508},
        {eGfxIdNodeParameter, 7520, 74, 15684},
        {eGfxIdLayoutGroup, 34, 11, 44},
        {eGfxIdLayoutState, 0, kFirstDynamicId, 0},
        {eGfxIdUIComponentAction, 15, 4959, 4973},
        {eGfxIdImportDefinition, 1009, 6992, 8000},
        {eGfxIdParameterValue, 1215, 165, 15928},
        {eGfxIdLayoutElementTemplate, 2, 9, 10},
        {eGfxIdCurve, 1453, 5539, 6991},
        {eGfxIdTextProperty, 10, 4942, 4951},
    };
    // clang-format on
    ASSERT_EQ(GfxIdentifiers::getStaticParameterIdCount(), 30707u);

    ReportRecorder recorder;
    for (const Case& c : cases)
    {
        const char* prefix = CGfxIdentifierRegistry::s_typePrefixes[c.type];
        SCOPED_TRACE(prefix);
        recorder.clear();
        CGfxIdentifierRegistry& registry = registryOf(c.type);
        // The instance may have been built by an earlier test of this
        // process; a registry built here traces the same line.
        CGfxIdentifierRegistry fresh(prefix);
        ASSERT_FALSE(recorder.traces.empty());
        EXPECT_EQ(recorder.traces.back().line, "GfxId registry: " + std::string(prefix) + ' ' +
                                                   std::to_string(c.lowest) + " - " +
                                                   std::to_string(c.highest));

        // Every entry of the type is found under its index, both ways.
        const std::size_t length = std::strlen(prefix);
        unsigned int names = 0;
        for (unsigned int index = 0; index < GfxIdentifiers::getStaticParameterIdCount(); ++index)
        {
            const char* entry = GfxIdentifiers::getStaticParameterString(index);
            if (std::strncmp(entry, prefix, length) != 0 || entry[length] != '_')
                continue;
            ++names;
            ASSERT_EQ(registry.getIdForName(entry + length + 1), index) << entry;
            ASSERT_EQ(registry.getRegisteredName(index), entry + length + 1) << entry;
        }
        EXPECT_EQ(names, c.names);
        EXPECT_TRUE(recorder.reports.empty());
    }
}

TEST(ReferenceRegistry, TellingEntriesBehaveAsDocumented)
{
    ReportRecorder recorder;
    EXPECT_STREQ(GfxIdentifiers::getStaticParameterString(0), "_IdType__ID");
    EXPECT_EQ(GfxIdentifiers::getStaticParameterString(30707), nullptr);

    CGfxIdentifierRegistry& values = registryOf(eGfxIdParameterValue);
    CGfxIdentifierRegistry& widgets = registryOf(eGfxIdWidget);
    struct Case
    {
        CGfxIdentifierRegistry* registry;
        const char* name;
        unsigned int id;
    };
    // clang-format off
    const Case cases[] = {
        {&values, "", 15685},
        {&values, "GFXIDENTIFIER_INVALID", 15705},
        {&widgets, "GFXIDENTIFIER_INVALID", 28948},
        {&values, "eGfxIdParameterValue_", kInvalid},   // the whole entry is no name
        {&widgets, "eGfxIdWidget_GFXIDENTIFIER_INVALID", kInvalid},
        {&widgets, "IdType__ID", kInvalid},
        {&widgets, "_IdType__ID", kInvalid},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.registry->getIdForName(c.name), c.id) << '"' << c.name << '"';
        if (c.id != kInvalid)
        {
            EXPECT_EQ(
                c.registry->getRegisteredName(c.id),
                GfxIdentifiers::getStaticParameterString(c.id) +
                    std::strlen(c.registry == &values ? "eGfxIdParameterValue_" : "eGfxIdWidget_"));
        }
    }
    // The fallback text has a static id only where the type has that name.
    EXPECT_EQ(registryOf(eGfxIdCurve).getIdForName(CGfxIdentifierRegistry::getInvalidName()),
              kInvalid);
    EXPECT_TRUE(recorder.reports.empty());

    EXPECT_EQ(widgets.getRegisteredName(0), CGfxIdentifierRegistry::getInvalidName());
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].message, "id 0 not found in registry");
}

TEST(ReferenceRegistry, NamesWithoutStaticIdGetDynamicOnes)
{
    // Fresh registries: the instances are shared with the other tests.
    CGfxIdentifierRegistry widgets("eGfxIdWidget");
    CGfxIdentifierRegistry values("eGfxIdParameterValue");
    EXPECT_EQ(widgets.getOrCreateId(""), kFirstDynamicId);
    EXPECT_EQ(values.getOrCreateId(""), 15685u);
    EXPECT_EQ(values.getOrCreateId("no such value"), kFirstDynamicId);
    CGfxIdentifierRegistry layoutTypes("eGfxIdLayoutType");
    EXPECT_EQ(layoutTypes.getOrCreateId("GFXIDENTIFIER_INVALID"), kFirstDynamicId);
}
