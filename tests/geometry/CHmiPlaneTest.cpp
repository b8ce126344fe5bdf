#include "ravelin/CHmiPlane.h"

#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

using namespace geometry_test;

namespace
{

// What a refusal must leave in the caller's result.
const glm::vec3 kUntouched(7.0f, 8.0f, 9.0f);

// The plane z = 2.
const CHmiPlane kZ2(glm::vec3(0.0f, 0.0f, 1.0f), -2.0f);

} // namespace

// --- construction, copies, comparison ---------------------------------------------

TEST(CHmiPlane, DefaultPlaneHasTheZeroNormalAndNoDistance)
{
    const CHmiPlane plane;
    EXPECT_TRUE(sameVec3(plane.getNormal(), glm::vec3(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(sameFloat(plane.getDistance(), 0.0f));
}

TEST(CHmiPlane, KeepsTheNormalUnnormalised)
{
    const CHmiPlane plane(glm::vec3(0.0f, 3.0f, -4.0f), -0.0f);
    EXPECT_TRUE(sameVec3(plane.getNormal(), glm::vec3(0.0f, 3.0f, -4.0f)));
    EXPECT_TRUE(sameFloat(plane.getDistance(), -0.0f));
}

TEST(CHmiPlane, CopyAndAssignmentKeepEveryBit)
{
    const float payloadNaN = std::nanf("0x77");
    const CHmiPlane original(glm::vec3(payloadNaN, -0.0f, kInf), -3.5f);
    CHmiPlane copy(original);
    CHmiPlane assigned(glm::vec3(1.0f, 1.0f, 1.0f), 1.0f);
    CHmiPlane& returned = (assigned = original);
    EXPECT_EQ(&returned, &assigned);
    for (const CHmiPlane* plane : {&copy, &assigned})
    {
        EXPECT_EQ(bitsOf(plane->getNormal().x), bitsOf(payloadNaN));
        EXPECT_TRUE(sameFloat(plane->getNormal().y, -0.0f));
        EXPECT_TRUE(sameFloat(plane->getNormal().z, kInf));
        EXPECT_TRUE(sameFloat(plane->getDistance(), -3.5f));
    }

    CHmiPlane self = original;
    const CHmiPlane& alias = self;
    self = alias;
    EXPECT_EQ(bitsOf(self.getNormal().x), bitsOf(payloadNaN));
    EXPECT_TRUE(sameFloat(self.getDistance(), -3.5f));
}

TEST(CHmiPlane, EqualityIsExactOnAllFourValues)
{
    const CHmiPlane base(glm::vec3(1.0f, 2.0f, 3.0f), 4.0f);
    EXPECT_TRUE(base == CHmiPlane(glm::vec3(1.0f, 2.0f, 3.0f), 4.0f));
    // clang-format off
    const CHmiPlane differing[] = {
        CHmiPlane(glm::vec3(std::nextafter(1.0f, 2.0f), 2.0f, 3.0f), 4.0f),
        CHmiPlane(glm::vec3(1.0f, std::nextafter(2.0f, 3.0f), 3.0f), 4.0f),
        CHmiPlane(glm::vec3(1.0f, 2.0f, std::nextafter(3.0f, 4.0f)), 4.0f),
        CHmiPlane(glm::vec3(1.0f, 2.0f, 3.0f), std::nextafter(4.0f, 5.0f)),
    };
    // clang-format on
    for (const CHmiPlane& other : differing)
    {
        EXPECT_FALSE(base == other);
    }

    EXPECT_TRUE(CHmiPlane(glm::vec3(0.0f, -0.0f, 1.0f), 0.0f) ==
                CHmiPlane(glm::vec3(-0.0f, 0.0f, 1.0f), -0.0f));
    const CHmiPlane withNaN(glm::vec3(0.0f, 0.0f, 1.0f), kNaN);
    EXPECT_FALSE(withNaN == withNaN);
}

// --- plane evaluation ----------------------------------------------------------------

TEST(CHmiPlane, GetDotProduct)
{
    struct Case
    {
        const char* what;
        glm::vec3 normal;
        float distance;
        glm::vec4 v;
        float expected;
    };
    // clang-format off
    const Case cases[] = {
        {"point", {1.0f, 2.0f, 3.0f}, 4.0f, {1.0f, 1.0f, 1.0f, 1.0f}, 10.0f},
        // The stored normal, not a unit one: zero at z = 1.
        {"long normal", {0.0f, 0.0f, 2.0f}, -2.0f, {0.0f, 0.0f, 1.0f, 1.0f}, 0.0f},
        {"direction ignores d", {1.0f, 2.0f, 3.0f}, 100.0f, {1.0f, 0.0f, -1.0f, 0.0f}, -2.0f},
        // Summed x, y, z, w in that order: 1e8 + 1 rounds back to 1e8, so the
        // sum is 1; pairwise summation would give 0 or 2.
        {"order of summation", {1e8f, 1.0f, -1e8f}, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}, 1.0f},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(sameFloat(CHmiPlane(c.normal, c.distance).GetDotProduct(c.v), c.expected));
    }
}

// --- line intersection -------------------------------------------------------------

TEST(CHmiPlane, LineIntersectionWithTheDefaultTolerance)
{
    struct Case
    {
        const char* what;
        glm::vec3 first;
        glm::vec3 second;
        bool hit;
        glm::vec3 expected;
    };
    // clang-format off
    const Case cases[] = {
        {"beyond the second point", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, true, {0.0f, 0.0f, 2.0f}},
        {"between, going down", {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 3.0f}, true, {0.0f, 0.0f, 2.0f}},
        {"parallel", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false, kUntouched},
        {"below the tolerance", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 1e-7f}, false, kUntouched},
        // den equals the tolerance, and the bounds are strict.
        {"at the tolerance", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, FLT_EPSILON}, true, {16777216.0f, 0.0f, 2.0f}},
        {"at minus the tolerance", {0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, -FLT_EPSILON}, true,
            {16777216.0f, 0.0f, 2.0f}},
        {"two equal points", {3.0f, 4.0f, 5.0f}, {3.0f, 4.0f, 5.0f}, false, kUntouched},
        // A NaN den passes both parallel tests.
        {"NaN point", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, kNaN}, true, {kNaN, kNaN, kNaN}},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        glm::vec3 result = kUntouched;
        EXPECT_EQ(kZ2.IsIntersectingLine(result, c.first, c.second), c.hit);
        EXPECT_TRUE(sameVec3(result, c.expected));
        // The default is FLT_EPSILON exactly.
        glm::vec3 explicitResult = kUntouched;
        EXPECT_EQ(kZ2.IsIntersectingLine(explicitResult, c.first, c.second, FLT_EPSILON), c.hit);
        EXPECT_TRUE(sameVec3(explicitResult, c.expected));
    }
}

TEST(CHmiPlane, LineIntersectionWithAGivenTolerance)
{
    struct Case
    {
        const char* what;
        float tolerance;
        glm::vec3 second; // the first point is the origin
        bool hit;
        glm::vec3 expected;
    };
    // clang-format off
    const Case cases[] = {
        {"short pair counts as parallel", 0.5f, {0.0f, 0.0f, 0.4f}, false, kUntouched},
        {"den equal to the tolerance", 0.5f, {0.0f, 0.0f, 0.5f}, true, {0.0f, 0.0f, 2.0f}},
        {"den equal to minus the tolerance", 0.5f, {0.0f, 0.0f, -0.5f}, true, {0.0f, 0.0f, 2.0f}},
        // The zero test refuses an exact zero whatever the tolerance.
        {"zero tolerance, zero den", 0.0f, {1.0f, 0.0f, 0.0f}, false, kUntouched},
        {"negative tolerance, zero den", -1.0f, {1.0f, 0.0f, 0.0f}, false, kUntouched},
        {"NaN tolerance, zero den", kNaN, {1.0f, 0.0f, 0.0f}, false, kUntouched},
        {"NaN tolerance, steep line", kNaN, {0.0f, 0.0f, 1.0f}, true, {0.0f, 0.0f, 2.0f}},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        glm::vec3 result = kUntouched;
        EXPECT_EQ(
            kZ2.IsIntersectingLine(result, glm::vec3(0.0f, 0.0f, 0.0f), c.second, c.tolerance),
            c.hit);
        EXPECT_TRUE(sameVec3(result, c.expected));
    }

    // A negative tolerance lets any nonzero den through, however small: the
    // point lies far out along x, about at the plane's height.
    glm::vec3 result = kUntouched;
    ASSERT_TRUE(kZ2.IsIntersectingLine(result, glm::vec3(0.0f, 0.0f, 0.0f),
                                       glm::vec3(1.0f, 0.0f, 1e-9f), -1.0f));
    EXPECT_FLOAT_EQ(result.x, 2e9f);
    EXPECT_FLOAT_EQ(result.z, 2.0f);
}

TEST(CHmiPlane, LineIntersectionUsesTheUnitNormalAndTheStoredDistance)
{
    glm::vec3 result = kUntouched;
    ASSERT_TRUE(
        CHmiPlane(glm::vec3(0.0f, 0.0f, 2.0f), -2.0f)
            .IsIntersectingLine(result, glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(sameVec3(result, glm::vec3(0.0f, 0.0f, 2.0f)));
    ASSERT_TRUE(
        CHmiPlane(glm::vec3(0.0f, 0.0f, 2.0f), -4.0f)
            .IsIntersectingLine(result, glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(sameVec3(result, glm::vec3(0.0f, 0.0f, 4.0f)));
}

TEST(CHmiPlane, LineIntersectionIsExactToTheBit)
{
    // The reciprocal of the length is formed once and multiplied in, every dot
    // product is summed x + y + z and d is added last. Dividing by the length
    // instead, or summing in another order, moves each result by a step.
    struct Case
    {
        const char* what;
        glm::vec3 normal;
        float distance;
        glm::vec3 first;
        glm::vec3 second;
        glm::vec3 expected;
    };
    // clang-format off
    const Case cases[] = {
        {"reciprocal multiplied in, den summed in order", {2.0f, -7.0f, -3.0f}, 1.0f, {1.0f, -9.0f, 7.0f},
            {4.0f, -3.0f, -1.0f}, {0x1.befdf4p+3f, 0x1.0efdf4p+4f, -0x1.b9529cp+4f}},
        {"d added after the dot product", {2.0f, 8.0f, -9.0f}, 0x1.d9999ap+0f, {1.0f, 9.0f, -5.0f},
            {-2.0f, -2.0f, 1.0f}, {-0x1.deb25p+0f, -0x1.85e33p+0f, 0x1.7ac94p-1f}},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        glm::vec3 result = kUntouched;
        ASSERT_TRUE(CHmiPlane(c.normal, c.distance).IsIntersectingLine(result, c.first, c.second));
        EXPECT_TRUE(sameVec3(result, c.expected));
    }
}

// A normal without length has no direction: scaled to unit length it would be
// NaN, and so would the point. Such a plane meets no line.
TEST(CHmiPlane, PlaneWithoutANormalMeetsNoLine)
{
    struct Case
    {
        const char* what;
        glm::vec3 normal;
    };
    // clang-format off
    const Case cases[] = {
        {"zero normal", {0.0f, 0.0f, 0.0f}},
        {"negative zero normal", {-0.0f, 0.0f, -0.0f}},
        // 2^-75 squared is below the smallest subnormal and rounds to zero.
        {"normal whose square underflows", {0.0f, 0.0f, 0x1p-75f}},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        glm::vec3 result = kUntouched;
        EXPECT_FALSE(CHmiPlane(c.normal, -2.0f)
                         .IsIntersectingLine(result, glm::vec3(0.0f, 0.0f, 0.0f),
                                             glm::vec3(0.0f, 0.0f, 1.0f), -1.0f));
        EXPECT_TRUE(sameVec3(result, kUntouched));
    }

    glm::vec3 result = kUntouched;
    EXPECT_FALSE(CHmiPlane().IsIntersectingLine(result, glm::vec3(0.0f, 0.0f, 0.0f),
                                                glm::vec3(1.0f, 2.0f, 3.0f)));
    EXPECT_TRUE(sameVec3(result, kUntouched));

    // Tiny but with a square that still compares above zero: 2^-140 is a
    // subnormal, its root and reciprocal are exact, and the normal is (0, 0, 1).
    ASSERT_TRUE(
        CHmiPlane(glm::vec3(0.0f, 0.0f, 0x1p-70f), -2.0f)
            .IsIntersectingLine(result, glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(sameVec3(result, glm::vec3(0.0f, 0.0f, 2.0f)));
}

// --- differential: against a double-precision intersection ------------------------

TEST(CHmiPlaneDifferential, RandomLinesAgreeWithDoublePrecision)
{
    CRandomFloats random(0x91a4eu);
    int compared = 0;
    for (int i = 0; i < 100000; ++i)
    {
        const glm::vec3 normal = random.uniformVec3(-1.0f, 1.0f);
        const float distance = random.uniform(-10.0f, 10.0f);
        const glm::vec3 first = random.uniformVec3(-10.0f, 10.0f);
        const glm::vec3 second = random.uniformVec3(-10.0f, 10.0f);

        const double nx = normal.x;
        const double ny = normal.y;
        const double nz = normal.z;
        const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
        const double dx = double(second.x) - first.x;
        const double dy = double(second.y) - first.y;
        const double dz = double(second.z) - first.z;
        const double dirLength = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (length < 0.1 || dirLength < 0.1)
        {
            continue;
        }
        const double den = (nx * dx + ny * dy + nz * dz) / length;
        // Keep to lines well away from parallel, where single precision is
        // expected to track the exact answer closely.
        if (std::fabs(den) < 0.1 * dirLength)
        {
            continue;
        }
        const double t = ((nx * first.x + ny * first.y + nz * first.z) / length + distance) / den;
        const double expected[3] = {first.x - t * dx, first.y - t * dy, first.z - t * dz};
        const double scale = std::max({1.0, std::fabs(double(first.x)), std::fabs(double(first.y)),
                                       std::fabs(double(first.z)), std::fabs(t) * dirLength});

        glm::vec3 result = kUntouched;
        ASSERT_TRUE(CHmiPlane(normal, distance).IsIntersectingLine(result, first, second))
            << "case " << i;
        for (glm::vec3::length_type axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(result[axis], expected[axis], 1e-5 * scale)
                << "case " << i << " axis " << axis;
        }
        ++compared;
    }
    EXPECT_GT(compared, 50000);
}
