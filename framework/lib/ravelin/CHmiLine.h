// A line given by two points in single precision, as the HMI's geometry code
// passes it around. A plain value without resources, trivially copyable:
// copying copies both points (memcpy will do). Nothing is validated; the two
// points may be equal. No operation throws.
#ifndef RAVELIN_CHMILINE_H
#define RAVELIN_CHMILINE_H

#include "ravelin/RavelinExport.h"
#include "ravelin/RavelinGlmLayout.h"

#include <glm/vec3.hpp>

class RAVELIN_API CHmiLine
{
public:
    // Both points (0, 0, 0).
    CHmiLine() noexcept;

    // Keeps `first` as the first point and `second` as the second, unchanged.
    CHmiLine(const glm::vec3& first, const glm::vec3& second) noexcept;

    // Defaulted where they are declared, so that the line stays trivially
    // copyable. The copy operations are declared too: Clang's
    // -Wdeprecated-copy-dtor also warns about implicit ones beside a
    // destructor that is only declared, GCC's only beside one with a body.
    CHmiLine(const CHmiLine& other) noexcept = default;
    CHmiLine& operator=(const CHmiLine& other) noexcept = default;
    ~CHmiLine() = default;

    [[nodiscard]] const glm::vec3& getFirstPoint() const noexcept { return m_firstPoint; }
    [[nodiscard]] const glm::vec3& getSecondPoint() const noexcept { return m_secondPoint; }

private:
    glm::vec3 m_firstPoint;
    glm::vec3 m_secondPoint;
};

static_assert(sizeof(CHmiLine) == 24,
              "ravelin is built with a 24-byte CHmiLine: do not define "
              "GLM_FORCE_DEFAULT_ALIGNED_GENTYPES (or GLM_FORCE_ALIGNED) where ravelin's "
              "headers are included");

#endif
