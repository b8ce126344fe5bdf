// The geometry headers as a consumer compiles them, with warnings of its own
// turned into errors (tests/geometry/CMakeLists.txt). Compiled, never run.
//
// As it stands, copying every value type draws no warning, also under
// -Wdeprecated-copy-dtor. With DISCARDED defined to a query, the query's
// result is dropped, which must draw the nodiscard warning.
#include "ravelin/CHmiAxisAlignedBoundingBox.h"
#include "ravelin/CHmiLine.h"
#include "ravelin/CHmiPlane.h"

#include <glm/vec4.hpp>

struct SConsumerScene
{
    CHmiLine line;
    CHmiPlane plane;
    CHmiAxisAlignedBoundingBox box;
};

SConsumerScene copyScene(const SConsumerScene& scene)
{
    SConsumerScene copy(scene);
    copy = scene;
    CHmiLine line = scene.line;
    line = copy.line;
    copy.line = line;
    return copy;
}

#ifdef DISCARDED
void discardQuery(const SConsumerScene& scene, glm::vec3& point)
{
    const CHmiLine& line = scene.line;
    const CHmiPlane& plane = scene.plane;
    const CHmiAxisAlignedBoundingBox& box = scene.box;
    DISCARDED;
    (void)line;
    (void)plane;
    (void)box;
    (void)point;
}
#endif
