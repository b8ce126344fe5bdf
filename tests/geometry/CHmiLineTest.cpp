/*
 * Checks that a line keeps its two points bit for awkward bit, in order, through construction,
 * copying and assignment, and fixes at compile time how lines, boxes and planes may be copied.
 */
#include "ravelin/CHmiLine.h"
#include "ravelin/CHmiAxisAlignedBoundingBox.h"
#include "ravelin/CHmiPlane.h"

#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace geometry_test;

// Lines and boxes may be copied as plain memory (memcpy, arrays moved
// whole); a plane's copy operations are its own. No copy throws.
static_assert(std::is_trivially_copyable_v<CHmiLine>, "CHmiLine must stay trivially copyable");
static_assert(std::is_trivially_copyable_v<CHmiAxisAlignedBoundingBox>,
              "CHmiAxisAlignedBoundingBox must stay trivially copyable");
// A plane is held to less than the other two types: its copies may not throw, but copying it as
// raw memory is not promised.
static_assert(std::is_nothrow_copy_constructible_v<CHmiPlane> &&
                  std::is_nothrow_copy_assignable_v<CHmiPlane>,
              "copying a plane cannot throw");

TEST(CHmiLine, DefaultLineHoldsTheOriginTwice)
{
    const CHmiLine line;
    EXPECT_TRUE(sameVec3(line.getFirstPoint(), glm::vec3(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(sameVec3(line.getSecondPoint(), glm::vec3(0.0f, 0.0f, 0.0f)));
}

TEST(CHmiLine, KeepsThePointsInTheirOrderAndUnchanged)
{
    const glm::vec3 a(1.0f, -0.0f, kNaN);
    const glm::vec3 b(-kInf, 2.5f, 3.0f);
    const CHmiLine line(a, b);
    EXPECT_TRUE(sameVec3(line.getFirstPoint(), a));
    EXPECT_TRUE(sameVec3(line.getSecondPoint(), b));

    // Starts from the default line, whose points are both the origin, so the assignment has to
    // replace both to pass.
    CHmiLine assigned;
    assigned = line;
    CHmiLine copy(line);
    for (const CHmiLine* other : {&assigned, &copy})
    {
        EXPECT_TRUE(sameVec3(other->getFirstPoint(), a));
        EXPECT_TRUE(sameVec3(other->getSecondPoint(), b));
    }
}
