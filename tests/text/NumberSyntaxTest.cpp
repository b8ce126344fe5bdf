// The readers' number syntax, class by class: what GCC's library answered
// when the readers still parsed with the standard num_get and strtof, and
// what they must answer on every standard and C library (libc++ answered
// otherwise in each class). Each case is read as a vec3 from a string
// stream and from a stream that cannot tell its position: the same target
// and state on both, and the string stream stops where the case says.
#include "ravelin/CHmiAxisAlignedBoundingBox.h"
#include "ravelin/HmiMathStreams.h"

#include "CHmiColor.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <cfloat>
#include <cstdint>
#include <ios>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

using textsupport::bufferPosition;
using textsupport::floatOfBits;
using textsupport::kUntouched;
using textsupport::sameBits;

namespace
{

const float U = kUntouched;
const std::ios::iostate kGood = std::ios::goodbit;
const std::ios::iostate kFail = std::ios::failbit;
const std::ios::iostate kEnd = std::ios::eofbit | std::ios::failbit;

struct SCase
{
    const char* text;
    std::ios::iostate state;
    glm::vec3 expected;
    std::streamoff position;
};

// A caller's punctuation: decimal point, thousands separator, grouping. The
// locale it is put in owns it.
class CPunct : public std::numpunct<char>
{
public:
    CPunct(char point, char separator, std::string grouping)
        : m_point(point), m_separator(separator), m_grouping(std::move(grouping))
    {
    }

protected:
    char do_decimal_point() const override { return m_point; }
    char do_thousands_sep() const override { return m_separator; }
    std::string do_grouping() const override { return m_grouping; }

private:
    char m_point;
    char m_separator;
    std::string m_grouping;
};

std::locale withPunct(char point, char separator, const char* grouping)
{
    return std::locale(std::locale::classic(), new CPunct(point, separator, grouping));
}

void expectReads(const SCase* begin, const SCase* end,
                 const std::locale& locale = std::locale::classic())
{
    for (const SCase* c = begin; c != end; ++c)
    {
        SCOPED_TRACE(std::string("'") + c->text + "'");
        std::istringstream is(c->text);
        is.imbue(locale);
        glm::vec3 v(U);
        is >> v;
        EXPECT_EQ(is.rdstate(), c->state);
        EXPECT_TRUE(sameBits(v, c->expected)) << v.x << " " << v.y << " " << v.z;
        EXPECT_EQ(bufferPosition(is), c->position);

        textsupport::CNonSeekableBuffer buffer(c->text);
        std::istream pipe(&buffer);
        pipe.imbue(locale);
        glm::vec3 p(U);
        pipe >> p;
        EXPECT_EQ(pipe.rdstate(), c->state) << "on a stream that cannot tell";
        EXPECT_TRUE(sameBits(p, c->expected)) << "on a stream that cannot tell";
    }
}

template <std::size_t N>
void expectReads(const SCase (&cases)[N], const std::locale& locale = std::locale::classic())
{
    expectReads(cases, cases + N, locale);
}

TEST(NumberSyntax, InfinityAndNanAreNoNumbers)
{
    // clang-format off
    const SCase cases[] = {
        {"[1 2 inf]", kFail, {1, 2, 0}, 5},
        {"[inf 2 3]", kFail, {0, U, U}, 1},
        {"[1 nan 3]", kFail, {1, 0, U}, 3},
        {"[-inf 1 2]", kFail, {0, U, U}, 2},  // the sign is taken
        {"[1 2 infinity]", kFail, {1, 2, 0}, 5},
        {"[NAN 1 2]", kFail, {0, U, U}, 1},
        {"[+INF 1 2]", kFail, {0, U, U}, 2},
    };
    // clang-format on
    expectReads(cases);
}

TEST(NumberSyntax, HexadecimalFloatsAreNoNumbers)
{
    // clang-format off
    const SCase cases[] = {
        {"[0x1p3 2 3]", kFail, {0, 0, U}, 2},  // 0, then the x is no number
        {"[1 2 0x1]", kGood, {1, 2, 0}, 9},    // the x1 is skipped with the token's rest
        {"[0X1P-3 2 3]", kFail, {0, 0, U}, 2},
        {"[1 0xA 3]", kFail, {1, 0, 0}, 4},
        {"[-0x1 2 3]", kFail, {-0.0f, 0, U}, 3},
    };
    // clang-format on
    expectReads(cases);
}

TEST(NumberSyntax, ALetterGluedToANumberEndsIt)
{
    // clang-format off
    const SCase cases[] = {
        {"[1 2 3a]", kGood, {1, 2, 3}, 8},
        {"[1a 2 3]", kFail, {1, 0, U}, 2},
        {"[1.5f 2 3]", kFail, {1.5f, 0, U}, 4},
        {"[1 2 3e5f]", kGood, {1, 2, 3e5f}, 10},
        {"[1 2b 3]", kFail, {1, 2, 0}, 4},
    };
    // clang-format on
    expectReads(cases);
}

// What the number took is gone: a sign, a point or an exponent marker
// without what must follow fails after it, with 0 stored.
TEST(NumberSyntax, AFailedReadStopsAfterWhatTheNumberTook)
{
    // clang-format off
    const SCase cases[] = {
        {"[1 x 3]", kFail, {1, 0, U}, 3},
        {"[1 - 3]", kFail, {1, 0, U}, 4},
        {"[1 + 3]", kFail, {1, 0, U}, 4},
        {"[1 . 3]", kFail, {1, 0, U}, 4},
        {"[1 -. 3]", kFail, {1, 0, U}, 5},
        {"[1 e 3]", kFail, {1, 0, U}, 3},   // no mantissa: the e is not taken
        {"[1e 2 3]", kFail, {0, U, U}, 3},
        {"[1e+ 2 3]", kFail, {0, U, U}, 4},
        {"[1 2 3e]", kFail, {1, 2, 0}, 7},
        {"[1 2 1e-x]", kFail, {1, 2, 0}, 8},
        {"[1 2 .5e]", kFail, {1, 2, 0}, 8},
    };
    // clang-format on
    expectReads(cases);

    // a box's failing component: the stream stands after the x's predecessor
    std::istringstream is("[[1 x 3][4 5 6]]");
    CHmiAxisAlignedBoundingBox box{glm::vec3(U), glm::vec3(U)};
    is >> box;
    EXPECT_EQ(is.rdstate(), kFail);
    EXPECT_TRUE(sameBits(box.getMinimum(), glm::vec3(1, 0, 0)));
    EXPECT_TRUE(sameBits(box.getMaximum(), glm::vec3(0, 0, 0)));
    EXPECT_EQ(bufferPosition(is), 4);
}

TEST(NumberSyntax, PastTheFloatRangeFailsWithTheLargestFloat)
{
    // clang-format off
    const SCase cases[] = {
        {"[1 2 1e50]", kFail, {1, 2, FLT_MAX}, 9},
        {"[1 2 -1e50]", kFail, {1, 2, -FLT_MAX}, 10},
        {"[3.4028235e38 1 1]", kGood, {FLT_MAX, 1, 1}, 18},
        {"[3.40282357e38 1 1]", kFail, {FLT_MAX, U, U}, 14},  // past the half-way point to 2^128
        {"[1e39 0 0]", kFail, {FLT_MAX, U, U}, 5},
        {"[1e99999999999 0 0]", kFail, {FLT_MAX, U, U}, 14},
        {"[1e-99999999999 0 0]", kGood, {0, 0, 0}, 20},
    };
    // clang-format on
    expectReads(cases);
}

TEST(NumberSyntax, SubnormalsReadAsTheirCorrectlyRoundedFloat)
{
    const float tiny = std::numeric_limits<float>::denorm_min();
    // clang-format off
    const SCase cases[] = {
        {"[1e-45 2 3]", kGood, {tiny, 2, 3}, 11},
        {"[-1.4e-45 0 0]", kGood, {-tiny, 0, 0}, 14},
        {"[7e-46 0 0]", kGood, {0, 0, 0}, 11},            // below half of the smallest
        {"[7.1e-46 0 0]", kGood, {tiny, 0, 0}, 13},
        {"[1.17549435e-38 0 0]", kGood, {FLT_MIN, 0, 0}, 20},
        {"[1.1754942e-38 0 0]", kGood, {floatOfBits(0x007fffffu), 0, 0}, 19},
        {"[1e-50 0 0]", kGood, {0, 0, 0}, 11},
    };
    // clang-format on
    expectReads(cases);

    // Every subnormal written with max_digits10 reads back bit-exact (every
    // 97th of them, and the largest).
    std::ostringstream os;
    os.precision(std::numeric_limits<float>::max_digits10);
    std::uint32_t count = 0;
    for (std::uint32_t bits = 1; bits < 0x00800000u;
         bits = bits < 0x007fff00u ? bits + 97 : bits + 1)
    {
        os << glm::vec3(floatOfBits(bits), -floatOfBits(bits), FLT_MIN) << "\n";
        ++count;
    }
    std::istringstream is(os.str());
    std::uint32_t wrong = 0;
    for (std::uint32_t bits = 1; bits < 0x00800000u;
         bits = bits < 0x007fff00u ? bits + 97 : bits + 1)
    {
        glm::vec3 v(U);
        is >> v;
        wrong += sameBits(v, glm::vec3(floatOfBits(bits), -floatOfBits(bits), FLT_MIN)) ? 0 : 1;
    }
    EXPECT_TRUE(is.good());
    EXPECT_EQ(wrong, 0u) << "of " << count;
}

// Every component type reads the same syntax and fails past its own range.
TEST(NumberSyntax, EveryComponentTypeFollowsTheSameRules)
{
    struct Case
    {
        const char* text;
        std::ios::iostate state;
        double asDouble; // the double read; also the long double where it is exact
        std::streamoff position;
    };
    const double dmax = std::numeric_limits<double>::max();
    // clang-format off
    const Case cases[] = {
        {"inf", kFail, 0, 0},
        {"0x1p3", kGood, 0, 1},
        {"1e", kEnd, 0, 2},
        {"1e+ ", kFail, 0, 3},
        {"4.9406564584124654e-324", std::ios::eofbit, std::numeric_limits<double>::denorm_min(), 23},
        {"2.4703282292062328e-324 ", kGood, std::numeric_limits<double>::denorm_min(), 23},
        {"1e309 ", kFail, dmax, 5},
        {"-1e309 ", kFail, -dmax, 6},
        {"3a", kGood, 3, 1},
        {"1e-99999 ", kGood, 0, 8},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        std::istringstream is(c.text);
        double d = U;
        hmimathstreams::readComponent(is, d);
        EXPECT_EQ(is.rdstate(), c.state);
        EXPECT_EQ(d, c.asDouble);
        EXPECT_EQ(bufferPosition(is), c.position);

        std::istringstream wide(c.text);
        long double l = U;
        hmimathstreams::readComponent(wide, l);
        EXPECT_EQ(bufferPosition(wide), c.position);
        // past the double range a wider long double still reads
        if (c.asDouble == dmax || c.asDouble == -dmax)
            continue;
        EXPECT_EQ(wide.rdstate(), c.state);
        if (c.asDouble != std::numeric_limits<double>::denorm_min())
        {
            EXPECT_EQ(l, static_cast<long double>(c.asDouble));
        }
    }

    // a long double past its own range fails with its largest value
    std::istringstream huge("-1e99999 ");
    long double l = U;
    hmimathstreams::readComponent(huge, l);
    EXPECT_EQ(huge.rdstate(), kFail);
    EXPECT_EQ(l, -std::numeric_limits<long double>::max());
}

TEST(NumberSyntax, ColourPrefixSignAndWhereItStops)
{
    struct Case
    {
        const char* text;
        std::ios::iostate state;
        std::uint32_t packed; // 0x01020304: the colour kept its channels
        std::streamoff position;
    };
    // clang-format off
    const Case cases[] = {
        {"10x", kGood, 0x10u, 2},
        {"0x10", std::ios::eofbit, 0x10u, 4},
        {"0X1f ", kGood, 0x1fu, 4},
        {"0x", kEnd, 0x01020304u, 2},
        {"0x ", kFail, 0x01020304u, 2},
        {"-1", std::ios::eofbit, 0xffffffffu, 2},
        {"+ff ", kGood, 0xffu, 3},
        {"00x5", kGood, 0u, 2},
        {"0x0x5", kGood, 0u, 3},
        {"x", kFail, 0x01020304u, 0},
        {"-x", kFail, 0x01020304u, 1},
        {"100000000", kEnd, 0x01020304u, 9},
        {"-100000000 ", kFail, 0x01020304u, 10},
        {"FF800040g", kGood, 0xff800040u, 8},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        std::istringstream is(c.text);
        CHmiColor colour(1, 2, 3, 4);
        is >> colour;
        EXPECT_EQ(is.rdstate(), c.state);
        const CHmiColor expected(std::uint8_t(c.packed >> 24), std::uint8_t(c.packed >> 16),
                                 std::uint8_t(c.packed >> 8), std::uint8_t(c.packed));
        EXPECT_EQ(colour, expected);
        EXPECT_EQ(bufferPosition(is), c.position);
    }
}

// Under a caller's locale with thousands grouping: separators only between
// digits before the point, groups that fit the grouping from the right (the
// leftmost may be shorter); a separator where a group is due ends the
// number, which fails; groups that do not fit fail with the value stored.
TEST(NumberSyntax, ACallersGroupingLocale)
{
    // clang-format off
    const SCase commas[] = {
        {"[+.8 1 2]", kGood, {0.8f, 1, 2}, 9},
        {"[1,000 2 3]", kGood, {1000, 2, 3}, 11},
        {"[12,345,678 0 0]", kGood, {12345678, 0, 0}, 16},
        {"[1,000.5 2 3]", kGood, {1000.5f, 2, 3}, 13},
        {"[1,234e5 0 0]", kGood, {1.234e8f, 0, 0}, 13},
        {"[1,00 2 3]", kFail, {100, U, U}, 5},
        {"[1234,567 0 0]", kFail, {1234567, U, U}, 9},
        {"[,5 1 2]", kFail, {0, U, U}, 1},
        {"[-,5 1 2]", kFail, {0, U, U}, 2},
        {"[1,,2 3 4]", kFail, {0, U, U}, 3},
        {"[1 2 3,]", kFail, {1, 2, 3}, 7},
        {"[1.5,0 0 0]", kFail, {1.5f, 0, U}, 4},
        {"[0,5 1 1]", kFail, {5, U, U}, 4},
    };
    // clang-format on
    expectReads(commas, withPunct('.', ',', "\3"));

    // clang-format off
    const SCase points[] = {
        {"[1.23.456,5 0 0]", kGood, {123456.5f, 0, 0}, 16},
        {"[1.234.56 0 0]", kFail, {123456, U, U}, 9},
        {"[0,25 1 2]", kGood, {0.25f, 1, 2}, 10},
        {"[1.5 1 2]", kFail, {15, U, U}, 4},
    };
    // clang-format on
    expectReads(points, withPunct(',', '.', "\3\2"));

    // A separator or point that is a sign character is no sign.
    // clang-format off
    const SCase signs[] = {
        {"[1+2+3 0 0]", kGood, {123, 0, 0}, 11},
        {"[+1 2 3]", kFail, {0, U, U}, 1},
        {"[-1 2 3]", kGood, {-1, 2, 3}, 8},
    };
    const SCase minusPoint[] = {
        {"[-5 1 2]", kGood, {0.5f, 1, 2}, 8},
        {"[1e-5 1 2]", kFail, {0, U, U}, 3},
        {"[1_00-5 1 2]", kGood, {100.5f, 1, 2}, 12},
    };
    // clang-format on
    expectReads(signs, withPunct('.', '+', "\1"));
    expectReads(minusPoint, withPunct('-', '_', "\2"));
}

} // namespace

namespace
{

// Where GCC's library is unsound the readers are not: it counts a group's
// digits in a char, so that a group of 259 digits passed there for one of 3.
TEST(NumberSyntax, ADigitGroupIsCountedAsItIs)
{
    struct Case
    {
        int zeros;
        std::ios::iostate state;
    };
    const Case cases[] = {{3, kGood}, {131, kFail}, {259, kFail}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.zeros);
        std::istringstream is("1," + std::string(std::size_t(c.zeros), '0') + " ");
        is.imbue(withPunct('.', ',', "\3"));
        double value = 0;
        hmimathstreams::readComponent(is, value);
        EXPECT_EQ(is.rdstate(), c.state);
        std::istringstream plain("1e" + std::to_string(c.zeros));
        double expected = 0;
        hmimathstreams::readComponent(plain, expected);
        EXPECT_EQ(value, expected) << "the value is stored either way";
    }
}

} // namespace
