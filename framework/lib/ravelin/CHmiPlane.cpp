/*
 * Stores a plane, evaluates its equation for a four-component vector and finds where it meets a
 * line. The intersection scales a local copy of the normal on each call, so the stored plane stays
 * as given. The overload without a tolerance forwards to the other, so both refuse parallel lines
 * alike.
 */
#include "ravelin/CHmiPlane.h"

#include <cfloat>
#include <cmath>

CHmiPlane::CHmiPlane() noexcept : m_normal(0.0f, 0.0f, 0.0f), m_distance(0.0f) {}

CHmiPlane::CHmiPlane(const glm::vec3& normal, float distance) noexcept
    : m_normal(normal), m_distance(distance)
{
}

CHmiPlane::CHmiPlane(const CHmiPlane& other) noexcept
    : m_normal(other.m_normal), m_distance(other.m_distance)
{
}

CHmiPlane& CHmiPlane::operator=(const CHmiPlane& other) noexcept
{
    if (&other != this)
    {
        m_normal = other.m_normal;
        m_distance = other.m_distance;
    }
    return *this;
}

CHmiPlane::~CHmiPlane() {}

float CHmiPlane::GetDotProduct(const glm::vec4& v) const noexcept
{
    return m_normal.x * v.x + m_normal.y * v.y + m_normal.z * v.z + m_distance * v.w;
}

// Compares stored values, not geometry: normal (0, 0, 1) with d = -1 differs from (0, 0, 2) with d
// = -2.
bool CHmiPlane::operator==(const CHmiPlane& other) const noexcept
{
    return m_distance == other.m_distance && m_normal.x == other.m_normal.x &&
           m_normal.y == other.m_normal.y && m_normal.z == other.m_normal.z;
}

bool CHmiPlane::IsIntersectingLine(glm::vec3& result, const glm::vec3& first,
                                   const glm::vec3& second, float tolerance) const noexcept
{
    // Written out rather than through glm::normalize and glm::dot: the results
    // are fixed to the bit, so the order of every operation matters.
    const float lengthSquared =
        m_normal.x * m_normal.x + m_normal.y * m_normal.y + m_normal.z * m_normal.z;
    // Catches tiny normals too: for (1e-23, 0, 0) the square rounds to zero.
    if (lengthSquared == 0.0f)
    {
        return false;
    }
    const float inverseLength = 1.0f / std::sqrt(lengthSquared);
    const glm::vec3 unit(m_normal.x * inverseLength, m_normal.y * inverseLength,
                         m_normal.z * inverseLength);

    const glm::vec3 dir(second.x - first.x, second.y - first.y, second.z - first.z);
    const float den = unit.x * dir.x + unit.y * dir.y + unit.z * dir.z;
    if (den < tolerance && den > -tolerance)
    {
        return false;
    }
    if (den == 0.0f)
    {
        return false;
    }

    // With normal (0, 0, 2), d = -2 and a line from z = 5 to z = 1, den is -4 and t is -0.75,
    // which gives z = 2.
    const float t = (unit.x * first.x + unit.y * first.y + unit.z * first.z + m_distance) / den;
    // The point is computed in full before it is assigned, so `result` may be the same object as
    // `first` or `second`.
    result = glm::vec3(first.x - t * dir.x, first.y - t * dir.y, first.z - t * dir.z);
    return true;
}

bool CHmiPlane::IsIntersectingLine(glm::vec3& result, const glm::vec3& first,
                                   const glm::vec3& second) const noexcept
{
    return IsIntersectingLine(result, first, second, FLT_EPSILON);
}
