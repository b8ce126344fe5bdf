/*
 * Pins down how getTokenStartEnd measures a bracketed token ahead in a stream. Two tests share one
 * table and split it by its found flag: a found token must leave the stream good and back at its
 * entry position, a missing one must leave it failed but not bad, at the end of the input. The
 * remaining tests cover what a table of texts cannot express: a stream that is not good on entry,
 * buffers that cannot tell or seek, and streams with exceptions enabled.
 */
#include "ravelin/HmiMathStreams.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <ios>
#include <sstream>
#include <string>

using textsupport::bufferPosition;

namespace
{

// Positions count from the beginning of the text, not from entry, and the token is the half-open
// range from start to end. In "pq[r[s]t]u" that is 3 to 8, the five characters "r[s]t"; an empty
// token has start equal to end. Rows with found false have entry 0, and their start and end are
// not looked at.
struct ScanCase
{
    const char* name;
    std::string text;
    char open;
    char close;
    std::streamoff entry; // where the stream stands when the scan begins
    bool found;
    std::streamoff start; // just after the opening character
    std::streamoff end;   // the balancing closing character
};

// clang-format off
const ScanCase scanCases[] = {
    {"nested", "pq[r[s]t]u", '[', ']', 0, true, 3, 8},
    {"closing brackets before the token are skipped", "]]x[y]", '[', ']', 0, true, 4, 5},
    {"empty token", "[]", '[', ']', 0, true, 1, 1},
    {"other bracket kinds are ordinary", "[a(b]c)", '[', ']', 0, true, 1, 4},
    {"white space is read like any character", "[ \n\t]", '[', ']', 0, true, 1, 4},
    {"any pair of characters", "(a(b)c)", '(', ')', 0, true, 1, 6},
    {"from a later entry position", "[1] [2 [3]]", '[', ']', 3, true, 5, 10},
    {"characters above 0x7f", std::string("a\xff" "b\xfe", 4), '\xff', '\xfe', 0, true, 2, 3},
    {"no balancing closing character", "a[b[c]", '[', ']', 0, false, 0, 0},
    {"no opening character", "abc]", '[', ']', 0, false, 0, 0},
    {"empty input", "", '[', ']', 0, false, 0, 0},
    {"opening equal to closing never balances", "|a|b|", '|', '|', 0, false, 0, 0},
};
// clang-format on

TEST(TokenScanner, MeasuresTheTokenAndLeavesTheStreamWhereItWas)
{
    for (const ScanCase& c : scanCases)
    {
        if (!c.found)
        {
            continue;
        }
        SCOPED_TRACE(c.name);
        std::istringstream is(c.text);
        is.seekg(c.entry);
        std::streampos start;
        std::streampos end;
        // Fatal, because the positions checked below mean nothing without a token.
        ASSERT_TRUE(getTokenStartEnd(is, c.open, c.close, start, end));
        EXPECT_EQ(std::streamoff(start), c.start);
        EXPECT_EQ(std::streamoff(end), c.end);
        EXPECT_TRUE(is.good());
        EXPECT_EQ(std::streamoff(is.tellg()), c.entry);
        // nothing consumed: the next character is the one at the entry position
        EXPECT_EQ(is.get(),
                  std::char_traits<char>::to_int_type(c.text[static_cast<std::size_t>(c.entry)]));
    }
}

TEST(TokenScanner, FailsAtTheEndOfTheInputWithoutACompleteToken)
{
    for (const ScanCase& c : scanCases)
    {
        if (c.found)
        {
            continue;
        }
        SCOPED_TRACE(c.name);
        // No seek to the entry position is needed, as these rows all begin at 0.
        std::istringstream is(c.text);
        std::streampos start;
        std::streampos end;
        EXPECT_FALSE(getTokenStartEnd(is, c.open, c.close, start, end));
        EXPECT_TRUE(is.fail());
        EXPECT_FALSE(is.bad());
        // The failure must also show in end: -1 is the answer tellg gives on a failed stream.
        EXPECT_EQ(std::streamoff(end), -1);
        // a failed stream cannot be moved back
        EXPECT_EQ(bufferPosition(is), std::streamoff(c.text.size()));
    }
}

TEST(TokenScanner, ReadsNothingFromAStreamThatIsNotGood)
{
    std::istringstream is("[x] [y]");
    // The seek has to come before setstate, since seekg clears eofbit. A complete token, "[y]",
    // begins at position 4, so only the stream's state can be the reason for refusing.
    is.seekg(4);
    is.setstate(std::ios::eofbit);
    std::streampos start;
    std::streampos end;
    EXPECT_FALSE(getTokenStartEnd(is, '[', ']', start, end));
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(bufferPosition(is), 4);
}

// A stream that cannot tell its position fails before it reads anything; one
// that tells but cannot seek back fails once the token has been read past.
// Neither may answer true, which promises a token the caller can seek to.
TEST(TokenScanner, FailsOnAStreamThatCannotTellOrSeekBack)
{
    {
        // The text holds the complete token "[c]" in both blocks, so the failure comes from the
        // buffer and not from the input.
        textsupport::CNonSeekableBuffer buffer("ab[c]d");
        std::istream is(&buffer);
        std::streampos start;
        std::streampos end;
        EXPECT_FALSE(getTokenStartEnd(is, '[', ']', start, end));
        EXPECT_TRUE(is.fail());
        EXPECT_FALSE(is.bad());
        EXPECT_EQ(std::streamoff(end), -1);
        // sgetc looks at the next character without consuming it, which shows the position on a
        // buffer that cannot tell it.
        EXPECT_EQ(buffer.sgetc(), 'a') << "nothing consumed";
    }
    {
        textsupport::CTellOnlyBuffer buffer("ab[c]d");
        std::istream is(&buffer);
        std::streampos start;
        std::streampos end;
        EXPECT_FALSE(getTokenStartEnd(is, '[', ']', start, end));
        EXPECT_TRUE(is.fail());
        EXPECT_FALSE(is.bad());
        EXPECT_EQ(std::streamoff(end), -1);
    }
}

TEST(TokenScanner, EnabledStreamExceptionsPassThrough)
{
    std::istringstream missing("abc");
    // Setting the mask throws at once if failbit is already set, so it is done on a fresh stream.
    missing.exceptions(std::ios::failbit);
    std::streampos start;
    std::streampos end;
    EXPECT_THROW(static_cast<void>(getTokenStartEnd(missing, '[', ']', start, end)),
                 std::ios_base::failure);

    std::istringstream present("a[b]");
    present.exceptions(std::ios::failbit);
    // With the same mask, a successful scan must not set failbit even for a moment, as that would
    // throw. The closing bracket of "a[b]" is at 3.
    EXPECT_NO_THROW(EXPECT_TRUE(getTokenStartEnd(present, '[', ']', start, end)));
    EXPECT_EQ(std::streamoff(end), 3);
}

} // namespace
