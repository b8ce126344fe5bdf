// The figures of the reference table (design/reference/run1.txt and
// run2.txt), read through the library's accessors: its size, its two sorted
// runs, each type's count and index range, its telling entries and the
// character set of its names. The checks decide type membership on their own
// rather than through the generator's code.
#include "ravelin/EGfxIdentifierType.h"
#include "ravelin/GfxIdentifiers.h"

#include "TypeEntryListCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace
{

constexpr unsigned int s_count = 30707;
// Entry 0 lies outside both runs. Run 1 covers indices 1 to 5310 and run 2 covers 5311 to 30706,
// so the tests reach the second run through s_lastOfRun1 + 1 and the last entry through s_count -
// 1.
constexpr unsigned int s_lastOfRun1 = 5310;

// Indexed by the enum value (s_prefixes[c.type]), so the order must follow EGfxIdentifierType. A
// prefix missing at the end would leave a null pointer, which belongsTo cannot turn into a
// string_view.
const char* const s_prefixes[eGfxIdTypeCount] = {
    "eGfxIdWidget",
    "eGfxIdWidgetType",
    "eGfxIdLayout",
    "eGfxIdLayoutType",
    "eGfxIdWidgetAnimation",
    "eGfxIdCompositeAnimation",
    "eGfxIdSlot",
    "eGfxIdScript",
    "eGfxIdTrigger",
    "eGfxIdSignal",
    "eGfxIdParameter",
    "eGfxIdNodeParameter",
    "eGfxIdLayoutGroup",
    "eGfxIdLayoutState",
    "eGfxIdUIComponentAction",
    "eGfxIdImportDefinition",
    "eGfxIdParameterValue",
    "eGfxIdLayoutElementTemplate",
    "eGfxIdCurve",
    "eGfxIdTextProperty",
};

// Longer than the prefix, begins with it, '_' right after it.
bool belongsTo(std::string_view entry, std::string_view prefix)
{
    // The size test comes first so that entry[prefix.size()] stays in range. The '_' test
    // separates types whose names begin alike: "eGfxIdWidgetType_X" begins with "eGfxIdWidget",
    // but a 'T' follows, so it is not counted as a widget.
    return entry.size() > prefix.size() && entry.substr(0, prefix.size()) == prefix &&
           entry[prefix.size()] == '_';
}

// Pass only indices below s_count. Past the end the accessor returns null, and building a
// string_view from null is undefined.
std::string_view entry(unsigned int index)
{
    return GfxIdentifiers::getStaticParameterString(index);
}

// Ascending byte order, as memcmp compares.
bool byteLess(std::string_view a, std::string_view b)
{
    // On equal leading bytes the shorter text comes first, so "eGfxIdParameterValue_" sorts before
    // every longer name of that type. Equal texts give false, so a run checked with this function
    // is strictly ascending.
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    return c < 0 || (c == 0 && a.size() < b.size());
}

// Lowest and highest are both inclusive table indices. All three stay 0 when nothing matched; that
// is unambiguous because entry 0 belongs to no type.
struct Range
{
    unsigned int count;
    unsigned int lowest;
    unsigned int highest;
};

// Scans first to last, both inclusive, so last must be a valid index.
Range rangeOf(const char* prefix, unsigned int first, unsigned int last)
{
    Range range{0, 0, 0};
    for (unsigned int i = first; i <= last; ++i)
    {
        if (belongsTo(entry(i), prefix))
        {
            // The post-increment tests the count before this hit, so lowest is set by the first
            // match alone, while highest moves on with each match. This relies on the indices
            // rising.
            if (range.count++ == 0)
            {
                range.lowest = i;
            }
            range.highest = i;
        }
    }
    return range;
}

} // namespace

TEST(ReferenceTable, CountAndBounds)
{
    EXPECT_EQ(GfxIdentifiers::getStaticParameterIdCount(), s_count);
    ASSERT_NE(GfxIdentifiers::getStaticParameterString(0), nullptr);
    EXPECT_STREQ(GfxIdentifiers::getStaticParameterString(0), "_IdType__ID");
    // Has to stop the test on null, because entry() on the next line would build a string_view
    // from that pointer.
    ASSERT_NE(GfxIdentifiers::getStaticParameterString(s_count - 1), nullptr);
    EXPECT_TRUE(belongsTo(entry(s_count - 1), "eGfxIdWidget"));
    // The first index past the end, its neighbour and the largest unsigned value, which would slip
    // through a bound check that used signed numbers or added to the index.
    for (const unsigned int index : {s_count, s_count + 1, 0xFFFFFFFFu})
    {
        EXPECT_EQ(GfxIdentifiers::getStaticParameterString(index), nullptr) << index;
    }
}

TEST(ReferenceTable, AccessorPointsIntoTheTable)
{
    for (unsigned int i = 0; i < s_count; ++i)
    {
        // Both sides are char pointers, so this compares addresses and not text: an accessor that
        // returned an equal copy would fail.
        ASSERT_EQ(GfxIdentifiers::getStaticParameterString(i), GfxIdentifiers::s_idNames[i]) << i;
    }
}

TEST(ReferenceTable, EachTypeCountAndIndexRange)
{
    // The expected range spans the whole table, so for a type present in both runs it also covers
    // entries of other types. Widgets lie between 5169 and 30706, yet only 2420 of those entries
    // are widgets.
    struct Case
    {
        EGfxIdentifierType type;
        Range range;
    };
    // clang-format off
    const Case cases[] = {
        {eGfxIdWidget, {2420, 5169, 30706}},
        {eGfxIdWidgetType, {1537, 4980, 28428}},
        {eGfxIdLayout, {284, 45, 8255}},
        {eGfxIdLayoutType, {0, 0, 0}},
        {eGfxIdWidgetAnimation, {656, 4974, 27080}},
        {eGfxIdCompositeAnimation, {236, 1, 5538}},
        {eGfxIdSlot, {86, 4920, 25766}},
        {eGfxIdScript, {143, 4750, 25647}},
        {eGfxIdTrigger, {671, 4952, 26430}},
        {eGfxIdSignal, {221, 4754, 25702}},
        {eGfxIdParameter, {13194, 1136, 25508}},
        {eGfxIdNodeParameter, {7520, 74, 15684}},
        {eGfxIdLayoutGroup, {34, 11, 44}},
        {eGfxIdLayoutState, {0, 0, 0}},
        {eGfxIdUIComponentAction, {15, 4959, 4973}},
        {eGfxIdImportDefinition, {1009, 6992, 8000}},
        {eGfxIdParameterValue, {1215, 165, 15928}},
        {eGfxIdLayoutElementTemplate, {2, 9, 10}},
        {eGfxIdCurve, {1453, 5539, 6991}},
        {eGfxIdTextProperty, {10, 4942, 4951}},
    };
    // clang-format on
    unsigned int total = 0;
    for (const Case& c : cases)
    {
        const Range range = rangeOf(s_prefixes[c.type], 0, s_count - 1);
        EXPECT_EQ(range.count, c.range.count) << s_prefixes[c.type];
        EXPECT_EQ(range.lowest, c.range.lowest) << s_prefixes[c.type];
        EXPECT_EQ(range.highest, c.range.highest) << s_prefixes[c.type];
        total += range.count;
    }
    // Entry 0 is the one entry without a type, so the counts add up to 30706.
    EXPECT_EQ(total, s_count - 1);
}

// Each type is one contiguous block per run, so the blocks follow from the
// counts; a block of {0, 0, 0} is a type without entries in that run.
TEST(ReferenceTable, EachTypeBlockInEachRun)
{
    // Listed in table order, not enum order, which works because c.type selects the prefix. Byte
    // order puts longer type names before the shorter name they begin with: 'G' (0x47) is below
    // '_' (0x5F), so the eGfxIdLayoutGroup block precedes the eGfxIdLayout block.
    struct Case
    {
        EGfxIdentifierType type;
        Range run1;
        Range run2;
    };
    // clang-format off
    const Case cases[] = {
        {eGfxIdCompositeAnimation, {8, 1, 8}, {228, 5311, 5538}},
        {eGfxIdCurve, {0, 0, 0}, {1453, 5539, 6991}},
        {eGfxIdImportDefinition, {0, 0, 0}, {1009, 6992, 8000}},
        {eGfxIdLayoutElementTemplate, {2, 9, 10}, {0, 0, 0}},
        {eGfxIdLayoutGroup, {34, 11, 44}, {0, 0, 0}},
        {eGfxIdLayout, {29, 45, 73}, {255, 8001, 8255}},
        {eGfxIdNodeParameter, {91, 74, 164}, {7429, 8256, 15684}},
        {eGfxIdParameterValue, {971, 165, 1135}, {244, 15685, 15928}},
        {eGfxIdParameter, {3614, 1136, 4749}, {9580, 15929, 25508}},
        {eGfxIdScript, {4, 4750, 4753}, {139, 25509, 25647}},
        {eGfxIdSignal, {166, 4754, 4919}, {55, 25648, 25702}},
        {eGfxIdSlot, {22, 4920, 4941}, {64, 25703, 25766}},
        {eGfxIdTextProperty, {10, 4942, 4951}, {0, 0, 0}},
        {eGfxIdTrigger, {7, 4952, 4958}, {664, 25767, 26430}},
        {eGfxIdUIComponentAction, {15, 4959, 4973}, {0, 0, 0}},
        {eGfxIdWidgetAnimation, {6, 4974, 4979}, {650, 26431, 27080}},
        {eGfxIdWidgetType, {189, 4980, 5168}, {1348, 27081, 28428}},
        {eGfxIdWidget, {142, 5169, 5310}, {2278, 28429, 30706}},
        {eGfxIdLayoutType, {0, 0, 0}, {0, 0, 0}},
        {eGfxIdLayoutState, {0, 0, 0}, {0, 0, 0}},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        const char* prefix = s_prefixes[c.type];
        // Starts at 1 to leave out entry 0; the second scan begins right after the last entry of
        // run 1, so no entry is scanned twice.
        const Range run1 = rangeOf(prefix, 1, s_lastOfRun1);
        const Range run2 = rangeOf(prefix, s_lastOfRun1 + 1, s_count - 1);
        EXPECT_EQ(run1.count, c.run1.count) << prefix;
        EXPECT_EQ(run1.lowest, c.run1.lowest) << prefix;
        EXPECT_EQ(run1.highest, c.run1.highest) << prefix;
        EXPECT_EQ(run2.count, c.run2.count) << prefix;
        EXPECT_EQ(run2.lowest, c.run2.lowest) << prefix;
        EXPECT_EQ(run2.highest, c.run2.highest) << prefix;
        // Contiguous: as many entries as the block spans.
        if (run1.count > 0)
        {
            // For eGfxIdLayout, 73 - 45 + 1 = 29, its count in run 1. The guard is needed because
            // an empty range would give 0 - 0 + 1 = 1 against a count of 0.
            EXPECT_EQ(run1.highest - run1.lowest + 1, run1.count) << prefix;
        }
        if (run2.count > 0)
        {
            EXPECT_EQ(run2.highest - run2.lowest + 1, run2.count) << prefix;
        }
    }
}

TEST(ReferenceTable, TwoSortedRunsAfterEntryZero)
{
    // Each step compares an entry with the one before it, so the loop starts at the run's second
    // entry. Starting one earlier would bring in entry 0.
    for (unsigned int i = 2; i <= s_lastOfRun1; ++i)
    {
        ASSERT_TRUE(byteLess(entry(i - 1), entry(i))) << "run 1 at " << i;
    }
    // Starts at 5312, whose predecessor 5311 is the first entry of run 2. The pair 5310 and 5311
    // must stay out, since the order drops there.
    for (unsigned int i = s_lastOfRun1 + 2; i < s_count; ++i)
    {
        ASSERT_TRUE(byteLess(entry(i - 1), entry(i))) << "run 2 at " << i;
    }
    // Run 2 starts over: the table is not sorted as a whole.
    EXPECT_TRUE(byteLess(entry(s_lastOfRun1 + 1), entry(s_lastOfRun1)));
    // Entry 0 begins with '_' (0x5F), below the 'e' (0x65) that begins each type prefix, so it
    // sorts before the first entry of either run.
    EXPECT_TRUE(byteLess(entry(0), entry(1)));
    EXPECT_TRUE(byteLess(entry(0), entry(s_lastOfRun1 + 1)));
}

TEST(ReferenceTable, TellingEntries)
{
    EXPECT_EQ(entry(0), "_IdType__ID");
    // The prefix and '_' with an empty name after them. As the shortest text of its type, it opens
    // the type's block in run 2, at 15685.
    EXPECT_EQ(entry(15685), "eGfxIdParameterValue_");
    EXPECT_EQ(entry(15705), "eGfxIdParameterValue_GFXIDENTIFIER_INVALID");
    EXPECT_EQ(entry(28948), "eGfxIdWidget_GFXIDENTIFIER_INVALID");
    // The empty name belongs to its type.
    EXPECT_TRUE(belongsTo(entry(15685), "eGfxIdParameterValue"));
}

TEST(ReferenceTable, EachEntryButZeroBelongsToExactlyOneType)
{
    for (unsigned int i = 0; i < s_count; ++i)
    {
        unsigned int types = 0;
        for (const char* prefix : s_prefixes)
        {
            // No prefix contains '_', so an entry's first '_' fixes where its prefix ends and at
            // most one type can match. A sum of 0 at any index but 0 means a type name that
            // s_prefixes lacks.
            types += belongsTo(entry(i), prefix) ? 1u : 0u;
        }
        ASSERT_EQ(types, i == 0 ? 0u : 1u) << i << ": " << entry(i);
    }
}

TEST(ReferenceTable, NoTextTwice)
{
    // Strict order already rules out repeats within a run; the set also finds a text that occurs
    // once in each run. It stores views of the table's own text, so nothing is copied.
    std::unordered_set<std::string_view> seen;
    for (unsigned int i = 0; i < s_count; ++i)
    {
        ASSERT_TRUE(seen.insert(entry(i)).second) << i << ": " << entry(i);
    }
}

TEST(ReferenceTable, LengthsAndTotalSize)
{
    std::size_t longest = 0;
    std::size_t total = 0;
    for (unsigned int i = 0; i < s_count; ++i)
    {
        longest = std::max(longest, entry(i).size());
        // The size leaves out the terminating zero, so the total counts text bytes only.
        total += entry(i).size();
    }
    // The registry hash test uses a name of this same length as its longest input, so the two
    // figures must change together.
    EXPECT_EQ(longest, 280u);
    // About 1.6 MB of text, some 52 characters an entry.
    EXPECT_GE(total, 1550000u);
    EXPECT_LE(total, 1650000u);
}

TEST(ReferenceTable, NamesAreFreeTextOfTheDesignsCharacters)
{
    // Kept in ascending byte order, because the sorted characters found are compared with this
    // string as a whole.
    const std::string punctuation = " &+,-./:[]|";
    std::string seen;
    for (unsigned int i = 0; i < s_count; ++i)
    {
        for (const char c : entry(i))
        {
            // Fixed ranges do not depend on the locale, and a byte from 0x80 up falls outside them
            // whether char is signed or unsigned.
            const bool alnum =
                (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            ASSERT_TRUE(alnum || c == '_' || punctuation.find(c) != std::string::npos)
                << i << ": " << entry(i);
            // Collects each punctuation character once, so the final comparison also fails when a
            // listed character occurs in no entry.
            if (punctuation.find(c) != std::string::npos && seen.find(c) == std::string::npos)
            {
                seen += c;
            }
        }
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, punctuation);
}

TEST(ReferenceTable, TypeEntryListsAgreeWithAScanOfTheTable)
{
    // The helper takes its prefixes from CGfxIdentifierRegistry::s_typePrefixes, not from
    // s_prefixes above.
    expectTypeEntryListsMatchAScan();
}
