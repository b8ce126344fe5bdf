// The colour reader extracts an unsigned 32-bit number. Where the extraction
// goes through a type of the platform's long width, a 64-bit host would take
// nine hexadecimal digits that the 32-bit target refuses: both must refuse
// every value above 32 bits alike.
#include "ravelin/HmiMathStreams.h"

#include "CHmiColor.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

struct ColourCase
{
    const char* text;
    bool reads;
    CHmiColor colour;
};

// clang-format off
const ColourCase s_colourCases[] = {
    {"ffffffff", true, CHmiColor(0xff, 0xff, 0xff, 0xff)},
    {"0ffffffff", true, CHmiColor(0xff, 0xff, 0xff, 0xff)},   // leading zeros add no bits
    {"80000000", true, CHmiColor(0x80, 0x00, 0x00, 0x00)},
    {"100000000", false, CHmiColor()},
    {"fffffffff", false, CHmiColor()},
    {"ffffffffffffffff", false, CHmiColor()},
    {"10000000000000000", false, CHmiColor()},
};
// clang-format on

TEST(ColourTextOnTarget, ValuesAboveThirtyTwoBitsFailOnEveryTarget)
{
    const CHmiColor before(1, 2, 3, 4);
    for (const ColourCase& c : s_colourCases)
    {
        std::istringstream is(c.text);
        CHmiColor colour = before;
        is >> colour;
        EXPECT_EQ(!is.fail(), c.reads) << c.text;
        EXPECT_TRUE(colour == (c.reads ? c.colour : before)) << c.text;
    }
}

} // namespace
