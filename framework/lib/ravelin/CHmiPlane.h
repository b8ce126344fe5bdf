// A plane in single precision, held as a normal of any length and the constant
// term d of dot(normal, x) + d = 0. A plain value without resources. The
// normal is stored as given and never normalised; nothing is validated, and
// no operation throws.
//
// NOTE: the two operations read the plane differently when the normal is not
// of unit length. GetDotProduct uses the normal as stored; IsIntersectingLine
// scales the normal to unit length and keeps d, so it intersects with the
// plane dot(normal / |normal|, x) + d = 0. For normal (0, 0, 2) and d = -2,
// GetDotProduct is zero at z = 1 but the line meets the plane at z = 2.
//
// Comparisons are the plain IEEE ones: false with NaN, +0 == -0.
#ifndef RAVELIN_CHMIPLANE_H
#define RAVELIN_CHMIPLANE_H

#include "ravelin/RavelinExport.h"
#include "ravelin/RavelinGlmLayout.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class RAVELIN_API CHmiPlane
{
public:
    // Normal (0, 0, 0) and d = 0: no plane at all until one is assigned.
    CHmiPlane() noexcept;

    // Keeps the normal and d unchanged.
    CHmiPlane(const glm::vec3& normal, float distance) noexcept;

    CHmiPlane(const CHmiPlane& other) noexcept;

    // Copies the four values; assigning a plane to itself changes nothing.
    CHmiPlane& operator=(const CHmiPlane& other) noexcept;

    ~CHmiPlane();

    [[nodiscard]] const glm::vec3& getNormal() const noexcept { return m_normal; }
    [[nodiscard]] float getDistance() const noexcept { return m_distance; }

    // normal.x * v.x + normal.y * v.y + normal.z * v.z + d * v.w, summed in
    // that order. With v = (p, 1) this is the plane equation at p (the signed
    // distance when the normal has unit length); with v = (direction, 0) the
    // normal's dot product with the direction.
    [[nodiscard]] float GetDotProduct(const glm::vec4& v) const noexcept;

    // Exact comparison of d and the three normal components. There is no !=.
    [[nodiscard]] bool operator==(const CHmiPlane& other) const noexcept;

    // Intersects the plane with the infinite line through `first` and
    // `second`; the point found may lie beyond either of them. One square root
    // and two divisions:
    //   u   = normal * (1 / sqrt(normal . normal))
    //   dir = second - first
    //   den = u . dir
    //   t   = (u . first + d) / den
    //   result = first - t * dir
    // every dot product summed x + y + z in that order.
    //
    // Returns false, leaving `result` unwritten, when the line counts as
    // parallel: when -tolerance < den < tolerance, and also when den compares
    // equal to zero, so a zero, negative or NaN tolerance still refuses an
    // exact zero. Both bounds are strict (den == tolerance intersects). The
    // tolerance is absolute and den grows with the distance between the two
    // points, so a short pair can count as parallel where a longer pair in the
    // same direction does not. A NaN den passes both tests.
    //
    // NOTE: a normal whose squared length compares equal to zero (the zero
    // normal of a default-constructed plane, or one so small that its square
    // underflows) has no direction; the scaled normal would be NaN and so
    // would the point. Such a plane meets no line: false, `result` unwritten.
    [[nodiscard]] bool IsIntersectingLine(glm::vec3& result, const glm::vec3& first,
                                          const glm::vec3& second, float tolerance) const noexcept;

    // The same with the tolerance FLT_EPSILON (2^-23).
    [[nodiscard]] bool IsIntersectingLine(glm::vec3& result, const glm::vec3& first,
                                          const glm::vec3& second) const noexcept;

private:
    glm::vec3 m_normal;
    float m_distance;
};

static_assert(sizeof(CHmiPlane) == 16,
              "ravelin is built with a 16-byte CHmiPlane: do not define "
              "GLM_FORCE_DEFAULT_ALIGNED_GENTYPES (or GLM_FORCE_ALIGNED) where ravelin's "
              "headers are included");

#endif
