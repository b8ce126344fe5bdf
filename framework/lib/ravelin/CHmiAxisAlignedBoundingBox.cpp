#include "ravelin/CHmiAxisAlignedBoundingBox.h"

#include <cstdint>
#include <limits>

namespace
{

const float s_infinity = std::numeric_limits<float>::infinity();

// One axis of the ray test: the entry and exit values of the slab, and
// whether the ray runs parallel to it and, if so, outside it.
struct SRaySlab
{
    float tMin;
    float tMax;
    bool parallel;
    bool outside;
};

inline SRaySlab raySlab(float o, float d, float lo, float hi)
{
    SRaySlab slab;
    // Only a component that compares equal to zero makes the ray parallel;
    // the divisor is then replaced, so that nothing is divided by zero, and
    // the quotients go unused.
    slab.parallel = (d == 0.0f);
    slab.outside = (o < lo) | (o > hi);
    const float divisor = slab.parallel ? 1.0f : d;
    const float t1 = (lo - o) / divisor;
    const float t2 = (hi - o) / divisor;
    slab.tMax = (t1 < t2) ? t2 : t1;
    slab.tMin = (t2 < t1) ? t2 : t1;
    return slab;
}

// The y or z axis: narrows the interval unless the ray is parallel to it.
inline void narrowRaySlab(const SRaySlab& slab, bool& hit, float& tNear, float& tFar)
{
    const float newFar = (slab.tMax < tFar) ? slab.tMax : tFar;
    const float newNear = (tNear < slab.tMin) ? slab.tMin : tNear;
    const bool slabHit = !(newFar < 0.0f) & !(newNear > newFar);
    hit &= slab.parallel ? !slab.outside : slabHit;
    tFar = slab.parallel ? tFar : newFar;
    tNear = slab.parallel ? tNear : newNear;
}

} // namespace

CHmiAxisAlignedBoundingBox::CHmiAxisAlignedBoundingBox()
    : m_minimum(s_infinity, s_infinity, s_infinity),
      m_maximum(-s_infinity, -s_infinity, -s_infinity)
{
}

CHmiAxisAlignedBoundingBox::CHmiAxisAlignedBoundingBox(const glm::vec3& first,
                                                       const glm::vec3& second)
    : CHmiAxisAlignedBoundingBox()
{
    addPoint(first);
    addPoint(second);
}

glm::vec3 CHmiAxisAlignedBoundingBox::getSize() const
{
    return glm::vec3(m_maximum.x - m_minimum.x, m_maximum.y - m_minimum.y,
                     m_maximum.z - m_minimum.z);
}

glm::vec3 CHmiAxisAlignedBoundingBox::getCenter() const
{
    const glm::vec3 size = getSize();
    return glm::vec3(m_minimum.x + 0.5f * size.x, m_minimum.y + 0.5f * size.y,
                     m_minimum.z + 0.5f * size.z);
}

bool CHmiAxisAlignedBoundingBox::isValid() const
{
    const glm::vec3 size = getSize();
    return size.x >= 0.0f && size.y >= 0.0f && size.z >= 0.0f;
}

void CHmiAxisAlignedBoundingBox::reset()
{
    m_minimum = glm::vec3(s_infinity, s_infinity, s_infinity);
    m_maximum = glm::vec3(-s_infinity, -s_infinity, -s_infinity);
}

void CHmiAxisAlignedBoundingBox::addPoint(const glm::vec3& point)
{
    for (glm::vec3::length_type axis = 0; axis < 3; ++axis)
    {
        if (point[axis] < m_minimum[axis])
        {
            m_minimum[axis] = point[axis];
        }
        if (m_maximum[axis] < point[axis])
        {
            m_maximum[axis] = point[axis];
        }
    }
}

CHmiAxisAlignedBoundingBox& CHmiAxisAlignedBoundingBox::operator+=(const glm::vec3& point)
{
    addPoint(point);
    return *this;
}

CHmiAxisAlignedBoundingBox&
CHmiAxisAlignedBoundingBox::operator+=(const CHmiAxisAlignedBoundingBox& other)
{
    if (other.holdsNoPoint())
    {
        return *this;
    }
    // When `other` is this box its maximum is read after its minimum has been
    // added; for a box that holds a point that changes nothing.
    addPoint(other.getMinimum());
    addPoint(other.getMaximum());
    return *this;
}

bool CHmiAxisAlignedBoundingBox::operator==(const CHmiAxisAlignedBoundingBox& other) const
{
    return m_minimum.x == other.m_minimum.x && m_minimum.y == other.m_minimum.y &&
           m_minimum.z == other.m_minimum.z && m_maximum.x == other.m_maximum.x &&
           m_maximum.y == other.m_maximum.y && m_maximum.z == other.m_maximum.z;
}

bool CHmiAxisAlignedBoundingBox::operator!=(const CHmiAxisAlignedBoundingBox& other) const
{
    return !(*this == other);
}

bool CHmiAxisAlignedBoundingBox::holdsNoPoint() const
{
    return m_minimum.x > m_maximum.x || m_minimum.y > m_maximum.y || m_minimum.z > m_maximum.z;
}

bool CHmiAxisAlignedBoundingBox::intersectsWithRay(const glm::vec3& origin,
                                                   const glm::vec3& direction,
                                                   float* distance) const
{
    if (holdsNoPoint())
    {
        return false;
    }

    // All three slabs are computed before anything is decided, and each
    // decision is a select, not a branch: on rays that hit or miss at random
    // a branch per test mispredicts. The answer is that of the axis-by-axis
    // walk, bit for bit: a rejection on one axis makes the whole answer false
    // whatever the later axes compute, and every kept value comes from the
    // same divisions and comparisons, in the same order.
    const SRaySlab x = raySlab(origin.x, direction.x, m_minimum.x, m_maximum.x);
    const SRaySlab y = raySlab(origin.y, direction.y, m_minimum.y, m_maximum.y);
    const SRaySlab z = raySlab(origin.z, direction.z, m_minimum.z, m_maximum.z);

    // The x axis sets the interval; a parallel x axis leaves it unbounded.
    bool hit = x.parallel ? !x.outside : !(x.tMax < 0.0f);
    float tFar = x.parallel ? s_infinity : x.tMax;
    float tNear = x.parallel ? -s_infinity : x.tMin;
    narrowRaySlab(y, hit, tNear, tFar);
    narrowRaySlab(z, hit, tNear, tFar);

    // NOTE: the entry distance is stored through a pointer chosen with a
    // mask, into a local when the ray misses or no pointer was given, so that
    // the store needs no branch either (a plain conditional is turned back
    // into one); the caller's float is written only on a hit.
    float unused = 0.0f;
    const std::uintptr_t local = reinterpret_cast<std::uintptr_t>(&unused);
    const std::uintptr_t given = reinterpret_cast<std::uintptr_t>(distance);
    const std::uintptr_t take = 0u - static_cast<std::uintptr_t>(hit & (distance != nullptr));
    *reinterpret_cast<float*>(local ^ ((local ^ given) & take)) = tNear;
    return hit;
}
