// The tables gfxid works on, in memory: a design's table, the dump that holds
// it and reads back, each way a dump can be malformed, and the comparison of
// two tables name by name.
#include "CDesignTable.h"
#include "CIdTable.h"
#include "CIdTableDiff.h"
#include "CNameIndex.h"
#include "IdDump.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using gfxidgen::CDesignTable;
using gfxidgen::CDumpReader;
using gfxidgen::CIdTable;
using gfxidgen::CIdTableDiff;
using Lines = std::vector<std::string>;

namespace
{

// Builds a table from design texts, one string per run and in run order, because ids are handed
// out run by run. With {"eGfxIdWidget_b\n", "eGfxIdWidget_a\n"}, b gets 1 and a gets 2, although a
// sorts first. An empty text is a run without entries and no error.
CIdTable tableOf(const std::vector<std::string>& runs)
{
    CDesignTable design;
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        design.addRun("run" + std::to_string(i + 1) + ".txt", runs[i]);
    }
    // front() is evaluated only when the expectation fails, so it is not called on an empty error
    // list.
    EXPECT_FALSE(design.hasErrors()) << design.getErrors().front();
    // The design ends with this function, so the returned table must not depend on it for its
    // names.
    return CIdTable::fromTexts(design.getEntries());
}

std::string dumpOf(const CIdTable& table)
{
    std::string dump;
    std::string error;
    // The error text is streamed only after writeDump has returned false, when it has been filled
    // in.
    EXPECT_TRUE(gfxidgen::writeDump(table, dump, error)) << error;
    return dump;
}

// Reads a dump given as text; the errors, or none.
Lines readBack(std::string_view dump, CIdTable* table = nullptr)
{
    // The name given here is the file part of the places in the messages, so the expected errors
    // below begin with "d.dump:".
    CDumpReader reader("d.dump");
    std::size_t pos = 0;
    while (pos < dump.size())
    {
        // A last line without a newline ends at the size of the text. For "a\nb" the lines end at
        // 1 and 3, and pos then becomes 4, which ends the loop. A closing newline adds no empty
        // line, blank lines inside the dump are passed on and counted, and a '\r' stays in the
        // line for the reader to deal with.
        const std::size_t end = std::min(dump.find('\n', pos), dump.size());
        // False means that the reader takes no more lines, as after too many errors; the lines
        // left are not offered to it.
        if (!reader.addLine(dump.substr(pos, end - pos)))
        {
            break;
        }
        pos = end + 1;
    }
    // The table is taken whether or not there were errors, so a caller that wants one checks the
    // returned list too.
    if (table != nullptr)
    {
        *table = reader.takeTable();
    }
    return reader.getErrors();
}

// One line per entry, to compare tables readably.
Lines linesOf(const CIdTable& table)
{
    Lines lines;
    for (const CIdTable::Entry& entry : table.getEntries())
    {
        // The brackets make an empty name and spaces at either end visible: "[]" and "[ ]" differ.
        lines.push_back(std::to_string(entry.id) + " " + gfxidgen::getTypePrefix(entry.type) +
                        " [" + std::string(table.getName(entry)) + "]");
    }
    return lines;
}

} // namespace

TEST(IdTable, DesignGivesIdsNamesAndFigures)
{
    const CIdTable table = tableOf(
        {"eGfxIdWidget_b\neGfxIdWidgetType_b\neGfxIdWidget_\n", "eGfxIdSlot_s\neGfxIdWidget_a\n"});
    // Within a run the ids follow the byte order of the whole design line, not of the name alone:
    // "eGfxIdWidgetType_b" comes before "eGfxIdWidget_" because 'T' is less than '_'. The second
    // run goes on at 4 and does not disturb the first.
    EXPECT_EQ(linesOf(table),
              (Lines{"1 eGfxIdWidgetType [b]", "2 eGfxIdWidget []", "3 eGfxIdWidget [b]",
                     "4 eGfxIdSlot [s]", "5 eGfxIdWidget [a]"}));
    // Five entries give a count of 6, because id 0, which no entry uses, is counted: the count is
    // one past the highest id.
    EXPECT_EQ(table.getEntryCount(), 6u);
    EXPECT_EQ(table.findId(eGfxIdWidget, "b"), 3u);
    EXPECT_EQ(table.findId(eGfxIdWidgetType, "b"), 1u);
    EXPECT_EQ(table.findId(eGfxIdWidget, ""), 2u);
    // The name b exists in two other types; a lookup is by type and name together, so it finds
    // nothing here.
    EXPECT_EQ(table.findId(eGfxIdSlot, "b"), CIdTable::s_noId);
    // ASSERT rather than EXPECT, because the next line dereferences the pointer.
    ASSERT_NE(table.findEntry(4), nullptr);
    EXPECT_EQ(table.getName(*table.findEntry(4)), "s");
    // The unused id 0 and the first id past the end both give null instead of an entry.
    EXPECT_EQ(table.findEntry(0), nullptr);
    EXPECT_EQ(table.findEntry(6), nullptr);

    const std::vector<CIdTable::TypeFigures> figures = table.getTypeFigures();
    EXPECT_EQ(figures[eGfxIdWidget].names, 3u);
    // Lowest and highest bound the ids of a type but do not count them: 2 to 5 spans four ids for
    // three names, since id 4 belongs to a slot.
    EXPECT_EQ(figures[eGfxIdWidget].lowest, 2u);
    EXPECT_EQ(figures[eGfxIdWidget].highest, 5u);
    // A type without names still has its element, so the figures can be indexed by any type used
    // here.
    EXPECT_EQ(figures[eGfxIdLayout].names, 0u);
}

TEST(IdDump, EveryPrintableByteRoundTrips)
{
    // Each printable byte in a name of its own, with spaces at both ends, and
    // all of them in one name; '|', '"', '\\' and the empty name among them.
    std::string design;
    std::string all;
    // The range is the 95 printable ASCII characters. It stops at 0x7E, so c can step past the end
    // without overflowing even where char is signed.
    for (char c = 0x20; c <= 0x7E; ++c)
    {
        design += std::string("eGfxIdWidget_") + c + "\n";
        design += std::string("eGfxIdSlot_ ") + c + " \n";
        all += c;
    }
    // The last slot name is the four characters \"\" and checks backslashes next to quotes, where
    // an escaping error would end the name early.
    design += "eGfxIdCurve_" + all + "\neGfxIdParameterValue_\neGfxIdSlot_\\\"\\\"\n";
    const CIdTable table = tableOf({design});

    const std::string dump = dumpOf(table);
    // rfind with position 0 tries only the start of the text, so this is a test for a prefix.
    EXPECT_EQ(dump.rfind(std::string(gfxidgen::s_dumpHeader), 0), 0u);
    EXPECT_NE(dump.find(" eGfxIdParameterValue \"\"\n"), std::string::npos);
    // Each of the four characters gets a backslash of its own, giving eight between the outer
    // quotes. The id is left out of the search, as it depends on how the other names sort.
    EXPECT_NE(dump.find(" eGfxIdSlot \"\\\\\\\"\\\\\\\"\"\n"), std::string::npos) << dump;

    CIdTable read;
    EXPECT_EQ(readBack(dump, &read), Lines{});
    EXPECT_EQ(linesOf(read), linesOf(table));
    // Writing the table that was read gives the same bytes, so dumps can be compared as text.
    EXPECT_EQ(dumpOf(read), dump);
}

TEST(IdDump, ReadsCommentsGapsAndCrlf)
{
    CIdTable read;
    // Covers line ends of both kinds, a blank line, an id with leading zeros (0012 is 12), a name
    // that is one space, and a last line without a newline. Neither a header nor consecutive ids
    // are needed.
    EXPECT_EQ(readBack("# a baseline of the widgets only\r\n"
                       "\n"
                       "7 eGfxIdWidget \"a b\"\r\n"
                       "# gaps are fine\n"
                       "0012 eGfxIdWidget \" \"\n"
                       "13 eGfxIdSlot \"a b\"",
                       &read),
              Lines{});
    EXPECT_EQ(linesOf(read),
              (Lines{"7 eGfxIdWidget [a b]", "12 eGfxIdWidget [ ]", "13 eGfxIdSlot [a b]"}));
    // The highest id is 13, so the count is 14 although there are only three entries; gaps are
    // counted.
    EXPECT_EQ(read.getEntryCount(), 14u);
}

TEST(IdDump, MalformedLinesAreReportedWithTheirPlace)
{
    // Columns count bytes from 1: in 1 eGfxIdWidget "a" the opening quote is at 16, the name
    // starts at 17 and the closing quote is at 18, so trailing text is reported at 19. Quoted
    // input is escaped in the messages. One literal is split after \xBF because the a that follows
    // would be read as another hex digit.
    struct Case
    {
        std::string_view dump;
        std::string error;
    };
    // clang-format off
    const Case cases[] = {
        {"x eGfxIdWidget \"a\"", "d.dump:1: error: bad id \"x\": an entry begins with its id, a decimal number from 1 to 9999999, and one space"},
        {"0 eGfxIdWidget \"a\"", "d.dump:1: error: bad id \"0\": an entry begins with its id, a decimal number from 1 to 9999999, and one space"},
        {"10000000 eGfxIdWidget \"a\"", "d.dump:1: error: bad id \"10000000\": an entry begins with its id, a decimal number from 1 to 9999999, and one space"},
        {"99999999999999999999 eGfxIdWidget \"a\"", "d.dump:1: error: bad id \"99999999999999999999\": an entry begins with its id, a decimal number from 1 to 9999999, and one space"},
        {"-1 eGfxIdWidget \"a\"", "d.dump:1: error: bad id \"-1\": an entry begins with its id, a decimal number from 1 to 9999999, and one space"},
        {" 1 eGfxIdWidget \"a\"", "d.dump:1: error: bad id \"\": an entry begins with its id, a decimal number from 1 to 9999999, and one space"},
        {"1\teGfxIdWidget \"a\"", "d.dump:1: error: bad id \"1\\x09eGfxIdWidget\": an entry begins with its id, a decimal number from 1 to 9999999, and one space"},
        {"1 eGfxIdWidgt \"a\"", "d.dump:1: error: unknown type \"eGfxIdWidgt\": the id is followed by an EGfxIdentifierType name and one space; did you mean eGfxIdWidget?"},
        {"1 Widget \"a\"", "d.dump:1: error: unknown type \"Widget\": the id is followed by an EGfxIdentifierType name and one space"},
        {"1  eGfxIdWidget \"a\"", "d.dump:1: error: unknown type \"\": the id is followed by an EGfxIdentifierType name and one space"},
        {"1 eGfxIdWidget", "d.dump:1: error: no name in double quotes after the type: \"1 eGfxIdWidget\""},
        {"1 eGfxIdWidget a", "d.dump:1: error: no name in double quotes after the type: \"1 eGfxIdWidget a\""},
        {"1 eGfxIdWidget \"a", "d.dump:1: error: the name has no closing quote: \"1 eGfxIdWidget \\\"a\""},
        {"1 eGfxIdWidget \"a\" ", "d.dump:1: error: text after the name's closing quote at column 19: \"1 eGfxIdWidget \\\"a\\\" \""},
        {"1 eGfxIdWidget \"a\\n\"", "d.dump:1: error: backslash at column 18 escapes neither '\"' nor '\\': \"1 eGfxIdWidget \\\"a\\\\n\\\"\""},
        {"1 eGfxIdWidget \"a\\", "d.dump:1: error: backslash at column 18 escapes neither '\"' nor '\\': \"1 eGfxIdWidget \\\"a\\\\\""},
        {"1 eGfxIdWidget \"a\tb\"", "d.dump:1: error: byte 0x09 at column 18 is not printable ASCII, which no name holds: \"1 eGfxIdWidget \\\"a\\x09b\\\"\""},
        {"1 eGfxIdWidget \"caf\xC3\xA9\"", "d.dump:1: error: byte 0xC3 at column 20 is not printable ASCII, which no name holds: \"1 eGfxIdWidget \\\"caf\\xC3\\xA9\\\"\""},
        // A byte order mark, saved by an editor before the header or in a name.
        {"\xEF\xBB\xBF# gfxid dump", "d.dump:1: error: the file begins with a UTF-8 byte order mark (bytes EF BB BF); save it without one, as plain ASCII: \"\\xEF\\xBB\\xBF# gfxid dump\""},
        {"1 eGfxIdWidget \"\xEF\xBB\xBF" "a\"", "d.dump:1: error: a UTF-8 byte order mark (bytes EF BB BF) at column 17; remove it, names are printable ASCII: \"1 eGfxIdWidget \\\"\\xEF\\xBB\\xBFa\\\"\""},
        {"2 eGfxIdWidget \"a\"\n2 eGfxIdWidget \"b\"", "d.dump:2: error: id 2 does not follow id 2 (line 1): ids ascend, each once"},
        {"5 eGfxIdWidget \"a\"\n\n3 eGfxIdWidget \"b\"", "d.dump:3: error: id 3 does not follow id 5 (line 1): ids ascend, each once"},
        {"1 eGfxIdWidget \"a\"\n2 eGfxIdWidget \"a\"", "d.dump:2: error: eGfxIdWidget name \"a\" again (first at d.dump:1): a name has one id"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        // The whole list is compared, so a bad line must give exactly one error and no further
        // ones that follow from it.
        EXPECT_EQ(readBack(c.dump), Lines{c.error}) << c.dump;
    }

    // The same name in two types is two names.
    EXPECT_EQ(readBack("1 eGfxIdWidget \"a\"\n2 eGfxIdSlot \"a\""), Lines{});
}

TEST(IdDump, StopsAfterTheKeptErrors)
{
    CDumpReader reader("d.dump");
    int taken = 0;
    // 150 tries go well past the limit. The call is in the condition, so taken counts only
    // accepted lines: 100 return true, the 101st returns false and is the stop place.
    for (int i = 0; i < 150 && reader.addLine("bad"); ++i)
    {
        ++taken;
    }
    EXPECT_EQ(taken, 100);
    EXPECT_EQ(reader.getErrors().size(), CDesignTable::s_maxKeptErrors);
    EXPECT_TRUE(reader.hasStopped());
    EXPECT_EQ(reader.getStopPlace(), "d.dump:101");
}

TEST(IdDump, NameADumpCannotHoldIsRefused)
{
    CIdTable table;
    // The entry is added directly, so that a name with a tab reaches the writer without passing
    // through a design or a dump.
    table.add(3, eGfxIdWidget, "tab\there");
    std::string dump;
    std::string error;
    EXPECT_FALSE(gfxidgen::writeDump(table, dump, error));
    EXPECT_EQ(error, "entry 3 (eGfxIdWidget \"tab\\x09here\") holds a byte outside printable "
                     "ASCII, which a dump cannot hold");
    // A refused table leaves no partial dump behind.
    EXPECT_EQ(dump, "");
}

namespace
{

// The diff's listing as "change type old new name" lines.
Lines changesOf(const CIdTableDiff& diff)
{
    Lines lines;
    for (const CIdTableDiff::Change& c : diff.getChanges())
    {
        // Indexed by the change's enum value, so the order must stay that of eKept, eMoved, eAdded
        // and eRemoved; a new kind needs a string here.
        static const char* const names[] = {"kept", "moved", "added", "removed"};
        // An added name has no old id and a removed one no new id; both are shown as "-".
        auto id = [](std::uint32_t value) {
            return value == CIdTable::s_noId ? std::string("-") : std::to_string(value);
        };
        lines.push_back(std::string(names[c.change]) + " " + gfxidgen::getTypePrefix(c.type) + " " +
                        id(c.oldId) + " " + id(c.newId) + " " + std::string(c.name));
    }
    return lines;
}

} // namespace

TEST(IdTableDiff, EachKindOfChange)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> oldRuns;
        std::vector<std::string> newRuns;
        // The expected order is by type first, widgets before slots before curves, whatever their
        // ids. Within a type the old table's names come in old id order, then the added ones in
        // new id order.
        Lines changes;
        // In these cases true means that no old name moved or was removed; additions alone do not
        // make it false. For example, c added after a and b takes 3 and leaves 1 and 2 as they
        // were.
        bool idsKept;
    };
    // clang-format off
    const Case cases[] = {
        {"identical tables",
         {"eGfxIdWidget_a\neGfxIdSlot_s\n", "eGfxIdWidget_z\n"},
         {"eGfxIdWidget_a\neGfxIdSlot_s\n", "eGfxIdWidget_z\n"},
         {"kept eGfxIdWidget 2 2 a", "kept eGfxIdWidget 3 3 z", "kept eGfxIdSlot 1 1 s"}, true},
        // One name more in the first run shifts every later entry, of every type.
        {"a name added to the first run",
         {"eGfxIdWidget_b\neGfxIdSlot_s\n", "eGfxIdWidget_z\neGfxIdCurve_c\n"},
         {"eGfxIdWidget_a\neGfxIdWidget_b\neGfxIdSlot_s\n", "eGfxIdWidget_z\neGfxIdCurve_c\n"},
         {"moved eGfxIdWidget 2 3 b", "moved eGfxIdWidget 4 5 z", "added eGfxIdWidget - 2 a",
          "kept eGfxIdSlot 1 1 s", "moved eGfxIdCurve 3 4 c"}, false},
        {"a name added at the very end keeps every id",
         {"eGfxIdWidget_a\n", "eGfxIdWidget_b\n"},
         {"eGfxIdWidget_a\n", "eGfxIdWidget_b\neGfxIdWidget_c\n"},
         {"kept eGfxIdWidget 1 1 a", "kept eGfxIdWidget 2 2 b", "added eGfxIdWidget - 3 c"}, true},
        {"a name moved from the first run to the second",
         {"eGfxIdWidget_a\neGfxIdWidget_m\n", "eGfxIdWidget_z\n"},
         {"eGfxIdWidget_a\n", "eGfxIdWidget_m\neGfxIdWidget_z\n"},
         {"kept eGfxIdWidget 1 1 a", "kept eGfxIdWidget 2 2 m", "kept eGfxIdWidget 3 3 z"}, true},
        {"...and one that moves its neighbours",
         {"eGfxIdWidget_m\neGfxIdWidget_n\n", "eGfxIdWidget_a\n"},
         {"eGfxIdWidget_n\n", "eGfxIdWidget_a\neGfxIdWidget_m\n"},
         {"moved eGfxIdWidget 1 3 m", "moved eGfxIdWidget 2 1 n", "moved eGfxIdWidget 3 2 a"}, false},
        {"a removal",
         {"eGfxIdWidget_a\neGfxIdWidget_b\neGfxIdSlot_s\n"},
         {"eGfxIdWidget_a\neGfxIdSlot_s\n"},
         {"kept eGfxIdWidget 2 2 a", "removed eGfxIdWidget 3 - b", "kept eGfxIdSlot 1 1 s"}, false},
        {"a rename is one removed and one added",
         {"eGfxIdWidget_a\neGfxIdWidget_old\n"},
         {"eGfxIdWidget_a\neGfxIdWidget_new\n"},
         {"kept eGfxIdWidget 1 1 a", "removed eGfxIdWidget 2 - old", "added eGfxIdWidget - 2 new"},
         false},
        {"a name that changes type is removed from one, added to the other",
         {"eGfxIdSlot_x\neGfxIdWidget_x\n"},
         {"eGfxIdWidget_x\neGfxIdWidgetType_x\n"},
         {"kept eGfxIdWidget 2 2 x", "added eGfxIdWidgetType - 1 x", "removed eGfxIdSlot 1 - x"},
         false},
        {"case and spaces make other names",
         {"eGfxIdWidget_a\n"},
         {"eGfxIdWidget_A\neGfxIdWidget_a \n"},
         {"removed eGfxIdWidget 1 - a", "added eGfxIdWidget - 1 A", "added eGfxIdWidget - 2 a "},
         false},
        {"empty tables", {""}, {"", ""}, {}, true},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        // Both tables are named locals and so stay alive while the diff and its changes are read.
        const CIdTable oldTable = tableOf(c.oldRuns);
        const CIdTable newTable = tableOf(c.newRuns);
        const CIdTableDiff diff(oldTable, newTable);
        EXPECT_EQ(changesOf(diff), c.changes) << c.what;
        EXPECT_EQ(diff.idsKept(), c.idsKept) << c.what;

        // The counts are those of the listing.
        CIdTableDiff::Counts counted;
        for (const CIdTableDiff::Change& change : diff.getChanges())
        {
            // The conditional yields the counter itself, not a copy, so the increment lands in
            // counted. Whatever is not kept, moved or added is counted as removed.
            ++(change.change == CIdTableDiff::eKept    ? counted.kept
               : change.change == CIdTableDiff::eMoved ? counted.moved
               : change.change == CIdTableDiff::eAdded ? counted.added
                                                       : counted.removed);
        }
        EXPECT_EQ(diff.getTotals().kept, counted.kept) << c.what;
        EXPECT_EQ(diff.getTotals().moved, counted.moved) << c.what;
        EXPECT_EQ(diff.getTotals().added, counted.added) << c.what;
        EXPECT_EQ(diff.getTotals().removed, counted.removed) << c.what;
    }
}

TEST(NameIndex, FindsEveryKeyThroughCollisionsAndGrowth)
{
    // Few distinct hashes for many keys, so probes run long, wrap around the
    // slots and survive every growth; the caller's keys decide.
    std::vector<std::string> keys;
    gfxidgen::CNameIndex index;
    for (std::uint32_t i = 0; i < 2000; ++i)
    {
        keys.push_back("key " + std::to_string(i));
        // Only six hashes occur: all bits set for each multiple of 7, otherwise 0 to 4. The index
        // is given the hash and the key's position, never the key.
        const std::uint64_t hash = i % 7 == 0 ? ~std::uint64_t(0) : i % 5;
        index.insert(hash, i);
    }
    EXPECT_EQ(index.size(), 2000u);
    for (std::uint32_t i = 0; i < 2000; ++i)
    {
        // Must be the same formula as at insertion, or the search would start from another hash.
        const std::uint64_t hash = i % 7 == 0 ? ~std::uint64_t(0) : i % 5;
        // Hundreds of keys share each hash, so only the comparison of the key texts can pick out
        // i.
        EXPECT_EQ(index.find(hash, [&](std::uint32_t value) { return keys[value] == keys[i]; }), i);
    }
    // Hash 3 is shared by 343 keys, so the search has to reject each of them and still come to an
    // end.
    EXPECT_EQ(index.find(3, [&](std::uint32_t value) { return keys[value] == "absent"; }),
              gfxidgen::CNameIndex::s_none);
    // The predicate accepts any value, so an empty index must answer without offering one.
    EXPECT_EQ(gfxidgen::CNameIndex().find(3, [](std::uint32_t) { return true; }),
              gfxidgen::CNameIndex::s_none);
    // The second argument takes part in the hash, so the same text gives different hashes for 0
    // and 1.
    EXPECT_NE(gfxidgen::CNameIndex::hashOf("a", 0), gfxidgen::CNameIndex::hashOf("a", 1));
}
