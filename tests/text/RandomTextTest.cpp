// Round trips of random values and random junk fed to every reader, from
// fixed seeds so that a failure repeats.
#include "ravelin/CHmiAxisAlignedBoundingBox.h"
#include "ravelin/HmiMathStreams.h"

#include "CHmiColor.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using textsupport::bitsOf;
using textsupport::bufferPosition;
using textsupport::floatOfBits;
using textsupport::kUntouched;
using textsupport::sameBits;

namespace
{

// Finite floats of every exponent: a random bit pattern, redrawn while it is
// infinite or NaN, with the hard ones mixed in.
class CFloatSource
{
public:
    explicit CFloatSource(std::uint32_t seed) : m_engine(seed) {}

    // One draw in eight comes from the table, the others from the search for a finite bit pattern.
    // Random bits give each finite exponent the same chance, so tiny and huge magnitudes turn up
    // as often as ordinary ones.
    float next()
    {
        // clang-format off
        static const float hard[] = {
            0.0f, -0.0f, FLT_MIN, -FLT_MIN, FLT_MAX, -FLT_MAX, std::numeric_limits<float>::denorm_min(),
            -std::numeric_limits<float>::denorm_min(), floatOfBits(0x007fffffu), 1.0f / 3.0f, 0.1f, 1e-40f,
        };
        // clang-format on
        const std::uint32_t pick = m_engine();
        if (pick % 8 == 0)
        {
            // The quotient picks the entry because pick is a multiple of 8 here, and pick % 12
            // could only reach 0, 4 and 8. A pick of 40 gives 5 % 12 = 5, which is -FLT_MAX.
            return hard[(pick / 8) % (sizeof hard / sizeof hard[0])];
        }
        for (;;)
        {
            // Only patterns with all eight exponent bits set are rejected, 1 in 256, so a redraw
            // is rare.
            const float value = floatOfBits(m_engine());
            if (std::isfinite(value))
            {
                return value;
            }
        }
    }

private:
    std::mt19937 m_engine;
};

// Gives the decimal value and the raw bits, since the bits settle which float it was: 1.0f becomes
// "1 (bits 3f800000)". std::hex affects only the integer, not the float before it.
std::string describe(float value)
{
    std::ostringstream os;
    os << std::setprecision(std::numeric_limits<float>::max_digits10) << value << " (bits "
       << std::hex << bitsOf(value) << ")";
    return os.str();
}

TEST(RandomText, MaxDigitsRoundTripIsBitIdentical)
{
    CFloatSource source(20240611u);
    for (int round = 0; round < 2000; ++round)
    {
        glm::vec3 v3(source.next(), source.next(), source.next());
        glm::vec4 v4(source.next(), source.next(), source.next(), source.next());
        glm::mat3 m3;
        glm::mat4 m4;
        for (int column = 0; column < 3; ++column)
        {
            m3[column] = glm::vec3(source.next(), source.next(), source.next());
        }
        for (int column = 0; column < 4; ++column)
        {
            m4[column] = glm::vec4(source.next(), source.next(), source.next(), source.next());
        }
        CHmiAxisAlignedBoundingBox box;
        // The corners are drawn independently, so a minimum may exceed its maximum. The text has
        // to carry such a box unchanged too.
        box.setMinimum(glm::vec3(source.next(), source.next(), source.next()));
        box.setMaximum(glm::vec3(source.next(), source.next(), source.next()));

        std::stringstream ss;
        // max_digits10 is 9 for an IEEE float, enough decimal digits to tell any two floats apart.
        // No separator is written between the values, so each reader must stop exactly where its
        // own value ends or the next one fails.
        ss << std::setprecision(std::numeric_limits<float>::max_digits10) << v3 << v4 << m3 << m4
           << box;
        const std::string text = ss.str();

        glm::vec3 r3;
        glm::vec4 r4;
        glm::mat3 rm3;
        glm::mat4 rm4;
        CHmiAxisAlignedBoundingBox rbox;
        ASSERT_TRUE(ss >> r3 >> r4 >> rm3 >> rm4 >> rbox) << text;
        // Bits are compared because == would accept 0.0f for -0.0f and so miss a lost sign.
        ASSERT_TRUE(sameBits(r3, v3)) << text;
        ASSERT_TRUE(sameBits(r4, v4)) << text;
        for (int column = 0; column < 3; ++column)
        {
            ASSERT_TRUE(sameBits(rm3[column], m3[column])) << text;
        }
        for (int column = 0; column < 4; ++column)
        {
            ASSERT_TRUE(sameBits(rm4[column], m4[column])) << text;
        }
        ASSERT_TRUE(sameBits(rbox.getMinimum(), box.getMinimum())) << text;
        ASSERT_TRUE(sameBits(rbox.getMaximum(), box.getMaximum())) << text;
    }
}

TEST(RandomText, EveryFiniteFloatClassRoundTrips)
{
    // one of each kind, so that a failure names it
    // clang-format off
    const float values[] = {
        -0.0f, std::numeric_limits<float>::denorm_min(), floatOfBits(0x007fffffu), FLT_MIN, FLT_MAX, -FLT_MAX,
        1.0f / 3.0f, 16777217.0f, 3.4028233e38f,
    };
    // clang-format on
    for (float value : values)
    {
        SCOPED_TRACE(describe(value));
        std::stringstream ss;
        // The negated middle component tests each value with both signs, which is how +0.0f gets
        // covered although the list holds only -0.0f.
        ss << std::setprecision(std::numeric_limits<float>::max_digits10)
           << glm::vec3(value, -value, value);
        // None of the listed values is 99, so a read that reports success without storing anything
        // is caught below.
        glm::vec3 back(kUntouched);
        ASSERT_TRUE(ss >> back);
        EXPECT_TRUE(sameBits(back, glm::vec3(value, -value, value))) << ss.str();
    }
}

TEST(RandomText, DefaultPrecisionDoesNotRoundTrip)
{
    // the library sets no precision of its own
    std::stringstream ss;
    // Streams default to six significant digits. The literal 16777217.0f is already 16777216, the
    // nearest float, and is written as 1.67772e+07, which reads back as 16777200.
    ss << glm::vec3(1.0f / 3.0f, 0.1f, 16777217.0f);
    EXPECT_EQ(ss.str(), "[0.333333 0.1 1.67772e+07]");
    glm::vec3 back;
    ASSERT_TRUE(ss >> back);
    EXPECT_NE(back.x, 1.0f / 3.0f);
    // 0.1 survives because its short text converts to the same nearest float as the literal does.
    EXPECT_EQ(back.y, 0.1f);
    EXPECT_NE(back.z, 16777216.0f);
}

TEST(RandomText, ColoursRoundTrip)
{
    std::mt19937 engine(77u);
    std::stringstream ss;
    std::vector<CHmiColor> colours;
    for (int i = 0; i < 500; ++i)
    {
        const std::uint32_t bits = engine();
        // The conversion to uint8_t keeps the low eight bits, so one draw fills four channels from
        // the top byte down: 0x11223344 gives 0x11, 0x22, 0x33, 0x44.
        colours.emplace_back(std::uint8_t(bits >> 24), std::uint8_t(bits >> 16),
                             std::uint8_t(bits >> 8), std::uint8_t(bits));
        // Alternating the separator makes the colour reader cope with both a space and a newline
        // before the next colour.
        ss << colours.back() << (i % 2 == 0 ? " " : "\n");
    }
    for (const CHmiColor& colour : colours)
    {
        CHmiColor back(1, 2, 3, 4);
        ASSERT_TRUE(ss >> back);
        ASSERT_TRUE(back == colour);
    }
}

// Junk of two kinds, half each: characters drawn mostly from those the
// readers react to, with arbitrary bytes (NUL and 0xff among them) in
// between; and written values of every type with a few bytes replaced,
// inserted or dropped, so that the junk also reaches the number reading.
std::string junk(std::mt19937& engine)
{
    static const char alphabet[] = "[[[]]] 0123456789.-+eExX\n\tabf,()";
    std::uniform_int_distribution<int> length(0, 60);
    std::uniform_int_distribution<int> kind(0, 9);
    // The distribution includes both ends and sizeof counts the terminating NUL, so the last
    // letter is at sizeof - 2: 33 bytes give the indices 0 to 31.
    std::uniform_int_distribution<int> letter(0, int(sizeof alphabet) - 2);
    std::uniform_int_distribution<int> byte(0, 255);
    const auto junkChar = [&]() {
        // One character in ten is an arbitrary byte. Repeated brackets in the alphabet make up 6
        // of its 32 letters, so that tokens open and close often.
        return kind(engine) == 0 ? static_cast<char>(byte(engine)) : alphabet[letter(engine)];
    };

    std::string text;
    if (engine() % 2 == 0)
    {
        // The length is drawn once, as the start of a countdown; 0 gives an empty text, which the
        // readers must survive as well.
        for (int i = length(engine); i > 0; --i)
        {
            text.push_back(junkChar());
        }
        return text;
    }

    // Seeding from the engine keeps the whole text a function of the engine's state, so the
    // caller's seed alone decides it.
    CFloatSource source(engine());
    std::ostringstream os;
    os << std::setprecision(int(engine() % 10));
    // Counting down to 0 inclusive writes one to four values.
    for (int part = int(engine() % 4); part >= 0; --part)
    {
        switch (engine() % 5)
        {
        case 0:
            os << glm::vec3(source.next(), source.next(), source.next());
            break;
        case 1:
            os << glm::vec4(source.next(), source.next(), source.next(), source.next());
            break;
        case 2:
            // A single scalar goes on the diagonal and leaves the other elements 0, so one draw is
            // enough for a matrix.
            os << glm::mat3(source.next());
            break;
        case 3:
            os << glm::mat4(source.next());
            break;
        default:
            os << CHmiAxisAlignedBoundingBox(glm::vec3(source.next(), 0.0f, 1.0f),
                                             glm::vec3(source.next()));
            break;
        }
        // Zero, one or two spaces, so neighbouring values sometimes touch.
        os << std::string(engine() % 3, ' ');
    }
    text = os.str();
    // Up to three edits. The emptiness check must come before each one, as the position is taken
    // modulo the size.
    for (int edits = int(engine() % 4); edits > 0 && !text.empty(); --edits)
    {
        const std::size_t at = engine() % text.size();
        switch (engine() % 3)
        {
        case 0:
            text[at] = junkChar();
            break;
        case 1:
            text.insert(at, 1, junkChar());
            break;
        default:
            text.erase(at, 1);
            break;
        }
    }
    return text;
}

// Reads until the stream fails, checking after every read that the stream is
// good or failed (never bad), that a good read ended just past a closing
// bracket beyond where it started, and that a read whose scan found no token
// left its target untouched. Returns the number of good reads.
template <typename T>
int readAll(const std::string& text, const T& untouched,
            const std::function<bool(const T&, const T&)>& same)
{
    std::istringstream is(text);
    int good = 0;
    for (;;)
    {
        // Positions come from the buffer rather than tellg, which would answer -1 once a read has
        // failed.
        const std::streamoff before = bufferPosition(is);
        std::streampos start;
        std::streampos end;
        // This scan only finds out whether a complete token lies ahead, as the yardstick for the
        // real read below.
        const bool token = getTokenStartEnd(is, '[', ']', start, end);
        // A scan without a token leaves the stream failed, and seekg does nothing on a failed
        // stream, so the state is cleared before moving back.
        is.clear();
        is.seekg(before);

        T target = untouched;
        is >> target;
        EXPECT_FALSE(is.bad());
        // Nothing is asked of the target when a token exists but its contents do not parse; only a
        // missing token must leave it as it was.
        if (!token)
        {
            EXPECT_TRUE(is.fail());
            EXPECT_TRUE(same(target, untouched));
        }
        if (is.fail())
        {
            return good;
        }
        EXPECT_TRUE(is.good());
        const std::streamoff after = bufferPosition(is);
        EXPECT_GT(after, before);
        // The position is one past the last character read: after "[1 2 3]" at the start it is 7,
        // and text[6] is the bracket.
        EXPECT_EQ(text[static_cast<std::size_t>(after - 1)], ']');
        // EXPECT_GT records a failure but does not stop, so a reader that consumes nothing has to
        // be stopped here.
        if (after <= before)
        {
            return good; // would never end
        }
        ++good;
    }
}

TEST(RandomText, JunkNeverBreaksAReader)
{
    std::mt19937 engine(4242u);
    const glm::vec3 untouched3(kUntouched);
    const glm::vec4 untouched4(kUntouched);
    const auto same3 = [](const glm::vec3& a, const glm::vec3& b) { return sameBits(a, b); };
    const auto same4 = [](const glm::vec4& a, const glm::vec4& b) { return sameBits(a, b); };
    const auto sameMat3 = [](const glm::mat3& a, const glm::mat3& b) {
        // sameBits takes vectors, so matrices are compared column by column.
        return sameBits(a[0], b[0]) && sameBits(a[1], b[1]) && sameBits(a[2], b[2]);
    };
    const auto sameMat4 = [](const glm::mat4& a, const glm::mat4& b) {
        return sameBits(a[0], b[0]) && sameBits(a[1], b[1]) && sameBits(a[2], b[2]) &&
               sameBits(a[3], b[3]);
    };
    const auto sameBox = [](const CHmiAxisAlignedBoundingBox& a,
                            const CHmiAxisAlignedBoundingBox& b) {
        return sameBits(a.getMinimum(), b.getMinimum()) && sameBits(a.getMaximum(), b.getMaximum());
    };
    CHmiAxisAlignedBoundingBox untouchedBox;
    untouchedBox.setMinimum(untouched3);
    // Negating the maximum makes the two corners differ, so swapped corners would also show as a
    // change.
    untouchedBox.setMaximum(-untouched3);

    int goodReads = 0;
    for (int round = 0; round < 3000; ++round)
    {
        const std::string text = junk(engine);
        SCOPED_TRACE(text);
        // readAll opens its own stream on the text, so each type starts from the beginning,
        // whatever type the text was written from.
        goodReads += readAll<glm::vec3>(text, untouched3, same3);
        goodReads += readAll<glm::vec4>(text, untouched4, same4);
        goodReads +=
            readAll<glm::mat3>(text, glm::mat3(untouched3, untouched3, untouched3), sameMat3);
        // Passing whole columns sets every element to the marker; a single scalar would mark only
        // the diagonal.
        goodReads += readAll<glm::mat4>(
            text, glm::mat4(untouched4, untouched4, untouched4, untouched4), sameMat4);
        goodReads += readAll<CHmiAxisAlignedBoundingBox>(text, untouchedBox, sameBox);

        std::istringstream is(text);
        CHmiColor colour(1, 2, 3, 4);
        // Colours get a plain loop that stops at the first failed read, and their reads do not
        // count towards goodReads.
        while (is >> colour)
        {
        }
        EXPECT_FALSE(is.bad());
        EXPECT_TRUE(is.fail());
        // The checks in readAll are not fatal, so without this stop a broken reader could repeat
        // its failures over thousands of texts.
        if (HasFailure())
        {
            return;
        }
    }
    // the junk must reach the number reading, not only the scanner
    EXPECT_GT(goodReads, 1000);
}

} // namespace
