#include "ravelin/CHmiAxisAlignedBoundingBox.h"
#include "ravelin/HmiMathStreams.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <ios>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#if defined(__unix__)
#include <unistd.h>
#endif

using textsupport::bufferPosition;
using textsupport::kUntouched;
using textsupport::remainingText;
using textsupport::sameBits;

namespace
{

// Must compare equal to itself: several checks below use plain == on it, which a NaN would fail.
const float U = kUntouched;

// Every component U (a matrix built from one scalar is a diagonal one).
glm::mat3 untouchedMat3()
{
    return glm::mat3(glm::vec3(U), glm::vec3(U), glm::vec3(U));
}

glm::mat4 untouchedMat4()
{
    return glm::mat4(glm::vec4(U), glm::vec4(U), glm::vec4(U), glm::vec4(U));
}

// Each case starts from a target whose every component is kUntouched, so the
// expected value shows which components a read wrote. `position` is where the
// buffer stands afterwards, also on a failed stream.
struct Vec3Case
{
    const char* name;
    const char* text;
    // Also demands that a successful read leaves eofbit clear. "[1 2 3 4]" ends the text and yet
    // good is true, so a reader may not look past the closing bracket.
    bool good;
    // 0 and U mean different things here: a component whose extraction fails is set to 0, while
    // those after it keep U. "[1,2,3]" reads 1, fails on the comma and gives {1, 0, U}. A number
    // beyond the float range gives FLT_MAX instead of 0. Without a complete token, as in "[1 2 3",
    // no component is touched.
    glm::vec3 expected;
    std::streamoff position;
};

// clang-format off
const Vec3Case vec3Cases[] = {
    {"junk before, tail after", "junk [1 2 3] tail", true, {1, 2, 3}, 12},
    {"stops just past the first token", "[1 2 3] [4 5 6]", true, {1, 2, 3}, 7},
    {"extra component skipped", "[1 2 3 4]", true, {1, 2, 3}, 9},
    {"closing brackets before the token skipped", "]] [1 2 3]", true, {1, 2, 3}, 10},
    {"any white space between components", " [ 1\n\n 2\t3 ] ", true, {1, 2, 3}, 12},
    {"other bracket kinds after the components", "[1 2 3 (]", true, {1, 2, 3}, 9},
    {"nested token after the components", "[1 2 3 [x]] tail", true, {1, 2, 3}, 11},
    {"float extraction syntax", "[-1.5e2 +0.25 .5]", true, {-150.0f, 0.25f, 0.5f}, 17},
    {"too few components", "[1 2]", false, {1, 2, 0}, 4},
    {"comma under the default locale", "[1,2,3]", false, {1, 0, U}, 2},
    {"no bracket", "1 2 3", false, {U, U, U}, 5},
    {"no closing bracket", "[1 2 3", false, {U, U, U}, 6},
    {"bracket where a number is due", "[[1 2 3]]", false, {0, U, U}, 1},
    {"out of the float range", "[1 2 1e50]", false, {1, 2, FLT_MAX}, 9},
    {"infinity is not read back", "[inf 2 3]", false, {0, U, U}, 1},
    {"empty input", "", false, {U, U, U}, 0},
};
// clang-format on

TEST(BracketReader, Vec3Cases)
{
    for (const Vec3Case& c : vec3Cases)
    {
        SCOPED_TRACE(c.name);
        std::istringstream is(c.text);
        glm::vec3 v(U);
        is >> v;
        EXPECT_EQ(is.good(), c.good);
        EXPECT_EQ(is.fail(), !c.good);
        EXPECT_FALSE(is.bad());
        EXPECT_TRUE(sameBits(v, c.expected)) << v.x << " " << v.y << " " << v.z;
        // tellg would answer -1 once the stream has failed, so the failing cases need the position
        // of the buffer itself.
        EXPECT_EQ(bufferPosition(is), c.position);
    }
}

// With three components the fourth becomes 0; with five the last is passed over. In "x[1 2 3 4
// 5]y" the x takes one character and the token eleven, which gives position 12.
TEST(BracketReader, Vec4TakesFourComponents)
{
    struct Case
    {
        const char* text;
        bool good;
        glm::vec4 expected;
        std::streamoff position;
    };
    // clang-format off
    const Case cases[] = {
        {"[1 2 3 4]", true, {1, 2, 3, 4}, 9},
        {"x[1 2 3 4 5]y", true, {1, 2, 3, 4}, 12},
        {"[1 2 3]", false, {1, 2, 3, 0}, 6},
        {"[1 2 3 4", false, {U, U, U, U}, 8},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::istringstream is(c.text);
        glm::vec4 v(U);
        is >> v;
        EXPECT_EQ(is.good(), c.good);
        EXPECT_TRUE(sameBits(v, c.expected));
        EXPECT_EQ(bufferPosition(is), c.position);
    }
}

TEST(BracketReader, ChainedReadsTakeOneTokenEach)
{
    std::istringstream is("[1 2 3] [4 5 6]");
    glm::vec3 first(U);
    glm::vec3 second(U);
    ASSERT_TRUE(is >> first);
    // The first token fills indices 0 to 6. The next read passes over the blank and takes seven
    // more characters, ending at 7 + 1 + 7 = 15.
    EXPECT_EQ(std::streamoff(is.tellg()), 7);
    ASSERT_TRUE(is >> second);
    EXPECT_EQ(std::streamoff(is.tellg()), 15);
    EXPECT_EQ(first, glm::vec3(1, 2, 3));
    EXPECT_EQ(second, glm::vec3(4, 5, 6));

    // nothing left: the third read fails and leaves its target alone
    glm::vec3 third(U);
    EXPECT_FALSE(is >> third);
    EXPECT_EQ(third, glm::vec3(U));
}

TEST(BracketReader, ComponentsNeedTheStreamToSkipWhiteSpace)
{
    std::istringstream is("[1 2 3]");
    is >> std::noskipws;
    glm::vec3 v(U);
    is >> v;
    EXPECT_TRUE(is.fail());
    // The blank after the 1 is not skipped, so the second extraction fails on it and stores 0; the
    // third is not tried.
    EXPECT_TRUE(sameBits(v, glm::vec3(1, 0, U)));
}

struct Mat3Case
{
    const char* name;
    const char* text;
    bool good;
    // One inner token each, so the text lists columns, not rows. A failing column follows the
    // vector rule and stops the read: "[4 x 6]" gives {4, 0, U} and leaves the third column at U.
    glm::vec3 columns[3];
    std::streamoff position;
};

// clang-format off
const Mat3Case mat3Cases[] = {
    {"identity", "[[1 0 0][0 1 0][0 0 1]]", true, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 23},
    {"missing column taken from after the token", "[[1 2 3][4 5 6]] [7 8 9]", true,
     {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 16},
    {"characters around the inner tokens skipped", "[ a [1 2 3] b [4 5 6] c [7 8 9] d ] e", true,
     {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 35},
    {"wider inner tokens", "[[1 2 3 4][5 6 7 8][9 10 11 12]]", true, {{1, 2, 3}, {5, 6, 7}, {9, 10, 11}},
     32},
    {"failing column, later ones untouched", "[[1 2 3][4 x 6][7 8 9]]", false, {{1, 2, 3}, {4, 0, U}, {U, U, U}},
     11},
    {"too few inner tokens and nothing after", "[[1 2 3][4 5 6]]", false, {{1, 2, 3}, {4, 5, 6}, {U, U, U}},
     16},
    {"no outer closing bracket", "[[1 2 3][4 5 6][7 8 9]", false, {{U, U, U}, {U, U, U}, {U, U, U}}, 22},
};
// clang-format on

TEST(BracketReader, Mat3Cases)
{
    for (const Mat3Case& c : mat3Cases)
    {
        SCOPED_TRACE(c.name);
        std::istringstream is(c.text);
        // A matrix built from the scalar U would hold 0 off the diagonal, the same value a failed
        // extraction leaves, and the two could not be told apart.
        glm::mat3 m = untouchedMat3();
        is >> m;
        EXPECT_EQ(is.good(), c.good);
        EXPECT_FALSE(is.bad());
        for (int column = 0; column < 3; ++column)
        {
            EXPECT_TRUE(sameBits(m[column], c.columns[column])) << "column " << column;
        }
        EXPECT_EQ(bufferPosition(is), c.position);
    }
}

TEST(BracketReader, Mat3LeavesTheBorrowedTokenInTheStream)
{
    std::istringstream is("[[1 2 3][4 5 6]] [7 8 9]");
    glm::mat3 m(0.0f);
    ASSERT_TRUE(is >> m);
    EXPECT_EQ(remainingText(is), " [7 8 9]");
    // so the borrowed column is read again by the next reader
    glm::vec3 next(U);
    ASSERT_TRUE(is >> next);
    EXPECT_EQ(next, glm::vec3(7, 8, 9));
}

TEST(BracketReader, Mat4ColumnsInStorageOrder)
{
    std::istringstream is("[[1 2 3 4][5 6 7 8][9 10 11 12][13 14 15 16]]");
    glm::mat4 m = untouchedMat4();
    ASSERT_TRUE(is >> m);
    EXPECT_EQ(m[0], glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(m[3], glm::vec4(13, 14, 15, 16));
    // The first index is the column and the second the row: column 1 is [5 6 7 8], whose component
    // 2 is 7.
    EXPECT_EQ(m[1][2], 7.0f);
    EXPECT_EQ(std::streamoff(is.tellg()), 45);

    // One column lies inside the outer token and three are borrowed. The stream returns to just
    // behind the outer token, so the remaining text still starts with the blank before [5 6 7 8].
    std::istringstream borrowing("[[1 2 3 4]] [5 6 7 8] [9 10 11 12] [13 14 15 16] tail");
    glm::mat4 b = untouchedMat4();
    ASSERT_TRUE(borrowing >> b);
    EXPECT_EQ(b[1], glm::vec4(5, 6, 7, 8));
    EXPECT_EQ(b[3], glm::vec4(13, 14, 15, 16));
    EXPECT_EQ(remainingText(borrowing), " [5 6 7 8] [9 10 11 12] [13 14 15 16] tail");

    std::istringstream failing("[[1 2 3 4][5 6 7]]");
    glm::mat4 f = untouchedMat4();
    EXPECT_FALSE(failing >> f);
    EXPECT_EQ(f[0], glm::vec4(1, 2, 3, 4));
    EXPECT_TRUE(sameBits(f[1], glm::vec4(5, 6, 7, 0)));
    EXPECT_EQ(f[2], glm::vec4(U));
    EXPECT_EQ(f[3], glm::vec4(U));
}

// Boxes fail differently from matrices: once the outer token is complete, both corners are stored
// even if a component failed, with 0 wherever no number was read. "[[1 x 3][4 5 6]]" gives minimum
// {1, 0, 0} and maximum {0, 0, 0}, as the second corner is not read after the failure. Without a
// complete outer token the box keeps what it had.
struct BoxCase
{
    const char* name;
    const char* text;
    bool good;
    glm::vec3 minimum;
    glm::vec3 maximum;
    std::streamoff position;
};

// clang-format off
const BoxCase boxCases[] = {
    {"two corners", "[[0 0 0][1 2 3]]", true, {0, 0, 0}, {1, 2, 3}, 16},
    {"corners kept as they stand, unreordered", "[[5 5 5][0 0 0]]", true, {5, 5, 5}, {0, 0, 0}, 16},
    {"second corner taken from after the token", "[[1 2 3]] [4 5 6]", true, {1, 2, 3}, {4, 5, 6}, 9},
    {"a third inner token is skipped", "[[1 2 3][4 5 6][7 8 9]] tail", true, {1, 2, 3}, {4, 5, 6}, 23},
    {"one corner and nothing after", "[[1 2 3]]", false, {1, 2, 3}, {0, 0, 0}, 9},
    {"failing component, every other 0", "[[1 x 3][4 5 6]]", false, {1, 0, 0}, {0, 0, 0}, 4},
    {"empty outer token", "[]", false, {0, 0, 0}, {0, 0, 0}, 2},
    {"no outer closing bracket, untouched", "[[1 2 3][4 5 6]", false, {U, U, U}, {-U, -U, -U}, 15},
    {"no bracket, untouched", "1 2 3 4 5 6", false, {U, U, U}, {-U, -U, -U}, 11},
};
// clang-format on

TEST(BracketReader, BoxCases)
{
    for (const BoxCase& c : boxCases)
    {
        SCOPED_TRACE(c.name);
        std::istringstream is(c.text);
        CHmiAxisAlignedBoundingBox box;
        // The setters keep a corner as given, whereas the constructor taking two corners orders
        // them. Different markers for minimum and maximum also expose a swap.
        box.setMinimum(glm::vec3(U));
        box.setMaximum(glm::vec3(-U));
        is >> box;
        EXPECT_EQ(is.good(), c.good);
        EXPECT_FALSE(is.bad());
        EXPECT_TRUE(sameBits(box.getMinimum(), c.minimum));
        EXPECT_TRUE(sameBits(box.getMaximum(), c.maximum));
        EXPECT_EQ(bufferPosition(is), c.position);
    }
}

TEST(BracketReader, WrittenTextReadsBack)
{
    std::stringstream ss;
    // These values print in full within the default six digits, so the comparisons after reading
    // back can be exact.
    const glm::mat4 translation(glm::vec4(1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 1, 0),
                                glm::vec4(-4, 0.5f, 12, 1));
    const CHmiAxisAlignedBoundingBox box(glm::vec3(-1, -2, -3), glm::vec3(4, 5, 6));
    ss << glm::mat3(1.0f) << "\n" << translation << " " << box << glm::vec4(9, 8, 7, 6);

    glm::mat3 identity(0.0f);
    glm::mat4 m(0.0f);
    CHmiAxisAlignedBoundingBox b;
    glm::vec4 v(0.0f);
    ASSERT_TRUE(ss >> identity >> m >> b >> v);
    EXPECT_EQ(identity, glm::mat3(1.0f));
    EXPECT_EQ(m, translation);
    EXPECT_EQ(b, box);
    EXPECT_EQ(v, glm::vec4(9, 8, 7, 6));
}

TEST(BracketReader, ChangesNoStreamSetting)
{
    std::istringstream is("[1 2 3][1 2 3 4][[1 0 0][0 1 0][0 0 1]][[0 0 0][1 1 1]]");
    is >> std::hex >> std::uppercase >> std::setprecision(3);
    // Taken after the manipulators, so these are the caller's settings that must survive. The hex
    // base has no effect on float extraction.
    const std::ios::fmtflags flags = is.flags();
    glm::vec3 v3;
    glm::vec4 v4;
    glm::mat3 m3;
    CHmiAxisAlignedBoundingBox box;
    ASSERT_TRUE(is >> v3 >> v4 >> m3 >> box);
    EXPECT_EQ(is.flags(), flags);
    EXPECT_EQ(is.precision(), 3);
}

// On a stream that tells its position but cannot seek back, every reader
// fails as on a text without a token: the target is untouched, a box's
// corners included, and the stream is failed.
TEST(BracketReader, StreamThatCannotSeekBackLeavesEveryTargetUntouched)
{
    // This buffer lies between a string stream and one that cannot tell either. The latter is read
    // successfully in a test further down, while telling without seeking makes the read fail.
    struct Reader
    {
        const char* name;
        const char* text;
        // Reads from `is`; true when the target is still untouched.
        bool (*readLeavesTargetUntouched)(std::istream& is);
    };
    // The lambdas capture nothing, so they convert to plain function pointers; they can use U
    // because it is a constant at namespace scope.
    const Reader readers[] = {
        {"vec3", "[1 2 3]",
         [](std::istream& is) {
             glm::vec3 v(U);
             is >> v;
             return sameBits(v, glm::vec3(U));
         }},
        {"vec4", "[1 2 3 4]",
         [](std::istream& is) {
             glm::vec4 v(U);
             is >> v;
             return sameBits(v, glm::vec4(U));
         }},
        {"mat3", "[[1 2 3][4 5 6][7 8 9]]",
         [](std::istream& is) {
             glm::mat3 m = untouchedMat3();
             is >> m;
             return m == untouchedMat3();
         }},
        {"mat4", "[[1 2 3 4][1 2 3 4][1 2 3 4][1 2 3 4]]",
         [](std::istream& is) {
             glm::mat4 m = untouchedMat4();
             is >> m;
             return m == untouchedMat4();
         }},
        {"box", "[[1 2 3][4 5 6]]",
         [](std::istream& is) {
             // Equal corners, so the ordering done by the constructor cannot change them.
             CHmiAxisAlignedBoundingBox box{glm::vec3(U), glm::vec3(U)};
             is >> box;
             return sameBits(box.getMinimum(), glm::vec3(U)) &&
                    sameBits(box.getMaximum(), glm::vec3(U));
         }},
    };
    for (const Reader& r : readers)
    {
        SCOPED_TRACE(r.name);
        textsupport::CTellOnlyBuffer buffer(r.text);
        std::istream is(&buffer);
        EXPECT_TRUE(r.readLeavesTargetUntouched(is));
        EXPECT_TRUE(is.fail());
    }
}

// The bits of every component a reader may write, in a fixed order.
std::vector<std::uint32_t> componentBits(const glm::vec3& v)
{
    // Compared as integers, 0 and -0 differ and a NaN equals itself, which float equality does not
    // give.
    return {textsupport::bitsOf(v.x), textsupport::bitsOf(v.y), textsupport::bitsOf(v.z)};
}

std::vector<std::uint32_t> componentBits(const glm::vec4& v)
{
    return {textsupport::bitsOf(v.x), textsupport::bitsOf(v.y), textsupport::bitsOf(v.z),
            textsupport::bitsOf(v.w)};
}

// The call to componentBits finds just the overloads declared above this point, because
// argument-dependent lookup searches glm's namespace and not this one. The vec3 and vec4 overloads
// must therefore stay ahead of the template.
template <typename Matrix>
std::vector<std::uint32_t> matrixBits(const Matrix& m)
{
    std::vector<std::uint32_t> bits;
    // length() is the number of columns, so a mat3 gives 3 x 3 = 9 entries and a mat4 gives 16.
    for (glm::length_t column = 0; column < Matrix::length(); ++column)
    {
        const std::vector<std::uint32_t> part = componentBits(m[column]);
        bits.insert(bits.end(), part.begin(), part.end());
    }
    return bits;
}

std::vector<std::uint32_t> componentBits(const glm::mat3& m)
{
    return matrixBits(m);
}

std::vector<std::uint32_t> componentBits(const glm::mat4& m)
{
    return matrixBits(m);
}

// Has to stay above readOne, as do the matrix overloads, for the same lookup reason as in
// matrixBits. Minimum comes first, so exchanged corners show as a difference.
std::vector<std::uint32_t> componentBits(const CHmiAxisAlignedBoundingBox& box)
{
    std::vector<std::uint32_t> bits = componentBits(box.getMinimum());
    const std::vector<std::uint32_t> maximum = componentBits(box.getMaximum());
    bits.insert(bits.end(), maximum.begin(), maximum.end());
    return bits;
}

// What one read left: the target, the stream's state, whether it threw.
struct SOutcome
{
    std::vector<std::uint32_t> bits;
    bool good;
    bool eof;
    bool fail;
    bool bad;
    // Set for std::ios_base::failure; another exception type leaves readOne and fails the test.
    bool threw;
};

// One read into a target that holds only kUntouched (a box: minimum U,
// maximum -U), with failbit and badbit exceptions enabled when `exceptions`
// is set.
template <typename Value>
SOutcome readOne(std::istream& is, Value sentinel, bool exceptions)
{
    if (exceptions)
    {
        is.exceptions(std::ios::failbit | std::ios::badbit);
    }
    SOutcome outcome{{}, false, false, false, false, false};
    try
    {
        is >> sentinel;
    }
    catch (const std::ios_base::failure&)
    {
        outcome.threw = true;
    }
    outcome.bits = componentBits(sentinel);
    outcome.good = is.good();
    outcome.eof = is.eof();
    outcome.fail = is.fail();
    outcome.bad = is.bad();
    return outcome;
}

using ReadFunction = SOutcome (*)(std::istream&, bool);

// Characters the buffer still holds, read from where it stands.
std::string restOf(std::streambuf& buffer)
{
    std::string rest;
    // Reads the buffer directly, since a failed stream would hand out nothing. Keeping c as an int
    // separates end of file from a byte 0xff.
    for (int c = buffer.sbumpc(); c != std::char_traits<char>::eof(); c = buffer.sbumpc())
    {
        rest.push_back(static_cast<char>(c));
    }
    return rest;
}

struct FrontToBackCase
{
    // Matched by text against the reader names in the test; an unknown name stops the test at
    // ASSERT_NE.
    const char* reader;
    const char* text;
    // Left on the stream that cannot tell. On success, without borrowed
    // inner tokens, that is what a string stream leaves too.
    const char* rest;
};

// clang-format off
const FrontToBackCase frontToBackCases[] = {
    {"vec3", "junk [1 2 3] tail", " tail"},
    {"vec3", "[1 2 3 4] x", " x"},
    {"vec3", "]] [1 2 3]", ""},
    {"vec3", " [ 1\n\n 2\t3 ] ", " "},
    {"vec3", "[1 2 3 [x]] tail", " tail"},
    {"vec3", "[1 2 3 (] x", " x"},
    {"vec3", "[-1.5e2 +0.25 .5]", ""},
    {"vec3", "[1 2] rest", " rest"},
    {"vec3", "[1,2,3] rest", " rest"},
    {"vec3", "[1 -] rest", " rest"},
    {"vec3", "[[1 2 3]] rest", " rest"},
    {"vec3", "[1 2 1e50] r", " r"},
    {"vec3", "[inf 2 3]", ""},
    {"vec3", "1 2 3", ""},
    {"vec3", "[1 2 3", ""},
    {"vec3", "[1 x 3", ""},
    {"vec3", "", ""},
    {"vec4", "x[1 2 3 4 5]y", "y"},
    {"vec4", "[1 2 3] r", " r"},
    {"vec4", "[1 2 3 4", ""},
    {"mat3", "[[1 0 0][0 1 0][0 0 1]] tail", " tail"},
    {"mat3", "[[1 0 0] [0 1 0] [0 0 1]]\n", "\n"},
    {"mat3", "[ a [1 2 3] b [4 5 6] c [7 8 9] d [x] ] e", " e"},
    {"mat3", "[[1 2 3 4][5 6 7 8][9 10 11 12]]", ""},
    {"mat3", "[[1 2 3][4 5 6]] [7 8 9] tail", " tail"},     // borrows the third column
    {"mat3", "[[1 2 3][4 5 6] ] ] [7 8 9] tail", " tail"},  // so does this one
    {"mat3", "[[1 2 3][4 x 6][7 8 9]] r", " r"},
    {"mat3", "[[1 2 3][4 5 6]]", ""},
    {"mat3", "[[1 2 3][4 5 6]] [7 x 9] r", " r"},
    {"mat3", "[[1 2 3][4 5 6]] [7 8 9", ""},
    {"mat3", "[[1 2 3][4 5 6][7 8 9]", ""},
    {"mat3", "[[1 2 3][4 x 6]", ""},
    {"mat3", "[[1 2 3][4 5", ""},
    {"mat4", "[[1 2 3 4][5 6 7 8][9 10 11 12][13 14 15 16]] t", " t"},
    {"mat4", "[[1 2 3 4]] [5 6 7 8] [9 10 11 12] [13 14 15 16] tail", " tail"},
    {"mat4", "[[1 2 3 4][5 6 7]] r", " r"},
    {"box", "[[0 0 0][1 2 3]] t", " t"},
    {"box", "[[5 5 5][0 0 0]]", ""},
    {"box", "[[1 2 3]] [4 5 6] t", " t"},
    {"box", "[[1 2 3][4 5 6][7 8 9]] tail", " tail"},
    {"box", "[[1 2 3]]", ""},
    {"box", "[[1 x 3][4 5 6]] r", " r"},
    {"box", "[[1 2 3]] [4 x 6] r", " r"},
    {"box", "[]", ""},
    {"box", "[] [1 2", ""},
    {"box", "[[1 2 3][4 5 6]", ""},
    {"box", "[[1 2 3] [4", ""},
    {"box", "1 2 3 4 5 6", ""},
};
// clang-format on

// On a stream that cannot report its position every reader gives what it
// gives on a string stream with the same bytes: the same target, the same
// state (eofbit included), with exceptions enabled the same throw; one that succeeds leaves the
// stream just past its token, or past the last inner token it borrowed.
TEST(BracketReader, StreamThatCannotTellReadsAsAStringStream)
{
    const std::pair<const char*, ReadFunction> readers[] = {
        {"vec3", [](std::istream& is, bool e) { return readOne(is, glm::vec3(U), e); }},
        {"vec4", [](std::istream& is, bool e) { return readOne(is, glm::vec4(U), e); }},
        {"mat3", [](std::istream& is, bool e) { return readOne(is, untouchedMat3(), e); }},
        {"mat4", [](std::istream& is, bool e) { return readOne(is, untouchedMat4(), e); }},
        {"box",
         [](std::istream& is, bool e) {
             return readOne(is, CHmiAxisAlignedBoundingBox(glm::vec3(U), glm::vec3(-U)), e);
         }},
    };
    for (const FrontToBackCase& c : frontToBackCases)
    {
        SCOPED_TRACE(std::string(c.reader) + " on '" + c.text + "'");
        ReadFunction read = nullptr;
        for (const auto& reader : readers)
        {
            if (std::string(reader.first) == c.reader)
            {
                read = reader.second;
            }
        }
        ASSERT_NE(read, nullptr);
        for (const bool exceptions : {false, true})
        {
            SCOPED_TRACE(exceptions ? "exceptions enabled" : "no exceptions");
            std::istringstream seekable(c.text);
            const SOutcome expected = read(seekable, exceptions);
            textsupport::CNonSeekableBuffer buffer(c.text);
            std::istream pipe(&buffer);
            const SOutcome outcome = read(pipe, exceptions);
            EXPECT_EQ(outcome.bits, expected.bits);
            EXPECT_EQ(outcome.good, expected.good);
            EXPECT_EQ(outcome.eof, expected.eof);
            EXPECT_EQ(outcome.fail, expected.fail);
            EXPECT_EQ(outcome.bad, expected.bad);
            EXPECT_EQ(outcome.threw, expected.threw);
            EXPECT_EQ(outcome.threw, exceptions && expected.fail);
            const std::string rest = restOf(buffer);
            EXPECT_EQ(rest, c.rest);
            const std::string seekableRest = remainingText(seekable);
            if (expected.good && seekableRest != rest)
            {
                // only a borrowed inner token, read on the stream that
                // cannot give it back, makes the two differ
                EXPECT_NE(std::string(c.reader).rfind("vec", 0), 0u);
                EXPECT_EQ(seekableRest.substr(seekableRest.size() - rest.size()), rest);
            }
        }
    }
}

// A stream that is not good on entry reads nothing, as a string stream.
TEST(BracketReader, StreamThatCannotTellAndIsNotGoodReadsNothing)
{
    textsupport::CNonSeekableBuffer buffer("[1 2 3]");
    std::istream is(&buffer);
    // eofbit alone does not count as failed, so the failbit checked below comes from the attempt
    // to read.
    is.setstate(std::ios::eofbit);
    glm::vec3 v(U);
    glm::mat3 m = untouchedMat3();
    CHmiAxisAlignedBoundingBox box{glm::vec3(U), glm::vec3(U)};
    is >> v >> m >> box;
    EXPECT_TRUE(is.fail());
    EXPECT_TRUE(sameBits(v, glm::vec3(U)));
    EXPECT_EQ(m, untouchedMat3());
    EXPECT_TRUE(sameBits(box.getMinimum(), glm::vec3(U)));
    EXPECT_EQ(buffer.sgetc(), '[') << "nothing consumed";
}

// A buffer that cannot tell, holds "[1 2" and then fails, as a device that
// goes away: its next underflow throws.
class CFailingDeviceBuffer : public std::streambuf
{
public:
    // The end pointer leaves out the terminating null, so four characters are available before
    // underflow is called. Position queries fail because seekoff is not overridden and the base
    // version returns -1.
    CFailingDeviceBuffer() { setg(m_text, m_text, m_text + 4); }

protected:
    // Reached when a reader asks for a fifth character, that is, while it still looks for the
    // closing bracket.
    int_type underflow() override { throw std::runtime_error("device gone"); }

private:
    char m_text[5] = "[1 2";
};

// The buffer's own exception is held as badbit while the token is read; with
// badbit exceptions on, the caller gets std::ios_base::failure, and its
// exception mask is as it set it.
TEST(BracketReader, StreamThatCannotTellAndThrowsEndsBad)
{
    {
        CFailingDeviceBuffer buffer;
        std::istream is(&buffer);
        glm::vec3 v(U);
        EXPECT_NO_THROW(is >> v);
        EXPECT_TRUE(is.bad());
        // Both numbers were available, but the token never closed, so nothing was stored.
        EXPECT_TRUE(sameBits(v, glm::vec3(U)));
    }
    {
        CFailingDeviceBuffer buffer;
        std::istream is(&buffer);
        is.exceptions(std::ios::badbit | std::ios::failbit);
        glm::mat3 m = untouchedMat3();
        EXPECT_THROW(is >> m, std::ios_base::failure);
        EXPECT_TRUE(is.bad());
        EXPECT_EQ(is.exceptions(), std::ios::badbit | std::ios::failbit);
        EXPECT_EQ(m, untouchedMat3());
    }
}

#if defined(__unix__)
// std::cin with a pipe on descriptor 0, as in `echo ... | prog`: the stdio
// buffer under std::cin cannot report its position there.
TEST(BracketReader, ReadsStdCinFromAPipe)
{
    const std::string text = "[[1 0 0] [0 1 0] [0 0 1]] [4 5 6]\n";
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Written before anything reads: the short text fits in the pipe, so the call does not block.
    ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // Without this the pipe would never report its end, and the second get() below would wait for
    // ever.
    close(ends[1]);
    const int savedInput = dup(0);
    ASSERT_GE(savedInput, 0);
    ASSERT_EQ(dup2(ends[0], 0), 0);
    close(ends[0]);

    glm::mat3 m = untouchedMat3();
    glm::vec3 v(U);
    std::cin >> m >> v;
    // Results go into locals and are checked after the input is restored. An ASSERT here could
    // return early and leave descriptor 0 on the pipe.
    const bool good = std::cin.good();
    const int last = std::cin.get();
    // Drives both std::cin and the stdio stream under it into their end-of-file state, which is
    // why both are cleared below.
    const bool ended = std::cin.get() == std::char_traits<char>::eof();

    // Put the process's input back as it was.
    dup2(savedInput, 0);
    close(savedInput);
    std::clearerr(stdin);
    std::cin.clear();

    EXPECT_TRUE(good);
    EXPECT_EQ(m, glm::mat3(1.0f));
    EXPECT_EQ(v, glm::vec3(4, 5, 6));
    EXPECT_EQ(last, '\n') << "the stream stands just past the last token";
    EXPECT_TRUE(ended);
}
#endif

TEST(BracketReader, EnabledStreamExceptionsPassThrough)
{
    std::istringstream good("[1 2 3]");
    // A throw on this valid text would show that the reader sets failbit along the way, even if it
    // cleared the bit later.
    good.exceptions(std::ios::failbit);
    glm::vec3 v(U);
    EXPECT_NO_THROW(good >> v);
    EXPECT_EQ(v, glm::vec3(1, 2, 3));

    std::istringstream shortVector("[1 2]");
    shortVector.exceptions(std::ios::failbit);
    v = glm::vec3(U);
    EXPECT_THROW(shortVector >> v, std::ios_base::failure);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);

    std::istringstream noToken("1 0 0 0 1 0 0 0 1");
    noToken.exceptions(std::ios::failbit);
    glm::mat3 m = untouchedMat3();
    EXPECT_THROW(noToken >> m, std::ios_base::failure);
    EXPECT_EQ(m, untouchedMat3());

    // the exception leaves before the corners are stored
    std::istringstream oneCorner("[[1 2 3]]");
    oneCorner.exceptions(std::ios::failbit);
    CHmiAxisAlignedBoundingBox box;
    // With exceptions off the same text stores {1, 2, 3} and zeros, as the box table shows. Here
    // the box stays as it was built.
    EXPECT_THROW(oneCorner >> box, std::ios_base::failure);
    EXPECT_EQ(box, CHmiAxisAlignedBoundingBox());
}

// An input-only buffer that makes its text as it is read, a block at a
// time: `head`, then `count` copies of `fill` (endless at the largest
// count), then `tail`. It cannot tell its position, like a pipe, and counts
// what was taken from it.
class CGeneratedBuffer : public std::streambuf
{
public:
    static constexpr std::uint64_t kEndless = ~std::uint64_t(0);

    CGeneratedBuffer(std::string head, char fill, std::uint64_t count, std::string tail)
        : m_head(std::move(head)), m_fill(fill), m_count(count), m_tail(std::move(tail))
    {
    }

    std::uint64_t consumed() const { return m_made - std::uint64_t(egptr() - gptr()); }

protected:
    int_type underflow() override
    {
        std::size_t size = 0;
        while (size < sizeof m_block)
        {
            const std::uint64_t i = m_made + size;
            if (i < m_head.size())
                m_block[size] = m_head[i];
            else if (i - m_head.size() < m_count)
                m_block[size] = m_fill;
            else if (i - m_head.size() - m_count < m_tail.size())
                m_block[size] = m_tail[i - m_head.size() - m_count];
            else
                break;
            ++size;
        }
        if (size == 0)
            return traits_type::eof();
        m_made += size;
        setg(m_block, m_block, m_block + size);
        return traits_type::to_int_type(m_block[0]);
    }

private:
    std::string m_head;
    char m_fill;
    std::uint64_t m_count;
    std::string m_tail;
    std::uint64_t m_made = 0;
    char m_block[256];
};

constexpr std::uint64_t kBound = std::uint64_t(hmimathstreams::s_maxComponentLength);

// An endless number fails once it passes the bound: the read takes one
// character more than the bound, keeps none of them, and the component is 0.
// (The standard extraction would collect digits until memory ran out.)
TEST(BracketReader, AComponentStopsOneCharacterPastTheBound)
{
    struct Case
    {
        const char* head;
        char fill;
    };
    const Case cases[] = {{"", '1'}, {"", '0'}, {"-0.", '0'}, {"1e", '0'}, {"  \n", '7'}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("'") + c.head + "' then endless '" + c.fill + "'");
        CGeneratedBuffer buffer(c.head, c.fill, CGeneratedBuffer::kEndless, "");
        std::istream is(&buffer);
        float value = U;
        hmimathstreams::readComponent(is, value);
        EXPECT_TRUE(is.fail());
        EXPECT_FALSE(is.eof());
        EXPECT_FALSE(is.bad());
        EXPECT_EQ(value, 0.0f);
        // white space before the number does not count
        const std::string head = c.head;
        const std::size_t blank = std::min(head.find_first_not_of(" \n"), head.size());
        EXPECT_EQ(buffer.consumed(), blank + kBound + 1);
    }
}

// A component of exactly the bound's length is read, one longer fails, on a
// string stream and on a stream that cannot tell alike; the reader then
// stands past the token (on the stream that cannot tell, having read the
// rest of the long number one character at a time).
TEST(BracketReader, AComponentLongerThanTheBoundFailsTheRead)
{
    struct Case
    {
        std::string component;
        bool read;
        float x;
    };
    const std::size_t bound = std::size_t(kBound);
    const Case cases[] = {
        {std::string(bound - 1, '0') + "1", true, 1.0f},
        {"-" + std::string(bound - 3, '0') + ".5", true, -0.5f},
        {std::string(bound, '0') + "1", false, 0.0f},
        {"1." + std::string(bound, '0'), false, 0.0f},
        {std::string(1000000, '1'), false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.component.size()) + " characters");
        const std::string text = "[" + c.component + " 2 3] [4 5 6]";
        for (const bool canTell : {true, false})
        {
            SCOPED_TRACE(canTell ? "string stream" : "stream that cannot tell");
            std::istringstream seekable(text);
            textsupport::CNonSeekableBuffer buffer(text);
            std::istream pipe(&buffer);
            std::istream& is = canTell ? static_cast<std::istream&>(seekable) : pipe;
            glm::vec3 v(U);
            is >> v;
            EXPECT_EQ(!is.fail(), c.read);
            EXPECT_FALSE(is.eof());
            EXPECT_EQ(v.x, c.x);
            EXPECT_EQ(v.y, c.read ? 2.0f : U);
            if (c.read)
            {
                EXPECT_TRUE(is >> v);
                EXPECT_EQ(v, glm::vec3(4, 5, 6));
            }
            else if (!canTell)
            {
                EXPECT_EQ(restOf(buffer), " [4 5 6]");
            }
        }
    }
}

// Through a vector reader on a stream that cannot tell, a number of 20 MB
// made on the fly fails as above and is read to its token's end.
TEST(BracketReader, AHugeComponentOnAPipeFailsAndIsReadPast)
{
    CGeneratedBuffer buffer("[", '1', 20000000, " 2 3] tail");
    std::istream is(&buffer);
    glm::vec3 v(U);
    is >> v;
    EXPECT_TRUE(is.fail());
    EXPECT_FALSE(is.eof());
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, U);
    EXPECT_EQ(buffer.consumed(), 1u + 20000000u + 5u);
}

} // namespace
