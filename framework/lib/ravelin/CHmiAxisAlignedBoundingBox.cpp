#include "ravelin/CHmiAxisAlignedBoundingBox.h"

#include <limits>

namespace
{

const float s_infinity = std::numeric_limits<float>::infinity();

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

        const float t1 = (lo - o) / d;
        const float t2 = (hi - o) / d;
        const float tMax = (t1 < t2) ? t2 : t1;
        const float tMin = (t2 < t1) ? t2 : t1;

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
