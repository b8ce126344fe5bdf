// Helpers shared by the geometry tests: exact float comparison that tells
// signed zeros and NaN apart, and a random source whose sequence is the same
// with every standard library (std::uniform_real_distribution is not).
#ifndef RAVELIN_TESTS_GEOMETRYTESTSUPPORT_H
#define RAVELIN_TESTS_GEOMETRYTESTSUPPORT_H

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>

namespace geometry_test
{

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kMaxFloat = std::numeric_limits<float>::max();

inline std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Same value, same sign of zero; any NaN matches any NaN.
inline bool sameFloat(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
    {
        return std::isnan(a) && std::isnan(b);
    }
    return a == b && std::signbit(a) == std::signbit(b);
}

inline ::testing::AssertionResult sameVec3(const glm::vec3& actual, const glm::vec3& expected)
{
    if (sameFloat(actual.x, expected.x) && sameFloat(actual.y, expected.y) &&
        sameFloat(actual.z, expected.z))
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << std::hexfloat << "(" << actual.x << ", " << actual.y << ", " << actual.z
           << ") is not (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Uniform floats in [lo, hi) made from 24 random bits, identical everywhere.
class CRandomFloats
{
public:
    explicit CRandomFloats(std::uint32_t seed) : m_engine(seed) {}

    float uniform(float lo, float hi)
    {
        const float unit = static_cast<float>(m_engine() >> 8) * (1.0f / 16777216.0f);
        return lo + (hi - lo) * unit;
    }

    glm::vec3 uniformVec3(float lo, float hi)
    {
        const float x = uniform(lo, hi);
        const float y = uniform(lo, hi);
        const float z = uniform(lo, hi);
        return glm::vec3(x, y, z);
    }

    // True with probability numerator / 256.
    bool chance(std::uint32_t numerator) { return (m_engine() >> 24) < numerator; }

private:
    std::mt19937 m_engine;
};

} // namespace geometry_test

#endif
