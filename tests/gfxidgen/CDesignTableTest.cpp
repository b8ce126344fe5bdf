// The design parser on small designs in memory: the table it builds, and each
// rejection with its exact message and place.
#include "CDesignTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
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

// An entry's type is the prefix that ends right at a '_', so "eGfxIdWidgetType_x" is not taken for
// a widget named "Type_x". What follows the '_' may be empty or hold more underscores.
// eGfxIdTypeCount is the answer for "no type".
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

// By byte value the order is space (0x20), 'Z' (0x5A), '_' (0x5F), 'a' (0x61). That also puts
// "eGfxIdWidgetType_x" before "eGfxIdWidget_", since 'T' (0x54) is below '_'. "eGfxIdWidget_c"
// stays at the very end because it came with the second run, though it would sort among the
// widgets of the first.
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
    // The sizes leave out entry 0: 8 and 3 make 11 of the 12 entries in the table.
    EXPECT_EQ(table.getRunSizes(), (std::vector<std::size_t>{8, 3}));
}

// The seed is fixed, so the random engine gives the same numbers each time and a failure can be
// repeated.
TEST(DesignTable, RunsSortInByteOrderWhateverTheirTypesAndNames)
{
    // Entries of every type, names short and long, sharing beginnings of up
    // to and past seven bytes, of bytes on both sides of '_': each run must
    // come out in plain byte order of the whole text.
    std::mt19937 random(7);
    const std::string alphabet = " !09AZ_az|~";
    for (int round = 0; round < 20; ++round)
    {
        std::set<std::string> unique;
        // Counts distinct entries, not attempts. A repeated one is dropped by the set, as it has
        // to be: a duplicate in the run would be an error.
        while (unique.size() < 300)
        {
            std::string entry = gfxidgen::getTypePrefix(random() % eGfxIdTypeCount);
            entry += '_';
            // From 0 to 11 bytes, so the empty name and names longer than eight bytes both occur.
            const std::size_t length = random() % 12;
            for (std::size_t i = 0; i < length; ++i)
            {
                // The first eight bytes are picked from the space and '!' alone, so many names
                // share long beginnings and are told apart late. From the ninth byte on, all
                // eleven characters of the alphabet can come.
                entry += alphabet[random() % (i < 8 ? 2 : alphabet.size())];
            }
            unique.insert(entry);
        }
        std::vector<std::string> shuffled(unique.begin(), unique.end());
        // The set hands its entries out sorted already; without the shuffle, a table that does not
        // sort at all would pass.
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::string contents;
        for (const std::string& entry : shuffled)
        {
            contents += entry + "\n";
        }
        CDesignTable table;
        table.addRun("d.txt", contents);
        ASSERT_FALSE(table.hasErrors());
        // Entry 0 belongs to no run, so it is put in front by hand and takes no part in the
        // sorting.
        Lines expected = {"_IdType__ID"};
        expected.insert(expected.end(), unique.begin(), unique.end()); // std::set: byte order
        EXPECT_EQ(table.getEntries(), expected) << "round " << round;
    }
}

// A run without entries is no error, and it still gets its place in the run sizes, as a 0.
TEST(DesignTable, NoRunsGiveEntryZeroAlone)
{
    CDesignTable table;
    table.addRun("empty.txt", "");
    table.addRun("blank.txt", "\n\r\n\n");
    EXPECT_FALSE(table.hasErrors());
    EXPECT_EQ(table.getEntries(), Lines{"_IdType__ID"});
    EXPECT_EQ(table.getRunSizes(), (std::vector<std::size_t>{0, 0}));
}

// A line end is LF or CR LF, and the last line may lack its LF. Nothing else is trimmed: " a "
// keeps both spaces, and '#' does not begin a comment here, unlike in a baseline file.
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
        // A new table for each case: the cases use the same names, which would be duplicates in a
        // shared one.
        CDesignTable table;
        table.addRun("f.txt", c.contents);
        EXPECT_FALSE(table.hasErrors()) << c.what;
        Lines expected = {"_IdType__ID"};
        expected.insert(expected.end(), c.entries.begin(), c.entries.end());
        EXPECT_EQ(table.getEntries(), expected) << c.what;
    }
}

// Each input has exactly one bad line, and the whole message is compared. Lines and columns count
// from 1, and empty lines count too: "eGfxIdSlot_" is 11 bytes long, so in "eGfxIdSlot_a\tb" the
// tab is at column 13. The CR of a CR LF is taken off before entries are compared, which is why
// "eGfxIdSlot_a" is a duplicate across the two kinds of line end.
TEST(DesignTable, RejectsEachBadLineWithItsPlace)
{
    struct Case
    {
        // The case with a zero byte needs the sv suffix, as a view made from a plain literal would
        // end at that byte. After "\xBF" and "\xBB" the literals are split, because the 'e' that
        // follows is a hex digit and would be read as part of the escape.
        std::string_view contents;
        std::string error;
    };
    // clang-format off
    const Case cases[] = {
        {"eGfxIdSlot_a\neGfxIdWidgt_Foo\n",
         "d.txt:2: error: \"eGfxIdWidgt_Foo\" belongs to no identifier type: an entry is an "
         "EGfxIdentifierType name, '_' and the object's name; did you mean eGfxIdWidget?"},
        {"eGfxIdParamter_Volume\n",
         "d.txt:1: error: \"eGfxIdParamter_Volume\" belongs to no identifier type: an entry is "
         "an EGfxIdentifierType name, '_' and the object's name; did you mean eGfxIdParameter?"},
        {"Widget_Main\n",   // far from every prefix: no suggestion
         "d.txt:1: error: \"Widget_Main\" belongs to no identifier type: an entry is an "
         "EGfxIdentifierType name, '_' and the object's name"},
        // Without a '_' nothing tells the prefix from the name.
        {"eGfxIdWidget\n",
         "d.txt:1: error: \"eGfxIdWidget\" belongs to no identifier type: an entry is an "
         "EGfxIdentifierType name, '_' and the object's name"},
        {"eGfxIdWidget:Main|Title\n",
         "d.txt:1: error: \"eGfxIdWidget:Main|Title\" belongs to no identifier type: an entry "
         "is an EGfxIdentifierType name, '_' and the object's name"},
        {" eGfxIdWidget_x\n",
         "d.txt:1: error: \" eGfxIdWidget_x\" belongs to no identifier type: an entry is an "
         "EGfxIdentifierType name, '_' and the object's name; did you mean eGfxIdWidget?"},
        {"\n\n_IdType__ID\n", "d.txt:3: error: \"_IdType__ID\" is reserved for entry 0"},
        {"_IdType__ID\r\n", "d.txt:1: error: \"_IdType__ID\" is reserved for entry 0"},
        {"eGfxIdSlot_a\tb\n",
         "d.txt:1: error: byte 0x09 at column 13 is not printable ASCII (0x20 to 0x7E): "
         "\"eGfxIdSlot_a\\x09b\""},
        {"eGfxIdSlot_a\0b\n"sv,
         "d.txt:1: error: byte 0x00 at column 13 is not printable ASCII (0x20 to 0x7E): "
         "\"eGfxIdSlot_a\\x00b\""},
        {"eGfxIdSlot_\x7F\n",
         "d.txt:1: error: byte 0x7F at column 12 is not printable ASCII (0x20 to 0x7E): "
         "\"eGfxIdSlot_\\x7F\""},
        {"eGfxIdSlot_caf\xC3\xA9\n",
         "d.txt:1: error: byte 0xC3 at column 15 is not printable ASCII (0x20 to 0x7E): "
         "\"eGfxIdSlot_caf\\xC3\\xA9\""},
        // A byte order mark is named as one: at the start of the file, and
        // where `cat` put a file's after the end of another's.
        {"\xEF\xBB\xBF" "eGfxIdSlot_a\n",
         "d.txt:1: error: the file begins with a UTF-8 byte order mark (bytes EF BB BF); save it "
         "without one, as plain ASCII: \"\\xEF\\xBB\\xBFeGfxIdSlot_a\""},
        {"eGfxIdSlot_a\n\xEF\xBB\xBF" "eGfxIdSlot_b\n",
         "d.txt:2: error: a UTF-8 byte order mark (bytes EF BB BF) at column 1; remove it, names "
         "are printable ASCII: \"\\xEF\\xBB\\xBFeGfxIdSlot_b\""},
        {"eGfxIdSlot_a\xEF\xBB\xBF\n",
         "d.txt:1: error: a UTF-8 byte order mark (bytes EF BB BF) at column 13; remove it, names "
         "are printable ASCII: \"eGfxIdSlot_a\\xEF\\xBB\\xBF\""},
        // Its first byte alone is no byte order mark.
        {"\xEF\xBB" "eGfxIdSlot_a\n",
         "d.txt:1: error: byte 0xEF at column 1 is not printable ASCII (0x20 to 0x7E): "
         "\"\\xEF\\xBBeGfxIdSlot_a\""},
        // A terminal escape sequence reaches the message escaped.
        {"eGfxIdSlot_\x1B]0;owned\x07\n",
         "d.txt:1: error: byte 0x1B at column 12 is not printable ASCII (0x20 to 0x7E): "
         "\"eGfxIdSlot_\\x1B]0;owned\\x07\""},
        // Only a CR right before the line end belongs to the line end.
        {"eGfxIdSlot_a\rb\n",
         "d.txt:1: error: byte 0x0D at column 13 is not printable ASCII (0x20 to 0x7E): "
         "\"eGfxIdSlot_a\\x0Db\""},
        {"eGfxIdSlot_a\r\r\n",
         "d.txt:1: error: byte 0x0D at column 13 is not printable ASCII (0x20 to 0x7E): "
         "\"eGfxIdSlot_a\\x0D\""},
        {"eGfxIdSlot_a\reGfxIdSlot_b\r",
         "d.txt:1: error: byte 0x0D at column 13 is not printable ASCII (0x20 to 0x7E): "
         "\"eGfxIdSlot_a\\x0DeGfxIdSlot_b\""},
        // Quotes and backslashes in a quoted entry are escaped.
        {"eGfxIdWidgt_\"a\\b\"\n",
         "d.txt:1: error: \"eGfxIdWidgt_\\\"a\\\\b\\\"\" belongs to no identifier type: an "
         "entry is an EGfxIdentifierType name, '_' and the object's name; did you mean "
         "eGfxIdWidget?"},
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
        // The count is checked apart from the list, since errors past the kept ones are counted
        // but not listed.
        EXPECT_EQ(table.getErrorCount(), 1u) << c.error;
        EXPECT_EQ(table.getErrors(), Lines{c.error});
    }
}

// The file name appears twice in this message, at the front and in "first at", and the escape byte
// must be written out in both.
TEST(DesignTable, FileNamesInMessagesAreEscaped)
{
    CDesignTable table;
    table.addRun("d\x1B[2J.txt", "eGfxIdSlot_a\neGfxIdSlot_a\n");
    EXPECT_EQ(table.getErrors(), Lines{"d\\x1B[2J.txt:2: error: duplicate entry \"eGfxIdSlot_a\" "
                                       "(first at d\\x1B[2J.txt:1)"});
}

// Four lines are rejected for four reasons: no '_', the reserved entry, a control byte and a
// duplicate. A duplicate does not take the earlier entry away with it, so "eGfxIdSlot_b" is in the
// table once. The good line after them is still read and sorted in.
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

// A file name is just a label for messages. Giving it twice makes two runs, and the clash shows in
// their entries, so both places in the message read the same.
TEST(DesignTable, SameFileGivenTwiceIsAllDuplicates)
{
    CDesignTable table;
    table.addRun("a.txt", "eGfxIdSlot_x\n");
    table.addRun("a.txt", "eGfxIdSlot_x\n");
    EXPECT_EQ(table.getErrors(),
              Lines{"a.txt:1: error: duplicate entry \"eGfxIdSlot_x\" (first at a.txt:1)"});
}

// The limit is passed in, so a small one can be tested without a huge design. It counts over all
// runs together, not for each run.
TEST(DesignTable, TableMustStayBelowTheSizeLimit)
{
    // Without the place, which differs by test; "b.txt:3: " is put in front below.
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

// Three numbers are kept apart here: the errors kept for printing, the errors counted, and the
// place where reading stopped. The expected texts fix the number of kept errors at 100, so a
// change of that constant needs a change here too.
TEST(DesignTable, StopsAfterTheKeptErrors)
{
    // One error past the kept ones stops the table: no later line or run is
    // read, valid or not.
    std::string contents;
    for (std::size_t i = 1; i <= CDesignTable::s_maxKeptErrors + 5; ++i)
    {
        contents += "bad " + std::to_string(i) + "\n";
    }
    CDesignTable table;
    table.addRun("d.txt", contents + "eGfxIdSlot_late\n");
    table.addRun("e.txt", "eGfxIdSlot_x\n");
    EXPECT_TRUE(table.hasStopped());
    EXPECT_EQ(table.getErrorCount(), CDesignTable::s_maxKeptErrors + 1);
    ASSERT_EQ(table.getErrors().size(), CDesignTable::s_maxKeptErrors);
    // With a start position of 0, rfind looks at the front alone, so a result of 0 means that the
    // message begins with this text.
    EXPECT_EQ(table.getErrors().front().rfind("d.txt:1: error: \"bad 1\"", 0), 0u);
    EXPECT_EQ(table.getErrors().back().rfind("d.txt:100: error: \"bad 100\"", 0), 0u);
    EXPECT_EQ(table.getStopPlace(), "d.txt:101");
    EXPECT_EQ(table.getEntries(), Lines{"_IdType__ID"});

    // At the limit exactly, nothing stops.
    CDesignTable atLimit;
    // Cutting the text before "bad 101" leaves exactly 100 bad lines. The valid line after them
    // must still reach the table, which shows that it takes the 101st error to stop.
    atLimit.addRun("d.txt", contents.substr(0, contents.find("bad 101")) + "eGfxIdSlot_x\n");
    EXPECT_FALSE(atLimit.hasStopped());
    EXPECT_EQ(atLimit.getErrorCount(), CDesignTable::s_maxKeptErrors);
    EXPECT_EQ(atLimit.getEntries(), (Lines{"_IdType__ID", "eGfxIdSlot_x"}));
}

// The 80 bytes are counted in the line itself, not in the quoted text, where an escaped byte takes
// four characters. In the first case they are the 10 of "eGfxIdSlot" and 70 of the name. In the
// second, 40 bytes before the tab, the tab and 39 after it make 80; in the third, nothing follows
// the tab, so 79 come before it. Dots outside the quotes mark a cut side.
TEST(DesignTable, QuotesAtMostEightyBytesAroundTheBadByte)
{
    // One MiB, far beyond the longest line allowed; the cases take from it what they need.
    const std::string longName(1 << 20, 'x');
    struct Case
    {
        std::string line;
        std::string error;
    };
    // Column 1012 is where the tab stands: 11 bytes of "eGfxIdSlot_" and 1000 of the name come
    // before it.
    const Case cases[] = {
        {"eGfxIdSlot" + longName,
         "d.txt:1: error: \"eGfxIdSlot" + std::string(70, 'x') +
             "\"... belongs to no identifier type: an entry is an EGfxIdentifierType name, '_' "
             "and the object's name"},
        // The window is centred on the bad byte, cut on both sides.
        {"eGfxIdSlot_" + longName.substr(0, 1000) + '\t' + longName.substr(0, 1000),
         "d.txt:1: error: byte 0x09 at column 1012 is not printable ASCII (0x20 to 0x7E): ...\"" +
             std::string(40, 'x') + "\\x09" + std::string(39, 'x') + "\"..."},
        // Near the end, the window keeps its width.
        {"eGfxIdSlot_" + longName.substr(0, 1000) + '\t',
         "d.txt:1: error: byte 0x09 at column 1012 is not printable ASCII (0x20 to 0x7E): ...\"" +
             std::string(79, 'x') + "\\x09\""},
    };
    for (const Case& c : cases)
    {
        CDesignTable table;
        // Cut to the longest line allowed; otherwise the first case would be rejected for its
        // length and never reach the check of its type.
        table.addRun("d.txt", c.line.substr(0, CDesignTable::s_maxLineLength) + "\n");
        EXPECT_EQ(table.getErrors(), Lines{c.error});
    }

    // An entry with no bad byte to centre on is quoted from its beginning: the 11 bytes of
    // "eGfxIdSlot_" and 69 of the name.
    CDesignTable duplicate;
    const std::string entry = "eGfxIdSlot_" + longName.substr(0, 500);
    duplicate.addRun("d.txt", entry + "\n" + entry + "\n");
    EXPECT_EQ(duplicate.getErrors(), Lines{"d.txt:2: error: duplicate entry \"eGfxIdSlot_" +
                                           std::string(69, 'x') + "\"... (first at d.txt:1)"});
}

// A line that is too long ends the reading of its own file, not of the table. "eGfxIdSlot_2"
// behind it is missing, while the next run is read in full. That differs from too many errors,
// after which hasStopped() is true and later runs are ignored.
TEST(DesignTable, LineTooLongEndsItsRun)
{
    const std::size_t limit = CDesignTable::s_maxLineLength;
    // "eGfxIdSlot_" has 11 bytes, so this line is exactly as long as the limit, and the next one
    // is a single byte longer.
    const std::string atLimit = "eGfxIdSlot_" + std::string(limit - 11, 'a');
    const std::string overLimit = "eGfxIdSlot_" + std::string(limit - 10, 'b');
    const std::string tooLong = "d.txt:2: error: line longer than 65536 bytes; the rest of this "
                                "file is not read: \"eGfxIdSlot_" +
                                std::string(69, 'b') + "\"...";

    CDesignTable table;
    table.addRun("d.txt", "eGfxIdSlot_1\n" + overLimit + "\neGfxIdSlot_2\n");
    table.addRun("e.txt", atLimit + "\r\n"); // the CR is the line end's
    EXPECT_EQ(table.getErrors(), Lines{tooLong});
    EXPECT_FALSE(table.hasStopped());
    EXPECT_EQ(table.getEntries(), (Lines{"_IdType__ID", "eGfxIdSlot_1", atLimit}));
    // The run that was cut short keeps the entry read before the long line, so both runs have size
    // 1.
    EXPECT_EQ(table.getRunSizes(), (std::vector<std::size_t>{1, 1}));
}

// A run can also be given in pieces: beginRun, then addLine for each line, then endRun. The result
// must equal that of addRun. The text mixes a CR LF, an empty line, a bad line, a duplicate and a
// last line without a line end, so entries and errors are both compared.
TEST(DesignTable, LineByLineIsAddRun)
{
    const std::string contents = "eGfxIdSlot_b\r\n\neGfxIdSlot_a\nbad\neGfxIdSlot_a\neGfxIdSlot_c";
    CDesignTable whole;
    whole.addRun("d.txt", contents);

    CDesignTable lines;
    lines.beginRun("d.txt");
    std::size_t pos = 0;
    // A last line without LF ends at size(), which moves pos to size() + 1 and ends the loop. Were
    // there an LF at the end, "<=" would add one more, empty line.
    while (pos <= contents.size())
    {
        // When no LF is left, find() returns npos, and min() turns that into the end of the text.
        const std::size_t end = std::min(contents.find('\n', pos), contents.size());
        // The line is passed without its LF but with its CR, which addLine has to take off itself.
        // It returns true for the bad line and the duplicate as well, so true does not mean that
        // the line was accepted.
        EXPECT_TRUE(lines.addLine(std::string_view(contents).substr(pos, end - pos)));
        pos = end + 1;
    }
    // Comes before the results are read: the entries were added as b, a, c, and the comparison
    // expects them sorted as addRun leaves them.
    lines.endRun();
    EXPECT_EQ(lines.getEntries(), whole.getEntries());
    EXPECT_EQ(lines.getErrors(), whole.getErrors());
    EXPECT_EQ(lines.getRunSizes(), whole.getRunSizes());
}

// Up to two edits still give a suggestion, three do not. Two neighbouring bytes swapped count as
// one edit, and a difference in case alone does not count against a word. Just the nearest
// prefixes are named: "eGfxIdWidgetTy" is two bytes too long for eGfxIdWidget and two too short
// for eGfxIdWidgetType, so both appear.
TEST(TypePrefix, SuggestsTheNearestPrefixOnlyWhenClose)
{
    struct Case
    {
        // The last case gives its length, 11, explicitly, so that the zero byte is part of the
        // word and counts as one byte too many.
        std::string_view word;
        // Empty when no prefix is close enough.
        std::string suggestion;
    };
    // clang-format off
    const Case cases[] = {
        {"eGfxIdParamter", "did you mean eGfxIdParameter?"},      // a byte left out
        {"eGfxIdWidgets", "did you mean eGfxIdWidget?"},          // one too many
        {"eGfxIdSlit", "did you mean eGfxIdSlot?"},               // one replaced
        {"eGfxIdWidgte", "did you mean eGfxIdWidget?"},           // two swapped: one edit
        {"eGfxIdParamtr", "did you mean eGfxIdParameter?"},       // two edits
        {"eGfxIdLayoutStat", "did you mean eGfxIdLayoutState?"},
        {"eGfxIdParameterValues", "did you mean eGfxIdParameterValue?"},
        {"egfxidwidget", "did you mean eGfxIdWidget?"},           // case alone
        {"EGFXIDTEXTPROPERTY", "did you mean eGfxIdTextProperty?"},
        {"eGfxIdWidgetTy", "did you mean eGfxIdWidget or eGfxIdWidgetType?"},  // a tie
        {"eGfxIdParmtr", ""},                                     // three edits
        {"eGfxIdParam", ""},
        {"eGfxId", ""},
        {"Widget", ""},
        {"", ""},
        {std::string_view("eGfxIdSlot\0", 11), "did you mean eGfxIdSlot?"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        EXPECT_EQ(gfxidgen::suggestTypePrefix(c.word), c.suggestion) << '"' << c.word << '"';
    }
    // A long word is no prefix, and costs no more than a short one.
    EXPECT_EQ(gfxidgen::suggestTypePrefix(std::string(1 << 16, 'e')), "");
}

// Goes from each type to its prefix and back, which fails if two types share a prefix or if the
// names are out of step with the enum values.
TEST(TypePrefix, NamesAndValuesAgree)
{
    for (unsigned int type = 0; type < eGfxIdTypeCount; ++type)
    {
        const char* prefix = gfxidgen::getTypePrefix(type);
        // Must end the test on a null pointer, because the lines after it make strings of the
        // prefix.
        ASSERT_NE(prefix, nullptr);
        EXPECT_EQ(gfxidgen::findTypeByPrefix(prefix), type);
        EXPECT_EQ(findEntryType(std::string(prefix) + "_x"), type);
    }
    // eGfxIdTypeCount is one past the last type, so it has no prefix. In the other direction it is
    // the answer for an unknown one, and "eGfxIdWidget_" is unknown here: findTypeByPrefix wants
    // the bare prefix, while findEntryType wants the '_' after it.
    EXPECT_EQ(gfxidgen::getTypePrefix(eGfxIdTypeCount), nullptr);
    EXPECT_EQ(gfxidgen::findTypeByPrefix("eGfxIdWidget_"), eGfxIdTypeCount);
    EXPECT_EQ(gfxidgen::findTypeByPrefix(""), eGfxIdTypeCount);
}
