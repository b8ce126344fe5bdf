// The registry against the small design of small-run1.txt and small-run2.txt:
//   0 _IdType__ID
//   1 eGfxIdLayoutGroup_Group A          9 eGfxIdParameter_volume
//   2 eGfxIdParameterValue_             10 eGfxIdSlot_eGfxIdWidget_Main|Title
//   3 eGfxIdParameterValue_GFXIDENTIFIER_INVALID
//   4 eGfxIdParameter_Volume            11 eGfxIdTextProperty_Only
//   5 eGfxIdWidgetType_Button           12 eGfxIdWidgetType_Slider
//   6 eGfxIdWidget_Main|Title           13 eGfxIdWidget_Button
//   7 eGfxIdCurve_ease-in               14 eGfxIdWidget_GFXIDENTIFIER_INVALID
//   8 eGfxIdNodeParameter_Root|Node...  15 eGfxIdWidget_Main|Title:caption 2, [x]+y/z&w.v
//                                       16 eGfxIdWidget_a_b
#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/GfxIdentifiers.h"

#include "ReportRecorder.h"
#include "TypeEntryListCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>

namespace
{

const char* const kConstructionScope = "Ravelin_CGfxIdentifierRegistry_CGfxIdentifierRegistry";
const char* const kDynamicIdScope = "Ravelin_CGfxIdentifierRegistry_getOrCreateId";
constexpr unsigned int kFirstDynamicId = 10000000u;
constexpr unsigned int kInvalid = CGfxIdentifierRegistry::INVALID_GFXID;

// The name part of a table entry: the pointer the registry must hand out.
const char* tableName(unsigned int index, const char* prefix)
{
    return GfxIdentifiers::getStaticParameterString(index) + std::strlen(prefix) + 1;
}

std::string longName()
{
    std::string name = "Root";
    for (int i = 0; i < 50; ++i)
        name += "|Node";
    return name;
}

class SmallTableRegistry : public ::testing::Test
{
protected:
    ReportRecorder recorder;
};

} // namespace

TEST(RegistryHash, MatchesValuesComputedOutsideTheCode)
{
    // Worked out with a separate script from the recipe: h = 0; for each byte
    // h ^= (uint32)(int32)(signed char)byte + 0x9E3779B9 + (h << 6) + (h >> 2).
    struct Case
    {
        const char* name;
        std::uint32_t hash;
    };
    // clang-format off
    const Case cases[] = {
        {"", 0x00000000u},
        {"a", 0x9E377A1Au},
        {"A", 0x9E3779FAu},
        {"ab", 0xCD94A53Bu},
        {"ba", 0xCD94A57Bu},
        {"\xC3\xA9", 0xCD94CFBDu},   // bytes from 0x80 count as negative
        {"\xFF", 0x9E3779B8u},
        {"\x80", 0x9E377939u},
        {"GFXIDENTIFIER_INVALID", 0x65B36F6Fu},
        {"eGfxIdWidget_Main|Title", 0xBB384F03u},
        {"Main|Title:caption 2, [x]+y/z&w.v", 0xF278ABA0u},
        {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0", 0xCFA77613u},   // 53 bytes
    };
    // clang-format on
    const CGfxIdentifierRegistry::ihash hash;
    for (const Case& c : cases)
        EXPECT_EQ(hash(c.name), c.hash) << '"' << c.name << '"';
}

TEST(RegistryHash, EqualityIsExactAndCaseSensitive)
{
    struct Case
    {
        const char* left;
        const char* right;
        bool equal;
    };
    // clang-format off
    const Case cases[] = {
        {"", "", true},          {"Volume", "Volume", true}, {"Volume", "volume", false},
        {"Volume", "Volume ", false}, {"Vol", "Volume", false},   {"\xC3\xA9", "\xC3\xA9", true},
        {"\xC3\xA9", "\xC3\x89", false},
    };
    // clang-format on
    const CGfxIdentifierRegistry::iequal_to equal;
    for (const Case& c : cases)
    {
        // Distinct buffers: equality is by text, never by pointer.
        const std::string left = c.left;
        const std::string right = c.right;
        EXPECT_EQ(equal(left.c_str(), right.c_str()), c.equal)
            << '"' << c.left << "\" \"" << c.right << '"';
    }
}

// The public functors take null without crashing: it hashes as the empty
// name does, and equals only null, never a text (the empty one included).
TEST(RegistryHash, NullHashesToZeroAndEqualsOnlyNull)
{
    const CGfxIdentifierRegistry::ihash hash;
    const CGfxIdentifierRegistry::iequal_to equal;
    EXPECT_EQ(hash(nullptr), 0u);
    EXPECT_TRUE(equal(nullptr, nullptr));
    for (const char* text : {"", "a", "GFXIDENTIFIER_INVALID"})
    {
        EXPECT_FALSE(equal(nullptr, text)) << '"' << text << '"';
        EXPECT_FALSE(equal(text, nullptr)) << '"' << text << '"';
    }
}

TEST_F(SmallTableRegistry, StaticNamesHaveTheirEntryIndexAndPointIntoTheTable)
{
    struct Case
    {
        const char* prefix;
        std::string name;
        unsigned int index;
    };
    // clang-format off
    const Case cases[] = {
        {"eGfxIdWidget", "Main|Title", 6},
        {"eGfxIdWidget", "Button", 13},
        {"eGfxIdWidget", "GFXIDENTIFIER_INVALID", 14},
        {"eGfxIdWidget", "Main|Title:caption 2, [x]+y/z&w.v", 15},
        {"eGfxIdWidget", "a_b", 16},   // '_' inside a name
        {"eGfxIdWidgetType", "Button", 5},
        {"eGfxIdWidgetType", "Slider", 12},
        {"eGfxIdParameterValue", "", 2},   // the entry that is prefix and '_' alone
        {"eGfxIdParameterValue", "GFXIDENTIFIER_INVALID", 3},
        {"eGfxIdParameter", "Volume", 4},
        {"eGfxIdParameter", "volume", 9},
        {"eGfxIdSlot", "eGfxIdWidget_Main|Title", 10},
        {"eGfxIdLayoutGroup", "Group A", 1},
        {"eGfxIdNodeParameter", longName(), 8},
        {"eGfxIdCurve", "ease-in", 7},
        {"eGfxIdTextProperty", "Only", 11},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.prefix) + " \"" + c.name + '"');
        CGfxIdentifierRegistry registry(c.prefix);
        EXPECT_EQ(registry.getIdForName(c.name.c_str()), c.index);
        EXPECT_EQ(registry.getRegisteredName(c.index), tableName(c.index, c.prefix));
        // A static name is stored already: no copy, no report.
        EXPECT_EQ(registry.getOrCreateRegisteredName(c.name.c_str()), tableName(c.index, c.prefix));
        EXPECT_EQ(registry.getOrCreateId(c.name.c_str()), c.index);
    }
    EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(SmallTableRegistry, TextsThatAreNoNameOfTheTypeHaveNoIdentifier)
{
    struct Case
    {
        const char* prefix;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {"eGfxIdWidget", "eGfxIdWidget_Main|Title"},   // the whole entry, prefix included
        {"eGfxIdWidget", "_Main|Title"},
        {"eGfxIdWidget", "Slider"},                    // a name of eGfxIdWidgetType only
        {"eGfxIdWidget", "ype_Button"},                // what a missing '_' test would store
        {"eGfxIdWidget", "Type_Button"},
        {"eGfxIdWidget", "eGfxIdWidget_Main|Title"},   // a name of eGfxIdSlot
        {"eGfxIdWidget", ""},
        {"eGfxIdWidget", "button"},
        {"eGfxIdWidget", "Main|Title "},
        {"eGfxIdParameter", "alue_"},
        {"eGfxIdParameter", ""},
        {"eGfxIdParameter", "VOLUME"},
        {"eGfxIdLayout", "Group A"},
        {"eGfxIdLayout", "Group_Group A"},
        {"eGfxIdWidget", "_IdType__ID"},
        {"eGfxIdWidget", "IdType__ID"},
        {"eGfxIdCurve", "GFXIDENTIFIER_INVALID"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        CGfxIdentifierRegistry registry(c.prefix);
        EXPECT_EQ(registry.getIdForName(c.text), kInvalid) << c.prefix << " \"" << c.text << '"';
    }
    EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(SmallTableRegistry, ConstructionTracesItsPrefixAndIndexRangeOnce)
{
    struct Case
    {
        const char* prefix;
        const char* line;
    };
    // clang-format off
    const Case cases[] = {
        {"eGfxIdWidget", "GfxId registry: eGfxIdWidget 6 - 16"},
        {"eGfxIdWidgetType", "GfxId registry: eGfxIdWidgetType 5 - 12"},
        {"eGfxIdLayout", "GfxId registry: eGfxIdLayout 10000000 - 0"},   // none: the start values
        {"eGfxIdLayoutType", "GfxId registry: eGfxIdLayoutType 10000000 - 0"},
        {"eGfxIdParameter", "GfxId registry: eGfxIdParameter 4 - 9"},
        {"eGfxIdParameterValue", "GfxId registry: eGfxIdParameterValue 2 - 3"},
        {"eGfxIdSlot", "GfxId registry: eGfxIdSlot 10 - 10"},   // one name: lowest = highest
        {"eGfxIdTextProperty", "GfxId registry: eGfxIdTextProperty 11 - 11"},
        {"eGfxIdLayoutGroup", "GfxId registry: eGfxIdLayoutGroup 1 - 1"},
        {"", "GfxId registry:  0 - 0"},   // the empty prefix takes entry 0 ("_IdType__ID")
    };
    // clang-format on
    for (const Case& c : cases)
    {
        recorder.clear();
        {
            CGfxIdentifierRegistry registry(c.prefix);
        }
        ASSERT_EQ(recorder.traces.size(), 1u) << c.prefix;
        EXPECT_EQ(recorder.traces[0].scope, kConstructionScope);
        EXPECT_EQ(recorder.traces[0].line, c.line);
        // The initial mask 0x3C records the line but does not print it.
        EXPECT_TRUE(recorder.consoleLines.empty());
    }
}

TEST_F(SmallTableRegistry, DynamicIdsCountFromTenMillionPerRegistry)
{
    ScopeMaskOverride traceDynamicIds(kDynamicIdScope, ZRK_LEVEL_TRACE);
    ASSERT_TRUE(traceDynamicIds.found());
    CGfxIdentifierRegistry widgets("eGfxIdWidget");
    recorder.clear();

    EXPECT_EQ(widgets.getOrCreateId("Toolbar"), kFirstDynamicId);
    EXPECT_EQ(widgets.getOrCreateId("Status bar"), kFirstDynamicId + 1);
    EXPECT_EQ(widgets.getOrCreateId("Toolbar"), kFirstDynamicId);
    EXPECT_EQ(widgets.getOrCreateId("Status bar"), kFirstDynamicId + 1);
    EXPECT_EQ(widgets.getOrCreateId("Button"), 13u); // static: no new id
    EXPECT_EQ(widgets.getOrCreateId("button"), kFirstDynamicId + 2);
    EXPECT_EQ(widgets.getOrCreateId(""), kFirstDynamicId + 3);

    ASSERT_EQ(recorder.traces.size(), 4u); // one per new id, none for a known name
    EXPECT_EQ(recorder.traces[0].scope, kDynamicIdScope);
    EXPECT_EQ(recorder.traces[0].line, "dynamic id: Toolbar 10000000");
    EXPECT_EQ(recorder.traces[1].line, "dynamic id: Status bar 10000001");
    EXPECT_EQ(recorder.traces[2].line, "dynamic id: button 10000002");
    EXPECT_EQ(recorder.traces[3].line, "dynamic id:  10000003");
    EXPECT_TRUE(recorder.reports.empty());

    EXPECT_STREQ(widgets.getRegisteredName(kFirstDynamicId), "Toolbar");
    EXPECT_EQ(widgets.getIdForName("Status bar"), kFirstDynamicId + 1);
    EXPECT_STREQ(widgets.getRegisteredName(kFirstDynamicId + 3), "");

    // Each registry counts on its own; a name static in one type is dynamic
    // in another.
    CGfxIdentifierRegistry curves("eGfxIdCurve");
    EXPECT_EQ(curves.getOrCreateId("Button"), kFirstDynamicId);
    EXPECT_EQ(curves.getOrCreateId("Toolbar"), kFirstDynamicId + 1);
    EXPECT_EQ(widgets.getIdForName("Toolbar"), kFirstDynamicId);
}

TEST_F(SmallTableRegistry, DynamicIdsAreNotTracedUnderTheInitialMask)
{
    CGfxIdentifierRegistry registry("eGfxIdCurve");
    recorder.clear();
    EXPECT_EQ(registry.getOrCreateId("linear"), kFirstDynamicId);
    EXPECT_TRUE(recorder.traces.empty());
    EXPECT_TRUE(recorder.consoleLines.empty());
}

TEST_F(SmallTableRegistry, StoredNamesAreCopiesThatOutliveTheCallersBuffer)
{
    CGfxIdentifierRegistry registry("eGfxIdWidget");
    char first[] = "Overlay";
    char second[] = "Overlay";

    const char* stored = registry.getOrCreateRegisteredName(first);
    EXPECT_NE(stored, first);
    EXPECT_EQ(registry.getOrCreateRegisteredName(second), stored);

    std::strcpy(first, "Changed");
    EXPECT_STREQ(stored, "Overlay");
    // Stored without an id.
    EXPECT_EQ(registry.getIdForName("Overlay"), kInvalid);

    char third[] = "Dialog";
    const unsigned int id = registry.getOrCreateId(third);
    std::strcpy(third, "Window");
    EXPECT_STREQ(registry.getRegisteredName(id), "Dialog");
    EXPECT_EQ(registry.getIdForName("Dialog"), id);
    EXPECT_EQ(registry.getIdForName("Window"), kInvalid);
    EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(SmallTableRegistry, RegisterNameReportsANameStoredAlready)
{
    CGfxIdentifierRegistry registry("eGfxIdWidget");
    const std::string text = "Popup";
    const char* stored = registry.registerName(text.c_str());
    EXPECT_NE(stored, text.c_str());
    EXPECT_STREQ(stored, "Popup");
    EXPECT_TRUE(recorder.reports.empty());

    struct Case
    {
        const char* name;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"Popup", stored},
        {"Button", tableName(13, "eGfxIdWidget")},   // static names are stored too
    };
    // clang-format on
    for (const Case& c : cases)
    {
        recorder.clear();
        const std::string again = c.name;
        EXPECT_EQ(registry.registerName(again.c_str()), c.expected);
        ASSERT_EQ(recorder.reports.size(), 1u) << c.name;
        const hmiplatform::AssertReport& report = recorder.reports[0];
        EXPECT_EQ(report.expression, "result.second");
        EXPECT_EQ(report.function, "registerName");
        EXPECT_FALSE(report.flag);
        EXPECT_TRUE(report.hasMessage);
        EXPECT_EQ(report.message, "This should not happen!!");
        EXPECT_EQ(report.trailingArgument, 0);
    }
    // Neither call gave an id.
    EXPECT_EQ(registry.getIdForName("Popup"), kInvalid);
}

TEST_F(SmallTableRegistry, NameStoredWithoutIdGetsOneWithAReport)
{
    CGfxIdentifierRegistry registry("eGfxIdWidget");
    const char* stored = registry.getOrCreateRegisteredName("Banner");
    EXPECT_TRUE(recorder.reports.empty());

    const unsigned int id = registry.getOrCreateId("Banner");
    EXPECT_EQ(id, kFirstDynamicId);
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].message, "This should not happen!!");
    EXPECT_EQ(registry.getRegisteredName(id), stored);

    // From now on the name has its id: no further report.
    recorder.clear();
    EXPECT_EQ(registry.getOrCreateId("Banner"), id);
    EXPECT_EQ(registry.getOrCreateRegisteredName("Banner"), stored);
    EXPECT_EQ(registry.getOrCreateId("Next"), kFirstDynamicId + 1);
    EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(SmallTableRegistry, UnknownIdsAreReportedAndAnsweredWithTheFallbackText)
{
    CGfxIdentifierRegistry registry("eGfxIdWidget");
    registry.getOrCreateId("Toolbar"); // hands out 10,000,000 only
    struct Case
    {
        unsigned int id;
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {0, "id 0 not found in registry"},
        {5, "id 5 not found in registry"},     // an index of eGfxIdWidgetType
        {17, "id 17 not found in registry"},   // the table's count
        {kFirstDynamicId + 1, "id 10000001 not found in registry"},   // not handed out yet
        {kInvalid, "id -1 not found in registry"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        recorder.clear();
        EXPECT_EQ(registry.getRegisteredName(c.id), CGfxIdentifierRegistry::getInvalidName());
        ASSERT_EQ(recorder.reports.size(), 1u) << c.id;
        const hmiplatform::AssertReport& report = recorder.reports[0];
        EXPECT_EQ(report.expression, "false");
        EXPECT_EQ(report.function, "getRegisteredName");
        EXPECT_FALSE(report.flag);
        EXPECT_EQ(report.format, "id %d not found in registry");
        EXPECT_EQ(report.message, c.message);
        EXPECT_EQ(report.trailingArgument, 0);
    }
}

TEST_F(SmallTableRegistry, FallbackTextIsNoRegisteredName)
{
    const char* invalid = CGfxIdentifierRegistry::getInvalidName();
    EXPECT_STREQ(invalid, "GFXIDENTIFIER_INVALID");
    EXPECT_EQ(CGfxIdentifierRegistry::getInvalidName(), invalid);

    // Where the type has it as a static name, that name is a different
    // pointer with the same text; elsewhere the text has no id.
    CGfxIdentifierRegistry widgets("eGfxIdWidget");
    EXPECT_EQ(widgets.getIdForName(invalid), 14u);
    EXPECT_NE(widgets.getRegisteredName(14), invalid);
    EXPECT_STREQ(widgets.getRegisteredName(14), invalid);
    CGfxIdentifierRegistry curves("eGfxIdCurve");
    EXPECT_EQ(curves.getIdForName(invalid), kInvalid);
    EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(SmallTableRegistry, NamesWithHighBytesAreStoredAndFoundExactly)
{
    CGfxIdentifierRegistry registry("eGfxIdTextProperty");
    const char* const names[] = {"\xC3\xA9t\xC3\xA9", "\xC3\x89t\xC3\xA9", "\xFF", "\x80\x7F",
                                 "caf\xC3\xA9"};
    std::set<unsigned int> ids;
    for (const char* name : names)
    {
        const unsigned int id = registry.getOrCreateId(name);
        EXPECT_GE(id, kFirstDynamicId);
        ids.insert(id);
        EXPECT_STREQ(registry.getRegisteredName(id), name);
    }
    EXPECT_EQ(ids.size(), std::size(names));
    for (const char* name : names)
    {
        const std::string copy = name;
        EXPECT_EQ(registry.getIdForName(copy.c_str()), registry.getOrCreateId(name));
    }
    EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(SmallTableRegistry, GetInstanceKeepsOneRegistryPerType)
{
    std::set<const CGfxIdentifierRegistry*> registries;
    for (unsigned int type = 0; type < eGfxIdTypeCount; ++type)
    {
        CGfxIdentifierRegistry& first =
            CGfxIdentifierRegistry::getInstance(static_cast<EGfxIdentifierType>(type));
        recorder.clear();
        CGfxIdentifierRegistry& again =
            CGfxIdentifierRegistry::getInstance(static_cast<EGfxIdentifierType>(type));
        EXPECT_EQ(&again, &first) << type;
        EXPECT_TRUE(recorder.traces.empty()) << "built again: " << type;
        registries.insert(&first);
    }
    EXPECT_EQ(registries.size(), eGfxIdTypeCount);

    // Each is filled with its own type's names.
    EXPECT_EQ(CGfxIdentifierRegistry::getInstance(eGfxIdWidget).getIdForName("Button"), 13u);
    EXPECT_EQ(CGfxIdentifierRegistry::getInstance(eGfxIdWidgetType).getIdForName("Button"), 5u);
    EXPECT_EQ(CGfxIdentifierRegistry::getInstance(eGfxIdParameterValue).getIdForName(""), 2u);
    EXPECT_EQ(CGfxIdentifierRegistry::getInstance(eGfxIdTextProperty).getIdForName("Only"), 11u);
    EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(SmallTableRegistry, GetInstanceTracesEachTypesConstructionOnce)
{
    // eGfxIdSignal is fetched by no other test before this point in the
    // binary; under CTest each test runs in a process of its own anyway.
    CGfxIdentifierRegistry::getInstance(eGfxIdSignal);
    CGfxIdentifierRegistry::getInstance(eGfxIdSignal);
    std::size_t lines = 0;
    for (const TraceRecord& trace : recorder.traces)
    {
        if (trace.line == "GfxId registry: eGfxIdSignal 10000000 - 0")
            ++lines;
    }
    EXPECT_LE(lines, 1u);
    recorder.clear();
    CGfxIdentifierRegistry::getInstance(eGfxIdSignal);
    EXPECT_TRUE(recorder.traces.empty());
}

TEST_F(SmallTableRegistry, OutOfRangeTypesGetOneEmptyRegistryWithAReport)
{
    std::set<const CGfxIdentifierRegistry*> typed;
    for (unsigned int type = 0; type < eGfxIdTypeCount; ++type)
        typed.insert(&CGfxIdentifierRegistry::getInstance(static_cast<EGfxIdentifierType>(type)));
    recorder.clear();

    // 20 and 31 are the first and last values outside the enumerators that
    // the enumeration can hold.
    struct Case
    {
        int type;
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {20, "identifier type 20 out of range"},
        {31, "identifier type 31 out of range"},
        {20, "identifier type 20 out of range"},
    };
    // clang-format on
    const CGfxIdentifierRegistry* dedicated = nullptr;
    for (const Case& c : cases)
    {
        recorder.clear();
        CGfxIdentifierRegistry& registry =
            CGfxIdentifierRegistry::getInstance(static_cast<EGfxIdentifierType>(c.type));
        ASSERT_EQ(recorder.reports.size(), 1u) << c.type;
        const hmiplatform::AssertReport& report = recorder.reports[0];
        EXPECT_EQ(report.expression, "type < eGfxIdTypeCount");
        EXPECT_EQ(report.function, "getInstance");
        EXPECT_FALSE(report.flag);
        EXPECT_EQ(report.message, c.message);
        EXPECT_EQ(report.trailingArgument, 0);

        EXPECT_EQ(typed.count(&registry), 0u);
        if (dedicated == nullptr)
            dedicated = &registry;
        EXPECT_EQ(&registry, dedicated);
    }

    // No static names at all, but otherwise a working registry.
    CGfxIdentifierRegistry& registry =
        CGfxIdentifierRegistry::getInstance(static_cast<EGfxIdentifierType>(20));
    EXPECT_EQ(registry.getIdForName("Button"), kInvalid);
    EXPECT_EQ(registry.getIdForName("IdType__ID"), kInvalid);
    EXPECT_EQ(registry.getIdForName(""), kInvalid);
    const unsigned int id = registry.getOrCreateId("Button");
    EXPECT_GE(id, kFirstDynamicId);
    EXPECT_STREQ(registry.getRegisteredName(id), "Button");
    // The typed registries are untouched.
    EXPECT_EQ(CGfxIdentifierRegistry::getInstance(eGfxIdWidget).getIdForName("Button"), 13u);
}

TEST_F(SmallTableRegistry, NullNamesAreReportedAnsweredWithTheFallbackAndNotStored)
{
    const char* const invalidName = CGfxIdentifierRegistry::getInvalidName();
    struct Case
    {
        const char* operation;
        // Calls the operation with a null name; true when it answered its
        // fallback.
        std::function<bool(CGfxIdentifierRegistry&)> answersFallback;
    };
    const Case cases[] = {
        {"getIdForName",
         [](CGfxIdentifierRegistry& r) { return r.getIdForName(nullptr) == kInvalid; }},
        {"getOrCreateId",
         [](CGfxIdentifierRegistry& r) { return r.getOrCreateId(nullptr) == kInvalid; }},
        {"getOrCreateRegisteredName",
         [=](CGfxIdentifierRegistry& r) {
             return r.getOrCreateRegisteredName(nullptr) == invalidName;
         }},
        {"registerName",
         [=](CGfxIdentifierRegistry& r) { return r.registerName(nullptr) == invalidName; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.operation);
        // eGfxIdCurve has no static name "GFXIDENTIFIER_INVALID", so the
        // fallback text is no name of it.
        CGfxIdentifierRegistry registry("eGfxIdCurve");
        recorder.clear();
        EXPECT_TRUE(c.answersFallback(registry));
        EXPECT_TRUE(c.answersFallback(registry)); // and again: the first stored nothing
        ASSERT_EQ(recorder.reports.size(), 2u);
        for (const hmiplatform::AssertReport& report : recorder.reports)
        {
            EXPECT_EQ(report.expression, "name != nullptr");
            EXPECT_EQ(report.function, c.operation);
            EXPECT_FALSE(report.flag);
            EXPECT_EQ(report.message, "null name");
            EXPECT_EQ(report.trailingArgument, 0);
        }
        EXPECT_TRUE(recorder.traces.empty());

        // Nothing stored: no id used up, the fallback text not taken for a
        // name (registerName would report a name stored already), and the
        // registry works on.
        recorder.clear();
        EXPECT_EQ(registry.findRegisteredName(kFirstDynamicId), nullptr);
        EXPECT_EQ(registry.getIdForName(invalidName), kInvalid);
        const char* stored = registry.registerName(invalidName);
        EXPECT_NE(stored, invalidName);
        EXPECT_EQ(registry.getOrCreateId("linear"), kFirstDynamicId);
        EXPECT_EQ(registry.getIdForName("ease-in"), 7u);
        EXPECT_TRUE(recorder.reports.empty());
    }
}

TEST_F(SmallTableRegistry, NullPrefixIsReportedAndGivesARegistryWithoutStaticNames)
{
    CGfxIdentifierRegistry registry(nullptr);
    ASSERT_EQ(recorder.reports.size(), 1u);
    const hmiplatform::AssertReport& report = recorder.reports[0];
    EXPECT_EQ(report.expression, "typePrefix != nullptr");
    EXPECT_EQ(report.function, "CGfxIdentifierRegistry");
    EXPECT_FALSE(report.flag);
    EXPECT_EQ(report.message, "null type prefix");
    EXPECT_EQ(report.trailingArgument, 0);
    ASSERT_EQ(recorder.traces.size(), 1u);
    EXPECT_EQ(recorder.traces[0].line, "GfxId registry: <invalid type> 10000000 - 0");

    for (const char* text : {"", "IdType__ID", "_IdType__ID", "Main|Title", "Button"})
        EXPECT_EQ(registry.getIdForName(text), kInvalid) << '"' << text << '"';
    for (unsigned int index = 0; index < GfxIdentifiers::getStaticParameterIdCount(); ++index)
        EXPECT_EQ(registry.findRegisteredName(index), nullptr) << index;
    EXPECT_EQ(registry.getOrCreateId("Button"), kFirstDynamicId);
    EXPECT_STREQ(registry.getRegisteredName(kFirstDynamicId), "Button");
}

TEST_F(SmallTableRegistry, FindRegisteredNameAnswersTheStoredNameOrNullWithoutAReport)
{
    static_assert(noexcept(std::declval<const CGfxIdentifierRegistry&>().findRegisteredName(0u)),
                  "a probe cannot throw");
    CGfxIdentifierRegistry registry("eGfxIdWidget");
    const unsigned int dynamicId = registry.getOrCreateId("Toolbar");
    recorder.clear();
    struct Case
    {
        unsigned int id;
        const char* expected; // null: no such id
    };
    // clang-format off
    const Case cases[] = {
        {6, tableName(6, "eGfxIdWidget")},
        {14, tableName(14, "eGfxIdWidget")},   // reads "GFXIDENTIFIER_INVALID", a static name
        {dynamicId, registry.getRegisteredName(dynamicId)},
        {0, nullptr},
        {5, nullptr},    // an index of eGfxIdWidgetType
        {17, nullptr},   // the table's count
        {kFirstDynamicId + 1, nullptr},   // not handed out yet
        {kInvalid, nullptr},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        EXPECT_EQ(registry.findRegisteredName(c.id), c.expected) << c.id;
        // The same lookup as getRegisteredName's, which reports the misses.
        if (c.expected != nullptr)
        {
            EXPECT_EQ(registry.getRegisteredName(c.id), c.expected) << c.id;
        }
    }
    EXPECT_STREQ(registry.findRegisteredName(dynamicId), "Toolbar");
    EXPECT_TRUE(recorder.reports.empty());
}

// The registry builds each type from the lists generated beside the table;
// the small design holds the entries that a careless list would misfile
// (eGfxIdWidgetType beside eGfxIdWidget, a Slot named after a Widget entry,
// the empty name).
TEST(RegistrySmallTable, TypeEntryListsAgreeWithAScanOfTheTable)
{
    expectTypeEntryListsMatchAScan();
}
