#include "ravelin/CHmiAxisAlignedBoundingBox.h"

#include <limits>

namespace
{

const float s_infinity = std::numeric_limits<float>::infinity();

// The entry and exit values of one slab, for a direction component that is
// not zero. t1 and t2 are the values at the lower and the upper face.
inline void raySlab(float o, float d, float lo, float hi, float& tMin, float& tMax) noexcept
{
    const float t1 = (lo - o) / d;
    const float t2 = (hi - o) / d;
    tMax = (t1 < t2) ? t2 : t1;
    tMin = (t2 < t1) ? t2 : t1;
}

} // namespace

CHmiAxisAlignedBoundingBox::CHmiAxisAlignedBoundingBox() noexcept
    : m_minimum(s_infinity, s_infinity, s_infinity),
      m_maximum(-s_infinity, -s_infinity, -s_infinity)
{
}

CHmiAxisAlignedBoundingBox::CHmiAxisAlignedBoundingBox(const glm::vec3& first,
                                                       const glm::vec3& second) noexcept
    : CHmiAxisAlignedBoundingBox()
{
    addPoint(first);
    addPoint(second);
}

glm::vec3 CHmiAxisAlignedBoundingBox::getSize() const noexcept
{
    return glm::vec3(m_maximum.x - m_minimum.x, m_maximum.y - m_minimum.y,
                     m_maximum.z - m_minimum.z);
}

glm::vec3 CHmiAxisAlignedBoundingBox::getCenter() const noexcept
{
    const glm::vec3 size = getSize();
    return glm::vec3(m_minimum.x + 0.5f * size.x, m_minimum.y + 0.5f * size.y,
                     m_minimum.z + 0.5f * size.z);
}

bool CHmiAxisAlignedBoundingBox::isValid() const noexcept
{
    const glm::vec3 size = getSize();
    return size.x >= 0.0f && size.y >= 0.0f && size.z >= 0.0f;
}

void CHmiAxisAlignedBoundingBox::reset() noexcept
{
    m_minimum = glm::vec3(s_infinity, s_infinity, s_infinity);
    m_maximum = glm::vec3(-s_infinity, -s_infinity, -s_infinity);
}

void CHmiAxisAlignedBoundingBox::addPoint(const glm::vec3& point) noexcept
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

CHmiAxisAlignedBoundingBox& CHmiAxisAlignedBoundingBox::operator+=(const glm::vec3& point) noexcept
{
    addPoint(point);
    return *this;
}

CHmiAxisAlignedBoundingBox&
CHmiAxisAlignedBoundingBox::operator+=(const CHmiAxisAlignedBoundingBox& other) noexcept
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

bool CHmiAxisAlignedBoundingBox::operator==(const CHmiAxisAlignedBoundingBox& other) const noexcept
{
    return m_minimum.x == other.m_minimum.x && m_minimum.y == other.m_minimum.y &&
           m_minimum.z == other.m_minimum.z && m_maximum.x == other.m_maximum.x &&
           m_maximum.y == other.m_maximum.y && m_maximum.z == other.m_maximum.z;
}

bool CHmiAxisAlignedBoundingBox::operator!=(const CHmiAxisAlignedBoundingBox& other) const noexcept
{
    return !(*this == other);
}

bool CHmiAxisAlignedBoundingBox::holdsNoPoint() const noexcept
{
    return m_minimum.x > m_maximum.x || m_minimum.y > m_maximum.y || m_minimum.z > m_maximum.z;
}

bool CHmiAxisAlignedBoundingBox::intersectsWithRay(const glm::vec3& origin,
                                                   const glm::vec3& direction,
                                                   float* distance) const noexcept
{
    // An inverted box, or a ray parallel to a pair of faces, takes the
    // axis-by-axis walk; a ray parallel to none against a box that holds
    // points, the general case, takes the path without branches below. Both
    // give the same answers, bit for bit.
    const bool inverted =
        (m_minimum.x > m_maximum.x) | (m_minimum.y > m_maximum.y) | (m_minimum.z > m_maximum.z);
    const bool parallel = (direction.x == 0.0f) | (direction.y == 0.0f) | (direction.z == 0.0f);
    if (inverted | parallel)
    {
        return intersectsAxisByAxis(origin, direction, distance);
    }

    // All three slabs first, then one decision, made with selects rather than
    // branches: on rays that hit or miss at random a branch per test
    // mispredicts. The interval only narrows (a comparison with NaN keeps the
    // bound it had), so a test that rejects the interval after the x or the y
    // axis rejects it after the z axis too, and testing once at the end
    // rejects the same rays as the walk's test after each axis.
    float tNear;
    float tFar;
    raySlab(origin.x, direction.x, m_minimum.x, m_maximum.x, tNear, tFar);
    float tMin;
    float tMax;
    raySlab(origin.y, direction.y, m_minimum.y, m_maximum.y, tMin, tMax);
    tFar = (tMax < tFar) ? tMax : tFar;
    tNear = (tNear < tMin) ? tMin : tNear;
    raySlab(origin.z, direction.z, m_minimum.z, m_maximum.z, tMin, tMax);
    tFar = (tMax < tFar) ? tMax : tFar;
    tNear = (tNear < tMin) ? tMin : tNear;
    const bool hit = !(tFar < 0.0f) & !(tNear > tFar);

    // NOTE: the store keeps its branch. Storing through a pointer picked by
    // the answer, into a local on a miss, measured up to 1.7x slower: the
    // store's address then waits for the whole computation.
    if (hit && distance != nullptr)
    {
        *distance = tNear;
    }
    return hit;
}

bool CHmiAxisAlignedBoundingBox::intersectsAxisByAxis(const glm::vec3& origin,
                                                      const glm::vec3& direction,
                                                      float* distance) const noexcept
{
    float tNear = -s_infinity;
    float tFar = s_infinity;

    if (holdsNoPoint())
    {
        return false;
    }

    for (glm::vec3::length_type axis = 0; axis < 3; ++axis)
    {
        const float o = origin[axis];
        const float d = direction[axis];
        const float lo = m_minimum[axis];
        const float hi = m_maximum[axis];

        if (d == 0.0f)
        {
            if (o < lo || o > hi)
            {
                return false;
            }
            continue;
        }

        float tMin;
        float tMax;
        raySlab(o, d, lo, hi, tMin, tMax);

        if (axis == 0)
        {
            if (tMax < 0.0f)
            {
                return false;
            }
            tFar = tMax;
            tNear = tMin;
        }
        else
        {
            const float newFar = (tMax < tFar) ? tMax : tFar;
            const float newNear = (tNear < tMin) ? tMin : tNear;
            if (newFar < 0.0f)
            {
                return false;
            }
            if (newNear > newFar)
            {
                return false;
            }
            tFar = newFar;
            tNear = newNear;
        }
    }

    if (distance != nullptr)
    {
        *distance = tNear;
    }
    return true;
}
