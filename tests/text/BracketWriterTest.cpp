/*
 * Checks the exact text that the stream insertion operators produce for glm vectors, matrices and
 * the bounding box. written() formats a value on a fresh stream with default settings, while the
 * tests on width, float format and flags build a stream of their own and pass the settings in
 * first.
 */
#include "ravelin/CHmiAxisAlignedBoundingBox.h"
#include "ravelin/HmiMathStreams.h"

#include <gtest/gtest.h>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

namespace
{

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

template <typename T>
std::string written(const T& value)
{
    std::ostringstream os;
    os << value;
    return os.str();
}

glm::mat4 translation(float x, float y, float z)
{
    glm::mat4 m(1.0f);
    // glm matrices are indexed by column, so this replaces the last column of the identity.
    m[3] = glm::vec4(x, y, z, 1.0f);
    return m;
}

TEST(BracketWriter, VectorsUnderDefaultSettings)
{
    struct Case
    {
        glm::vec3 value;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {{1.0f, 0.5f, -3.0f}, "[1 0.5 -3]"},
        {{123.4567f, 0.0000001f, 0.0f}, "[123.457 1e-07 0]"},
        {{-0.0f, 1.0f / 3.0f, 1e20f}, "[-0 0.333333 1e+20]"},
        {{kInf, -kInf, kNaN}, "[inf -inf nan]"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        EXPECT_EQ(written(c.value), c.text);
    }
    EXPECT_EQ(written(glm::vec4(1.0f, 2.0f, 3.0f, 4.0f)), "[1 2 3 4]");
    // 1e-40 is below the smallest normal float; the nearest float that can be stored prints as
    // 9.99995e-41.
    EXPECT_EQ(written(glm::vec4(-0.25f, 0.0f, 1e-40f, -kInf)), "[-0.25 0 9.99995e-41 -inf]");
}

TEST(BracketWriter, MatricesAsTheirColumnsInStorageOrder)
{
    EXPECT_EQ(written(glm::mat3(1.0f)), "[[1 0 0][0 1 0][0 0 1]]");

    glm::mat4 m(0.0f);
    m[0] = glm::vec4(1.0f, 2.0f, 3.0f, 4.0f);
    // Ten characters are the outer bracket plus the nine of the first column.
    EXPECT_EQ(written(m).substr(0, 10), "[[1 2 3 4]");

    // the translation is the last column, so the last inner token
    EXPECT_EQ(written(translation(5.0f, 6.0f, 7.0f)), "[[1 0 0 0][0 1 0 0][0 0 1 0][5 6 7 1]]");

    glm::mat3 columns(0.0f);
    columns[0] = glm::vec3(1.0f, 2.0f, 3.0f);
    columns[2] = glm::vec3(7.0f, 8.0f, 9.0f);
    EXPECT_EQ(written(columns), "[[1 2 3][0 0 0][7 8 9]]");
}

TEST(BracketWriter, BoxesAsMinimumThenMaximum)
{
    // The constructor orders the corners it is given; here the larger one comes first and is
    // written last.
    EXPECT_EQ(written(CHmiAxisAlignedBoundingBox(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(0.0f))),
              "[[0 0 0][1 2 3]]");

    // the empty box writes its infinite corners
    EXPECT_EQ(written(CHmiAxisAlignedBoundingBox()), "[[inf inf inf][-inf -inf -inf]]");

    // stored corners are written as they are, inverted or not
    CHmiAxisAlignedBoundingBox inverted;
    inverted.setMinimum(glm::vec3(5.0f));
    inverted.setMaximum(glm::vec3(-5.0f));
    EXPECT_EQ(written(inverted), "[[5 5 5][-5 -5 -5]]");
}

TEST(BracketWriter, FieldWidthPadsOnlyTheOpeningBracket)
{
    std::ostringstream os;
    // The first bracket uses up the width, which the stream then resets to 0. setw(4) gives three
    // blanks and the bracket, and the components stay unpadded.
    os << std::setw(4) << glm::vec3(1.0f, 2.0f, 3.0f) << "|" << std::setw(3) << glm::mat3(1.0f)
       << "|" << std::setw(2) << glm::vec4(0.0f) << "|" << std::setw(5) << std::setfill('*')
       << CHmiAxisAlignedBoundingBox(glm::vec3(0.0f), glm::vec3(1.0f));
    EXPECT_EQ(os.str(), "   [1 2 3]|  [[1 0 0][0 1 0][0 0 1]]| [0 0 0 0]|****[[0 0 0][1 1 1]]");
}

TEST(BracketWriter, ComponentsFollowTheCallersFloatSettings)
{
    std::ostringstream os;
    // 0.125 is exactly halfway between 0.12 and 0.13 and goes to the even digit. std::defaultfloat
    // keeps the precision of 1, which is enough for the last vector.
    os << std::fixed << std::setprecision(2) << glm::vec3(1.0f, 0.125f, -2.5f) << std::scientific
       << std::setprecision(1) << glm::vec4(1.0f, 10.0f, 100.0f, 0.0f) << std::defaultfloat
       << std::showpos << glm::vec3(1.0f, -1.0f, 0.0f);
    EXPECT_EQ(os.str(), "[1.00 0.12 -2.50][1.0e+00 1.0e+01 1.0e+02 0.0e+00][+1 -1 +0]");
}

TEST(BracketWriter, ChangesNoStreamSetting)
{
    std::ostringstream os;
    os << std::setprecision(3) << std::setfill('#') << std::uppercase << std::hex;
    // std::hex is part of these flags but does not alter how floats print.
    const std::ios::fmtflags flags = os.flags();
    os << glm::vec3(1.0f) << glm::vec4(2.0f) << glm::mat3(1.0f) << glm::mat4(1.0f)
       << CHmiAxisAlignedBoundingBox(glm::vec3(0.0f), glm::vec3(1.0f));
    EXPECT_EQ(os.flags(), flags);
    EXPECT_EQ(os.precision(), 3);
    EXPECT_EQ(os.fill(), '#');
    EXPECT_EQ(os.width(), 0);
}

} // namespace
