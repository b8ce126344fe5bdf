// An axis-aligned box in single precision, held as its minimum and maximum
// corners: built by accumulating points, merged, measured, compared and tested
// against rays. A plain value without resources, trivially copyable: copy it
// freely. No operation throws.
//
// Empty state: minimum (+inf, +inf, +inf), maximum (-inf, -inf, -inf). It is
// the neutral start for accumulating points, so the first point added becomes
// both corners. An empty box is not valid; its size is (-inf, -inf, -inf) and
// its centre is NaN on every axis.
//
// Nothing is validated. The corner setters store what they are given, so a
// box may be inverted on some axes or hold infinite or NaN components. Every
// comparison is the plain IEEE one (false with NaN, +0 == -0), so NaN
// propagates by the float rules: a NaN component of an added point changes
// nothing on its axis, a NaN already stored in a corner stays there for good,
// and a NaN never makes the ray test reject. A box inverted on any axis (the
// empty box among them) holds no point: the ray test never meets it and
// merging it changes nothing.
//
// The references returned by getMinimum and getMaximum point at the stored
// corners: they live as long as the box and show every later change.
#ifndef RAVELIN_CHMIAXISALIGNEDBOUNDINGBOX_H
#define RAVELIN_CHMIAXISALIGNEDBOUNDINGBOX_H

#include "ravelin/RavelinExport.h"
#include "ravelin/RavelinGlmLayout.h"

#include <glm/vec3.hpp>

class RAVELIN_API CHmiAxisAlignedBoundingBox
{
public:
    // The empty box.
    CHmiAxisAlignedBoundingBox() noexcept;

    // The smallest box holding both points, whichever order they come in:
    // the empty box, then addPoint(first), then addPoint(second).
    CHmiAxisAlignedBoundingBox(const glm::vec3& first, const glm::vec3& second) noexcept;

    CHmiAxisAlignedBoundingBox(const CHmiAxisAlignedBoundingBox& other) noexcept = default;

    // Copies the minimum corner, then the maximum corner. Self-assignment
    // leaves the box unchanged.
    CHmiAxisAlignedBoundingBox&
    operator=(const CHmiAxisAlignedBoundingBox& other) noexcept = default;

    [[nodiscard]] const glm::vec3& getMinimum() const noexcept { return m_minimum; }
    [[nodiscard]] const glm::vec3& getMaximum() const noexcept { return m_maximum; }

    // Store the corner exactly as given: no test, no reordering.
    void setMinimum(const glm::vec3& minimum) noexcept { m_minimum = minimum; }
    void setMaximum(const glm::vec3& maximum) noexcept { m_maximum = maximum; }

    // Maximum minus minimum, per axis.
    [[nodiscard]] glm::vec3 getSize() const noexcept;

    // Minimum + 0.5 * size, per axis. NOTE: not the mean of the corners, so a
    // size that overflows gives an infinite centre (corners at -FLT_MAX and
    // +FLT_MAX give x = +inf), and the empty box gives NaN.
    [[nodiscard]] glm::vec3 getCenter() const noexcept;

    // True when the size is zero or positive on all three axes: flat and
    // single-point boxes are valid, the empty box and NaN sizes are not.
    [[nodiscard]] bool isValid() const noexcept;

    // Back to the empty state.
    void reset() noexcept;

    // Grows the box to hold the point. Both comparisons are strict, so a tie
    // changes nothing and a NaN component is ignored on its axis.
    void addPoint(const glm::vec3& point) noexcept;

    // The same as addPoint.
    CHmiAxisAlignedBoundingBox& operator+=(const glm::vec3& point) noexcept;

    // Adds the other box's minimum corner as a point, then its maximum corner,
    // each read when it is added. For a valid other box this gives the
    // smallest box holding both; its validity is not otherwise tested, so a
    // NaN corner merges by the rules of addPoint.
    // NOTE: a box inverted on any axis, the empty box among them, holds no
    // point (the same rule the ray test applies) and merging it changes
    // nothing. Added as points, the empty box's infinite corners would turn
    // any box into the box of all space.
    CHmiAxisAlignedBoundingBox& operator+=(const CHmiAxisAlignedBoundingBox& other) noexcept;

    // Exact equality of all six components: a box holding a NaN is not equal
    // to itself, and corners differing only in the sign of a zero are equal.
    [[nodiscard]] bool operator==(const CHmiAxisAlignedBoundingBox& other) const noexcept;

    // Exactly !(*this == other), also when NaN is involved.
    [[nodiscard]] bool operator!=(const CHmiAxisAlignedBoundingBox& other) const noexcept;

    // The slab test of the ray origin + t * direction; the direction need not
    // be normalised and distances are values of t. At most six divisions, no
    // square root.
    //
    // On a hit, stores the entry value of t through `distance` when it is not
    // null. That value is not clamped: it is negative when the entry lies
    // behind the origin (as when the origin is inside the box), and -inf when
    // the direction is (0, 0, 0) and the origin lies in the box. On a miss
    // nothing is stored.
    //
    // A box inverted on any axis (so the empty box too) never meets a ray.
    // Only a direction component that compares equal to zero counts as
    // parallel to its faces; any other value, however small, infinite or NaN,
    // is divided by. Every rejection is strict: an origin on a face with a
    // zero component on that axis, an exit at t = 0 and an entry equal to the
    // exit all count as hits, and a NaN never causes a rejection.
    [[nodiscard]] bool intersectsWithRay(const glm::vec3& origin, const glm::vec3& direction,
                                         float* distance) const noexcept;

private:
    // Inverted on some axis. NaN components never count as inverted.
    bool holdsNoPoint() const noexcept;
    // The ray test axis by axis, with an early answer at each rejection: for
    // inverted boxes and for rays parallel to a pair of faces.
    bool intersectsAxisByAxis(const glm::vec3& origin, const glm::vec3& direction,
                              float* distance) const noexcept;

    glm::vec3 m_minimum;
    glm::vec3 m_maximum;
};

static_assert(sizeof(CHmiAxisAlignedBoundingBox) == 24,
              "ravelin is built with a 24-byte CHmiAxisAlignedBoundingBox: do not define "
              "GLM_FORCE_DEFAULT_ALIGNED_GENTYPES (or GLM_FORCE_ALIGNED) where ravelin's "
              "headers are included");

#endif
