#include "ravelin/CHmiLine.h"

#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

using namespace geometry_test;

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

    CHmiLine assigned;
    assigned = line;
    CHmiLine copy(line);
    for (const CHmiLine* other : {&assigned, &copy})
    {
        EXPECT_TRUE(sameVec3(other->getFirstPoint(), a));
        EXPECT_TRUE(sameVec3(other->getSecondPoint(), b));
    }
}
