/*
 * Checks colours as text: a written colour is one hex number of eight digits with channel 0 in the
 * highest byte, and a read takes one hex number back. Unlike the bracketed operators, these leave
 * settings behind on the stream, the hex base after both and fill '0' after writing, and two tests
 * fix that behaviour. channelsOf turns a colour into decimal text, so comparisons do not depend on
 * the operators under test. Where values are checked, the target starts from a colour the text
 * does not hold, which exposes a read that stored nothing.
 */
#include "ravelin/HmiMathStreams.h"

#include "CHmiColor.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <iomanip>
#include <ios>
#include <sstream>
#include <string>

namespace
{

std::string channelsOf(const CHmiColor& color)
{
    std::ostringstream os;
    // The casts make a channel print as a number; a byte-sized integer would come out as a
    // character.
    os << unsigned(color.channel(0)) << "," << unsigned(color.channel(1)) << ","
       << unsigned(color.channel(2)) << "," << unsigned(color.channel(3));
    return os.str();
}

TEST(ColourWriter, EightZeroPaddedHexDigitsFirstChannelFirst)
{
    struct Case
    {
        CHmiColor color;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {{0xff, 0x80, 0x00, 0xc0}, "ff8000c0"},
        {{0x00, 0x00, 0x00, 0x01}, "00000001"},
        {{0x12, 0x34, 0x56, 0x78}, "12345678"},
        {{0x00, 0x00, 0x00, 0x00}, "00000000"},
        {{0xff, 0xff, 0xff, 0xff}, "ffffffff"},
        {{0x80, 0x00, 0x00, 0x00}, "80000000"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        std::ostringstream os;
        os << c.color;
        EXPECT_EQ(os.str(), c.text);
    }
}

// Whatever adjustment, base prefix, case or width the caller left on the
// stream, each channel is two hex digits and the text reads back as the same
// colour; the adjustment and showbase flags are the caller's again afterwards.
TEST(ColourWriter, CallersFlagsNeverChangeTheDigits)
{
    struct Flags
    {
        const char* name;
        // Replaces the stream's flags as a whole, so a set without a base bit has none, not even
        // the default dec.
        std::ios::fmtflags flags;
        // Widths above 8 matter most here: padding would make the text longer than the eight
        // digits the test allows.
        std::streamsize width;
    };
    // clang-format off
    const Flags flagSets[] = {
        {"defaults", std::ios::fmtflags(), 0},
        {"left", std::ios::left, 0},
        {"right", std::ios::right, 0},
        {"internal", std::ios::internal, 0},
        {"showbase", std::ios::showbase, 0},
        {"showbase internal", std::ios::showbase | std::ios::internal, 0},
        {"showbase left", std::ios::showbase | std::ios::left, 0},
        {"uppercase", std::ios::uppercase, 0},
        {"uppercase showbase right", std::ios::uppercase | std::ios::showbase | std::ios::right, 0},
        {"width 12", std::ios::fmtflags(), 12},
        {"width 3 left", std::ios::left, 3},
        {"octal showbase showpos", std::ios::oct | std::ios::showbase | std::ios::showpos, 20},
    };
    const CHmiColor colours[] = {
        {0, 0, 0, 1}, {0, 0, 0, 0}, {0xff, 0x80, 0x00, 0xc0}, {0x10, 0, 0, 0}, {0xab, 0xcd, 0xef, 0x01},
    };
    // clang-format on
    const std::ios::fmtflags kept = std::ios::adjustfield | std::ios::showbase;
    for (const Flags& f : flagSets)
    {
        for (const CHmiColor& colour : colours)
        {
            SCOPED_TRACE(std::string(f.name) + ", colour " + channelsOf(colour));
            std::ostringstream os;
            os.flags(f.flags);
            os.width(f.width);
            os << colour;
            const std::string text = os.str();
            ASSERT_EQ(text.size(), 8u) << text;
            const char* const digits =
                (f.flags & std::ios::uppercase) != 0 ? "0123456789ABCDEF" : "0123456789abcdef";
            EXPECT_EQ(text.find_first_not_of(digits), std::string::npos) << text;
            // The base is masked out because writing turns it to hex; the octal set would
            // otherwise fail here.
            EXPECT_EQ(os.flags() & kept, f.flags & kept);

            std::istringstream is(text);
            // None of the colours above is 7,7,7,7, so an unwritten target cannot pass for a
            // successful read.
            CHmiColor read(7, 7, 7, 7);
            is >> read;
            EXPECT_FALSE(is.fail());
            EXPECT_EQ(channelsOf(read), channelsOf(colour)) << text;
        }
    }
}

TEST(ColourWriter, LeavesFillZeroAndTheHexBaseOnTheStream)
{
    std::ostringstream os;
    os << std::showpos << std::setfill('#');
    const std::ios::fmtflags before = os.flags();
    os << CHmiColor(0, 0, 0, 1);
    EXPECT_EQ(os.flags(), (before & ~std::ios::basefield) | std::ios::hex);
    EXPECT_EQ(os.fill(), '0');
    EXPECT_EQ(os.width(), 0); // used up by the number

    // later integers come out in hex; floats ignore the base
    os << " " << 255 << " " << glm::vec3(1.5f, 10.0f, 255.0f);
    // 255 gets no plus sign despite std::showpos, since hex output is unsigned; the positive
    // floats of the vector do.
    EXPECT_EQ(os.str(), "00000001 ff [+1.5 +10 +255]");
}

TEST(ColourReader, TakesOneHexNumberHighDigitsMissingAsZero)
{
    struct Case
    {
        const char* text;
        // The number fills 32 bits from the low end: "abcg" stops at the g with 0xabc, so the
        // channels are 0, 0, 0x0a and 0xbc.
        CHmiColor expected;
        std::string rest;
    };
    // clang-format off
    const Case cases[] = {
        {"ff8000c0", {0xff, 0x80, 0x00, 0xc0}, ""},
        {"ff", {0, 0, 0, 0xff}, ""},
        {"FF8000C0", {0xff, 0x80, 0x00, 0xc0}, ""},
        {"  \n12345678 tail", {0x12, 0x34, 0x56, 0x78}, " tail"},
        {"0xff", {0, 0, 0, 0xff}, ""},
        {"000000001", {0, 0, 0, 1}, ""}, // nine digits, but only one significant
        {"abcg", {0, 0, 0x0a, 0xbc}, "g"},
        {"1[2]", {0, 0, 0, 1}, "[2]"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::istringstream is(c.text);
        CHmiColor color(1, 2, 3, 4);
        is >> color;
        // Checks fail() and not good(), because a number that runs to the end of the text sets
        // eofbit.
        EXPECT_FALSE(is.fail());
        EXPECT_EQ(channelsOf(color), channelsOf(c.expected));
        std::string rest;
        // Needed before getline, which would otherwise fail at once on the eofbit. The null
        // delimiter lets it take newlines as well.
        is.clear();
        std::getline(is, rest, '\0');
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(ColourReader, FailedReadLeavesTheColourUnchanged)
{
    const char* const texts[] = {
        "",                                       // end of input
        "zz",                                     // not a hex digit
        "[ff8000c0]",                             // no brackets expected
        "100000000",                              // above 32 bits
        "ffffffffffffffffffffffffffffffffffffff", // far above
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        std::istringstream is(text);
        CHmiColor color(1, 2, 3, 4);
        is >> color;
        EXPECT_TRUE(is.fail());
        EXPECT_FALSE(is.bad());
        // Standard integer extraction stores the largest value on overflow and 0 when there is no
        // number; neither may reach the colour. "100000000" is 2 to the power of 32, one above the
        // largest value.
        EXPECT_EQ(channelsOf(color), "1,2,3,4");
    }

    std::istringstream noSkip(" ff");
    noSkip >> std::noskipws;
    CHmiColor color(1, 2, 3, 4);
    // The leading blank is not skipped, so there is no digit to read.
    noSkip >> color;
    EXPECT_TRUE(noSkip.fail());
    EXPECT_EQ(channelsOf(color), "1,2,3,4");
}

TEST(ColourReader, LeavesTheHexBaseOnTheStream)
{
    std::istringstream is("ff 10 [1 10 100]");
    is >> std::uppercase;
    const std::ios::fmtflags before = is.flags();
    CHmiColor color;
    ASSERT_TRUE(is >> color);
    EXPECT_EQ(is.flags(), (before & ~std::ios::basefield) | std::ios::hex);

    // later integers are read as hex; floats ignore the base
    int number = 0;
    glm::vec3 v(0.0f);
    ASSERT_TRUE(is >> number >> v);
    // The digits 10 are taken in the base that the colour read left behind, which gives 16.
    EXPECT_EQ(number, 16);
    EXPECT_EQ(v, glm::vec3(1.0f, 10.0f, 100.0f));
}

TEST(ColourStream, WrittenColoursReadBack)
{
    std::stringstream ss;
    const CHmiColor colours[] = {
        {0, 0, 0, 0}, {0xff, 0x80, 0x00, 0xc0}, {0, 0, 0, 1}, {0xfe, 0xdc, 0xba, 0x98}};
    for (const CHmiColor& c : colours)
    {
        // The blank keeps neighbouring colours apart; their digits would otherwise run together
        // into one number too large to read.
        ss << c << " ";
    }
    for (const CHmiColor& c : colours)
    {
        CHmiColor back(7, 7, 7, 7);
        ASSERT_TRUE(ss >> back);
        EXPECT_EQ(channelsOf(back), channelsOf(c));
    }
}

TEST(ColourStream, EnabledStreamExceptionsPassThrough)
{
    std::istringstream is("zz");
    is.exceptions(std::ios::failbit);
    CHmiColor color(1, 2, 3, 4);
    EXPECT_THROW(is >> color, std::ios_base::failure);
    EXPECT_EQ(channelsOf(color), "1,2,3,4");

    std::ostringstream os;
    os.exceptions(std::ios::badbit);
    EXPECT_NO_THROW(os << CHmiColor(1, 2, 3, 4));
    EXPECT_EQ(os.str(), "01020304");
}

} // namespace
