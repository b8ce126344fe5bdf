// A line given by two points in single precision, as the HMI's geometry code
// passes it around. A plain value without resources: copying copies both
// points. Nothing is validated; the two points may be equal.
#ifndef RAVELIN_CHMILINE_H
#define RAVELIN_CHMILINE_H

#include "ravelin/RavelinExport.h"
#include "ravelin/RavelinGlmLayout.h"

#include <glm/vec3.hpp>

class RAVELIN_API CHmiLine
{
public:
    // Both points (0, 0, 0).
    CHmiLine();

    // Keeps `first` as the first point and `second` as the second, unchanged.
    CHmiLine(const glm::vec3& first, const glm::vec3& second);

    ~CHmiLine();

    const glm::vec3& getFirstPoint() const { return m_firstPoint; }
    const glm::vec3& getSecondPoint() const { return m_secondPoint; }

private:
    glm::vec3 m_firstPoint;
    glm::vec3 m_secondPoint;
};

static_assert(sizeof(CHmiLine) == 24,
              "ravelin is built with a 24-byte CHmiLine: do not define "
              "GLM_FORCE_DEFAULT_ALIGNED_GENTYPES (or GLM_FORCE_ALIGNED) where ravelin's "
              "headers are included");

#endif
