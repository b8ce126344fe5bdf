/*
 * Constructs a line by copying its two points, with no check for equal ones.
 */
#include "ravelin/CHmiLine.h"

CHmiLine::CHmiLine() noexcept : m_firstPoint(0.0f, 0.0f, 0.0f), m_secondPoint(0.0f, 0.0f, 0.0f) {}

CHmiLine::CHmiLine(const glm::vec3& first, const glm::vec3& second) noexcept
    : m_firstPoint(first), m_secondPoint(second)
{
}
