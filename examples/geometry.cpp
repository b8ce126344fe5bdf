// Geometry: a bounding box grown from points and hit by a ray, and a plane
// met by a line. Plain single-precision values; nothing is allocated.
#include "ravelin/CHmiAxisAlignedBoundingBox.h"
#include "ravelin/CHmiLine.h"
#include "ravelin/CHmiPlane.h"

#include <glm/vec3.hpp>

#include <cstdio>

int main()
{
    // The empty box is the neutral start: the first point becomes both corners.
    CHmiAxisAlignedBoundingBox box;
    box += glm::vec3(0.0f, 0.0f, 0.0f);
    box += glm::vec3(4.0f, 2.0f, 1.0f);
    const glm::vec3 size = box.getSize();
    std::printf("box size %g x %g x %g, valid: %d\n", size.x, size.y, size.z, box.isValid());

    // A ray from in front of the box along +z enters it where t = 5. The
    // direction need not be of unit length; the distance is a value of t.
    float distance = 0.0f;
    const bool hit =
        box.intersectsWithRay(glm::vec3(1.0f, 1.0f, -5.0f), glm::vec3(0.0f, 0.0f, 1.0f), &distance);
    std::printf("ray hits the box: %d, at t = %g\n", hit, distance);

    // The floor plane z = 0: normal (0, 0, 1), d = 0 in dot(normal, x) + d = 0.
    const CHmiPlane floor(glm::vec3(0.0f, 0.0f, 1.0f), 0.0f);
    const CHmiLine line(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(1.0f, 2.0f, 1.0f));
    glm::vec3 point;
    // The line is infinite: the point found lies beyond its second point.
    const bool meets = floor.IsIntersectingLine(point, line.getFirstPoint(), line.getSecondPoint());
    std::printf("line meets the floor: %d, at (%g, %g, %g)\n", meets, point.x, point.y, point.z);

    // A line parallel to the plane meets nothing, and `point` is left as it was.
    const bool parallel =
        floor.IsIntersectingLine(point, glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(5.0f, 0.0f, 1.0f));
    std::printf("parallel line meets the floor: %d\n", parallel);

    const bool asDocumented =
        hit && distance == 5.0f && meets && point == glm::vec3(1.0f, 2.0f, 0.0f) && !parallel;
    return asDocumented ? 0 : 1;
}
