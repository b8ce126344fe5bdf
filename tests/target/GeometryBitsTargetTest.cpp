// The float results of the plane's line intersection and the box's ray test
// are the same bits on every target: plain IEEE single precision, no fused
// multiply-add, no excess precision. The expected bit patterns were computed
// outside the code by rounding every step of the algorithm to single
// precision; signs of zero count.
#include "ravelin/CHmiAxisAlignedBoundingBox.h"
#include "ravelin/CHmiPlane.h"

#include <glm/vec3.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{

// Comparing bits tells -0 (0x80000000) from +0 and lets a NaN equal itself, neither of which == on
// floats does. The memcpy reads the representation without breaking the aliasing rules.
std::uint32_t bitsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

constexpr std::uint32_t s_unwritten = 0x7FC0DEADu; // a NaN no operation makes

// Fills an output before a call, so that a test can prove the call left it alone. The pattern is a
// quiet NaN, and it is checked through bitsOf because a NaN never equals itself.
float unwrittenFloat()
{
    float value;
    std::memcpy(&value, &s_unwritten, sizeof value);
    return value;
}

// The expected points show the plane's convention: the normal is brought to unit length, but the
// distance is used as given. Normal {0, 0, 2} with distance -2 meets the z axis at 2 (0x40000000),
// not at 1, and with -4 it meets it at 4 (0x40800000).
struct PlaneCase
{
    const char* what;
    glm::vec3 normal;
    float distance;
    glm::vec3 first;
    glm::vec3 second;
    bool defaultTolerance;
    // Read only when defaultTolerance is false; the 0 in the other rows is a filler and does not
    // ask for a zero tolerance.
    float tolerance;
    bool meets;
    // Bits of the expected point, read only when meets is true. At the default tolerance of 2^-23
    // the line climbs that much per unit of x, so it reaches z = 2 at x = 2 / 2^-23 = 16777216,
    // which is 0x4B800000.
    std::uint32_t x, y, z;
};

// clang-format off
const PlaneCase s_planeCases[] = {
    {"along the normal, beyond the second point", {0, 0, 1}, -2, {0, 0, 0}, {0, 0, 1}, true, 0, true,
     0x00000000u, 0x00000000u, 0x40000000u},
    {"towards the plane from above", {0, 0, 1}, -2, {0, 0, 4}, {0, 0, 3}, true, 0, true, 0x00000000u, 0x00000000u,
     0x40000000u},
    {"den just below the default tolerance", {0, 0, 1}, -2, {0, 0, 0}, {1, 0, 1e-7f}, true, 0, false, 0, 0, 0},
    {"den equal to the default tolerance", {0, 0, 1}, -2, {0, 0, 0}, {1, 0, 1.1920929e-7f}, true, 0, true,
     0x4B800000u, 0x00000000u, 0x40000000u},
    {"den equal to minus the default tolerance", {0, 0, 1}, -2, {0, 0, 0}, {1, 0, -1.1920929e-7f}, true, 0, true,
     0xCB800000u, 0x00000000u, 0x40000000u},
    {"den below a tolerance of 0.5", {0, 0, 1}, -2, {0, 0, 0}, {0, 0, 0.4f}, false, 0.5f, false, 0, 0, 0},
    {"den equal to a tolerance of 0.5", {0, 0, 1}, -2, {0, 0, 0}, {0, 0, 0.5f}, false, 0.5f, true, 0x00000000u,
     0x00000000u, 0x40000000u},
    {"den equal to minus a tolerance of 0.5", {0, 0, 1}, -2, {0, 0, 0}, {0, 0, -0.5f}, false, 0.5f, true,
     0x00000000u, 0x00000000u, 0x40000000u},
    {"tolerance 0 still refuses a zero den", {0, 0, 1}, -2, {0, 0, 0}, {1, 0, 0}, false, 0.0f, false, 0, 0, 0},
    {"tolerance -1 still refuses a zero den", {0, 0, 1}, -2, {0, 0, 0}, {1, 0, 0}, false, -1.0f, false, 0, 0, 0},
    {"tolerance -1 with a tiny den", {0, 0, 1}, -2, {0, 0, 0}, {1, 0, 1e-9f}, false, -1.0f, true, 0x4EEE6B28u,
     0x00000000u, 0x40000000u},
    {"two equal points", {0, 0, 1}, -2, {3, 4, 5}, {3, 4, 5}, true, 0, false, 0, 0, 0},
    {"normal of length 2, d = -2", {0, 0, 2}, -2, {0, 0, 0}, {0, 0, 1}, true, 0, true, 0x00000000u, 0x00000000u,
     0x40000000u},
    {"normal of length 2, d = -4", {0, 0, 2}, -4, {0, 0, 0}, {0, 0, 1}, true, 0, true, 0x00000000u, 0x00000000u,
     0x40800000u},
    // Every step rounds: a square root, a reciprocal, two dot products.
    {"oblique normal, oblique line", {1, 2, 3}, 0.5f, {0.1f, 0.2f, 0.3f}, {-1.5f, 2.25f, 7}, true, 0, true,
     0x3EA9C2A3u, 0xBDC60582u, 0xBF2B6F85u},
};
// clang-format on

TEST(GeometryBitsOnTarget, PlaneLineIntersectionAtTheToleranceBoundaries)
{
    for (const PlaneCase& c : s_planeCases)
    {
        const CHmiPlane plane(c.normal, c.distance);
        const float unwritten = unwrittenFloat();
        glm::vec3 r(unwritten, unwritten, unwritten);
        // The three-argument call leaves the tolerance to the library, so the boundary rows would
        // notice a changed default.
        const bool meets = c.defaultTolerance
                               ? plane.IsIntersectingLine(r, c.first, c.second)
                               : plane.IsIntersectingLine(r, c.first, c.second, c.tolerance);
        // Stops the test on a mismatch, because the checks below depend on which way the call
        // went.
        ASSERT_EQ(meets, c.meets) << c.what;
        if (!meets)
        {
            // A line that misses must leave all three components of the result untouched.
            EXPECT_EQ(bitsOf(r.x), s_unwritten) << c.what;
            EXPECT_EQ(bitsOf(r.y), s_unwritten) << c.what;
            EXPECT_EQ(bitsOf(r.z), s_unwritten) << c.what;
            continue;
        }
        EXPECT_EQ(bitsOf(r.x), c.x) << c.what << ": x = " << r.x;
        EXPECT_EQ(bitsOf(r.y), c.y) << c.what << ": y = " << r.y;
        EXPECT_EQ(bitsOf(r.z), c.z) << c.what << ": z = " << r.z;
    }
}

// The distance is where the ray enters the box, in multiples of the direction vector. From x = -1
// with direction {2, 0, 0} it is 0.5 (0x3F000000). It is negative when the entry lies behind the
// origin: from x = 0.5 inside the box it is -0.5 (0xBF000000).
struct RayCase
{
    const char* what;
    glm::vec3 origin;
    glm::vec3 direction;
    bool hits;
    // Bits of the expected distance, read only when hits is true. A zero direction from inside the
    // box gives minus infinity (0xFF800000), as no axis limits the entry.
    std::uint32_t distance;
};

// clang-format off
const RayCase s_rayCases[] = {
    {"origin inside", {0.5f, 0.5f, 0.5f}, {1, 0, 0}, true, 0xBF000000u},
    {"box behind the origin", {2, 0.5f, 0.5f}, {1, 0, 0}, false, 0},
    {"direction of length 2", {-1, 0.5f, 0.5f}, {2, 0, 0}, true, 0x3F000000u},
    {"exit at t = 0", {1, 0.5f, 0.5f}, {1, 0, 0}, true, 0xBF800000u},
    {"touching an edge", {-1, 0, 0.5f}, {1, 1, 0}, true, 0x3F800000u},
    {"parallel to the y faces, outside them", {-1, 1.5f, 0.5f}, {1, 0, 0}, false, 0},
    {"on a face, parallel to it", {0.5f, 1, 0.5f}, {1, 0, 0}, true, 0xBF000000u},
    {"zero direction, origin inside", {0.5f, 0.5f, 0.5f}, {0, 0, 0}, true, 0xFF800000u},
    {"zero direction, origin outside", {2, 0.5f, 0.5f}, {0, 0, 0}, false, 0},
    {"a tiny component is divided by", {0.5f, 0.5f, -1}, {0, 0, 1e-30f}, true, 0x7149F2CAu},
    {"oblique, entry on the x faces", {-3, 0.25f, 0.75f}, {3, 0.1f, -0.2f}, true, 0x3F800000u},
    {"oblique, entry rounded", {0.3f, -2, 0.7f}, {0.01f, 0.7f, 0.001f}, true, 0x4036DB6Eu},
};
// clang-format on

TEST(GeometryBitsOnTarget, RayDistancesOfTheUnitBox)
{
    const CHmiAxisAlignedBoundingBox box(glm::vec3(0, 0, 0), glm::vec3(1, 1, 1));
    for (const RayCase& c : s_rayCases)
    {
        // Refilled for each case, so a value left by an earlier hit cannot pass for an untouched
        // output.
        float distance = unwrittenFloat();
        ASSERT_EQ(box.intersectsWithRay(c.origin, c.direction, &distance), c.hits) << c.what;
        // On a hit the entry distance must match bit for bit; on a miss the fill pattern must
        // still be there.
        EXPECT_EQ(bitsOf(distance), c.hits ? c.distance : s_unwritten)
            << c.what << ": " << distance;
        // The distance pointer is optional: with null the call must give the same answer and write
        // nothing.
        EXPECT_EQ(box.intersectsWithRay(c.origin, c.direction, nullptr), c.hits)
            << c.what << ", no pointer";
    }
}

} // namespace
