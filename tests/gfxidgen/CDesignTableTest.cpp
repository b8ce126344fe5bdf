// The design parser on small designs in memory: the table it builds, and each
// rejection with its exact message and place.
#include "CDesignTable.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace std::string_view_literals;
using gfxidgen::CDesignTable;
using gfxidgen::findEntryType;

namespace
{
using Lines = std::vector<std::string>;
} // namespace

TEST(EntryType, PrefixMustBeFollowedByUnderscore)
{
    struct Case
    {
        std::string_view entry;
        unsigned int type;
    };
    // clang-format off
    const Case cases[] = {
        {"eGfxIdWidget_Main|Header:Title", eGfxIdWidget},
        {"eGfxIdWidget_", eGfxIdWidget},                         // the empty name
        {"eGfxIdWidget__", eGfxIdWidget},                        // the name "_"
        {"eGfxIdWidgetType_x", eGfxIdWidgetType},                // not eGfxIdWidget
        {"eGfxIdWidget_Type_x", eGfxIdWidget},                   // the name "Type_x"
        {"eGfxIdWidgetAnimation_Fade In", eGfxIdWidgetAnimation},
        {"eGfxIdLayout_Main", eGfxIdLayout},
        {"eGfxIdLayoutType_", eGfxIdLayoutType},
        {"eGfxIdLayoutGroup_Tiles", eGfxIdLayoutGroup},
        {"eGfxIdLayoutState_Open", eGfxIdLayoutState},
        {"eGfxIdLayoutElementTemplate_Card", eGfxIdLayoutElementTemplate},
        {"eGfxIdParameter_Value_x", eGfxIdParameter},
        {"eGfxIdParameterValue_", eGfxIdParameterValue},
        {"eGfxIdNodeParameter_Title.Text", eGfxIdNodeParameter},
        {"eGfxIdTextProperty_Font:Body", eGfxIdTextProperty},
        {"eGfxIdWidget", eGfxIdTypeCount},                       // prefix alone
        {"eGfxIdWidgetType", eGfxIdTypeCount},
        {"eGfxIdWidgetX_y", eGfxIdTypeCount},                    // no such prefix
        {"eGfxIdWidget-x", eGfxIdTypeCount},
        {"eGfxIdWidget:Main", eGfxIdTypeCount},
        {"egfxidWidget_x", eGfxIdTypeCount},                     // case matters
        {"EGfxIdWidget_x", eGfxIdTypeCount},
        {" eGfxIdWidget_x", eGfxIdTypeCount},
        {"_IdType__ID", eGfxIdTypeCount},
        {"eGfxId_x", eGfxIdTypeCount},
        {"", eGfxIdTypeCount},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        EXPECT_EQ(findEntryType(c.entry), c.type) << '"' << c.entry << '"';
    }
}

TEST(DesignTable, EntryZeroThenEachRunSortedInByteOrder)
{
    CDesignTable table;
    table.addRun("run1.txt", "eGfxIdWidget_b\n"
                             "eGfxIdWidget_a\n"
                             "eGfxIdWidget__\n"
                             "eGfxIdWidget_Z\n"
                             "eGfxIdWidget_ space\n"
                             "eGfxIdWidget_\n"
                             "eGfxIdWidgetType_x\n"
                             "eGfxIdSlot_1\n");
    table.addRun("run2.txt", "eGfxIdCurve_y\n"
                             "eGfxIdWidget_c\n"
                             "eGfxIdCompositeAnimation_z\n");

    ASSERT_FALSE(table.hasErrors());
    // Uppercase and space sort before '_', lowercase after it; the runs are
    // concatenated, not merged.
    const Lines expected = {
        "_IdType__ID",         "eGfxIdSlot_1",
        "eGfxIdWidgetType_x",  "eGfxIdWidget_",
        "eGfxIdWidget_ space", "eGfxIdWidget_Z",
        "eGfxIdWidget__",      "eGfxIdWidget_a",
        "eGfxIdWidget_b",      "eGfxIdCompositeAnimation_z",
        "eGfxIdCurve_y",       "eGfxIdWidget_c",
    };
    EXPECT_EQ(table.getEntries(), expected);
    EXPECT_EQ(table.getRunSizes(), (std::vector<std::size_t>{8, 3}));
}

TEST(DesignTable, NoRunsGiveEntryZeroAlone)
{
    CDesignTable table;
    table.addRun("empty.txt", "");
    table.addRun("blank.txt", "\n\r\n\n");
    EXPECT_FALSE(table.hasErrors());
    EXPECT_EQ(table.getEntries(), Lines{"_IdType__ID"});
    EXPECT_EQ(table.getRunSizes(), (std::vector<std::size_t>{0, 0}));
}

TEST(DesignTable, LineEndsAndEmptyLines)
{
    struct Case
    {
        const char* what;
        std::string_view contents;
        Lines entries;
    };
    // clang-format off
    const Case cases[] = {
        {"LF", "eGfxIdSlot_a\neGfxIdSlot_b\n", {"eGfxIdSlot_a", "eGfxIdSlot_b"}},
        {"CRLF", "eGfxIdSlot_a\r\neGfxIdSlot_b\r\n", {"eGfxIdSlot_a", "eGfxIdSlot_b"}},
        {"no line end at the end", "eGfxIdSlot_a\neGfxIdSlot_b", {"eGfxIdSlot_a", "eGfxIdSlot_b"}},
        {"CR at the very end", "eGfxIdSlot_a\r\neGfxIdSlot_b\r", {"eGfxIdSlot_a", "eGfxIdSlot_b"}},
        {"empty and CR-only lines", "\n\r\neGfxIdSlot_a\n\n\r\n\neGfxIdSlot_b\n\n",
         {"eGfxIdSlot_a", "eGfxIdSlot_b"}},
        {"spaces are part of the name", "eGfxIdSlot_ a \r\n", {"eGfxIdSlot_ a "}},
        {"'#' is a name character", "eGfxIdSlot_#1\n", {"eGfxIdSlot_#1"}},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        CDesignTable table;
        table.addRun("f.txt", c.contents);
        EXPECT_FALSE(table.hasErrors()) << c.what;
        Lines expected = {"_IdType__ID"};
        expected.insert(expected.end(), c.entries.begin(), c.entries.end());
        EXPECT_EQ(table.getEntries(), expected) << c.what;
    }
}

TEST(DesignTable, RejectsEachBadLineWithItsPlace)
{
    struct Case
    {
        std::string_view contents;
        std::string error;
    };
    // clang-format off
    const Case cases[] = {
        {"eGfxIdSlot_a\neGfxIdWidgt_Foo\n",
         "d.txt:2: error: \"eGfxIdWidgt_Foo\" belongs to no identifier type: an entry is an "
         "EGfxIdentifierType name, '_' and the object's name"},
        {"eGfxIdWidget\n",
         "d.txt:1: error: \"eGfxIdWidget\" belongs to no identifier type: an entry is an "
         "EGfxIdentifierType name, '_' and the object's name"},
        {"eGfxIdWidget:Main|Title\n",
         "d.txt:1: error: \"eGfxIdWidget:Main|Title\" belongs to no identifier type: an entry "
         "is an EGfxIdentifierType name, '_' and the object's name"},
        {" eGfxIdWidget_x\n",
         "d.txt:1: error: \" eGfxIdWidget_x\" belongs to no identifier type: an entry is an "
         "EGfxIdentifierType name, '_' and the object's name"},
        {"\n\n_IdType__ID\n", "d.txt:3: error: \"_IdType__ID\" is reserved for entry 0"},
        {"_IdType__ID\r\n", "d.txt:1: error: \"_IdType__ID\" is reserved for entry 0"},
        {"eGfxIdSlot_a\tb\n",
         "d.txt:1: error: byte 0x09 at column 13 is not printable ASCII (0x20 to 0x7E)"},
        {"eGfxIdSlot_a\0b\n"sv,
         "d.txt:1: error: byte 0x00 at column 13 is not printable ASCII (0x20 to 0x7E)"},
        {"eGfxIdSlot_\x7F\n",
         "d.txt:1: error: byte 0x7F at column 12 is not printable ASCII (0x20 to 0x7E)"},
        {"eGfxIdSlot_caf\xC3\xA9\n",
         "d.txt:1: error: byte 0xC3 at column 15 is not printable ASCII (0x20 to 0x7E)"},
        {"\xEF\xBB\xBF" "eGfxIdSlot_a\n",
         "d.txt:1: error: byte 0xEF at column 1 is not printable ASCII (0x20 to 0x7E)"},
        // Only a CR right before the line end belongs to the line end.
        {"eGfxIdSlot_a\rb\n",
         "d.txt:1: error: byte 0x0D at column 13 is not printable ASCII (0x20 to 0x7E)"},
        {"eGfxIdSlot_a\r\r\n",
         "d.txt:1: error: byte 0x0D at column 13 is not printable ASCII (0x20 to 0x7E)"},
        {"eGfxIdSlot_a\reGfxIdSlot_b\r",
         "d.txt:1: error: byte 0x0D at column 13 is not printable ASCII (0x20 to 0x7E)"},
        {"eGfxIdSlot_a\neGfxIdSlot_b\n\neGfxIdSlot_a\n",
         "d.txt:4: error: duplicate entry \"eGfxIdSlot_a\" (first at d.txt:1)"},
        {"eGfxIdSlot_a\r\neGfxIdSlot_a\n",
         "d.txt:2: error: duplicate entry \"eGfxIdSlot_a\" (first at d.txt:1)"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        CDesignTable table;
        table.addRun("d.txt", c.contents);
        EXPECT_EQ(table.getErrorCount(), 1u) << c.error;
        EXPECT_EQ(table.getErrors(), Lines{c.error});
    }
}

TEST(DesignTable, BadLinesStayOutOfTheTable)
{
    CDesignTable table;
    table.addRun("d.txt", "eGfxIdSlot_b\neGfxIdSlot\n_IdType__ID\neGfxIdSlot_\x01\neGfxIdSlot_b\n"
                          "eGfxIdSlot_a\n");
    EXPECT_EQ(table.getErrorCount(), 4u);
    EXPECT_EQ(table.getEntries(), (Lines{"_IdType__ID", "eGfxIdSlot_a", "eGfxIdSlot_b"}));
}

TEST(DesignTable, DuplicateAcrossRunsNamesBothFiles)
{
    CDesignTable table;
    table.addRun("design/run1.txt", "eGfxIdWidget_Main|Header:Title\neGfxIdSlot_x\n");
    table.addRun("design/run2.txt",
                 "eGfxIdLayout_Main\n\neGfxIdSlot_x\neGfxIdWidget_Main|Header:Title\n");
    EXPECT_EQ(table.getErrors(),
              (Lines{"design/run2.txt:3: error: duplicate entry \"eGfxIdSlot_x\" (first at "
                     "design/run1.txt:2)",
                     "design/run2.txt:4: error: duplicate entry \"eGfxIdWidget_Main|Header:Title\" "
                     "(first at design/run1.txt:1)"}));
}

TEST(DesignTable, SameFileGivenTwiceIsAllDuplicates)
{
    CDesignTable table;
    table.addRun("a.txt", "eGfxIdSlot_x\n");
    table.addRun("a.txt", "eGfxIdSlot_x\n");
    EXPECT_EQ(table.getErrors(),
              Lines{"a.txt:1: error: duplicate entry \"eGfxIdSlot_x\" (first at a.txt:1)"});
}

TEST(DesignTable, TableMustStayBelowTheSizeLimit)
{
    const std::string limitError =
        "error: too many entries: the table, entry 0 included, must stay below 4 entries, where "
        "dynamic identifiers begin";

    // Entry 0 and two entries: just below the limit.
    CDesignTable below(4);
    below.addRun("a.txt", "eGfxIdSlot_1\n");
    below.addRun("b.txt", "eGfxIdSlot_2\n");
    EXPECT_FALSE(below.hasErrors());
    EXPECT_EQ(below.getEntries().size(), 3u);

    // The entry that makes it four is reported, once, however many follow.
    CDesignTable at(4);
    at.addRun("a.txt", "eGfxIdSlot_1\n");
    at.addRun("b.txt", "eGfxIdSlot_2\n\neGfxIdSlot_3\neGfxIdSlot_4\neGfxIdSlot_5\n");
    EXPECT_EQ(at.getErrorCount(), 1u);
    EXPECT_EQ(at.getErrors(), Lines{"b.txt:3: " + limitError});
}

TEST(DesignTable, KeepsTheFirstErrorsAndCountsAll)
{
    std::string contents;
    for (int i = 1; i <= 25; ++i)
    {
        contents += "bad " + std::to_string(i) + "\n";
    }
    CDesignTable table;
    table.addRun("d.txt", contents);
    EXPECT_EQ(table.getErrorCount(), 25u);
    ASSERT_EQ(table.getErrors().size(), CDesignTable::s_maxKeptErrors);
    EXPECT_EQ(table.getErrors().front().rfind("d.txt:1: error: \"bad 1\"", 0), 0u);
    EXPECT_EQ(table.getErrors().back().rfind("d.txt:20: error: \"bad 20\"", 0), 0u);
}
