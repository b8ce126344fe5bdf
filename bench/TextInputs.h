// The values of the text benchmarks and the hand-written stream peers,
// shared by the timed benchmarks (TextBench.cpp) and the instruction-count
// driver (icount/): the same components, the same characters.
#ifndef RAVELIN_BENCH_TEXTINPUTS_H
#define RAVELIN_BENCH_TEXTINPUTS_H

#include "BenchSupport.h"

#include "ravelin/CHmiAxisAlignedBoundingBox.h"

#include "CHmiColor.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

namespace benchtext
{

// A value's components, flat, in the order the bracketed form writes them.
struct SValue
{
    const char* name;
    int components;
    int groups; // inner tokens (0: the value is one vector token)
};

inline const SValue kMat4{"mat4", 16, 4};
inline const SValue kVec3{"vec3", 3, 0};
inline const SValue kBox{"box", 6, 2};

inline std::vector<float> randomComponents(int count)
{
    std::mt19937 rng(benchsupport::kSeed);
    std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
    std::vector<float> components(static_cast<std::size_t>(count));
    for (float& c : components)
        c = value(rng);
    return components;
}

inline glm::mat4 makeMat4()
{
    const auto c = randomComponents(16);
    glm::mat4 m;
    for (int i = 0; i < 16; ++i)
        m[i / 4][i % 4] = c[static_cast<std::size_t>(i)];
    return m;
}

inline glm::vec3 makeVec3()
{
    const auto c = randomComponents(3);
    return glm::vec3(c[0], c[1], c[2]);
}

inline CHmiAxisAlignedBoundingBox makeBox()
{
    const auto c = randomComponents(6);
    CHmiAxisAlignedBoundingBox box;
    box.setMinimum(glm::vec3(c[0], c[1], c[2]));
    box.setMaximum(glm::vec3(c[3], c[4], c[5]));
    return box;
}

// The hand-written stream writer: the same characters, one insertion each.
inline void writeFlat(std::ostream& os, const float* c, const SValue& value)
{
    os << '[';
    const int perGroup = value.groups == 0 ? value.components : value.components / value.groups;
    for (int g = 0; g < (value.groups == 0 ? 1 : value.groups); ++g)
    {
        if (value.groups != 0)
            os << '[';
        for (int i = 0; i < perGroup; ++i)
        {
            if (i != 0)
                os << ' ';
            os << c[g * perGroup + i];
        }
        if (value.groups != 0)
            os << ']';
    }
    os << ']';
}

// What a caller writes on a stream by hand: skip to each '[' of a vector,
// then extract the components.
inline void readFlat(std::istream& is, float* out, const SValue& value)
{
    const int groups = value.groups == 0 ? 1 : value.groups;
    const int perGroup = value.components / groups;
    if (value.groups != 0)
        is.ignore(std::numeric_limits<std::streamsize>::max(), '[');
    for (int g = 0; g < groups; ++g)
    {
        is.ignore(std::numeric_limits<std::streamsize>::max(), '[');
        for (int i = 0; i < perGroup; ++i)
            is >> out[g * perGroup + i];
        is.ignore(std::numeric_limits<std::streamsize>::max(), ']');
    }
    if (value.groups != 0)
        is.ignore(std::numeric_limits<std::streamsize>::max(), ']');
}

// The colour as the one number its text is.
inline std::uint32_t packedColour(const CHmiColor& colour)
{
    return (static_cast<std::uint32_t>(colour.channel(0)) << 24) |
           (static_cast<std::uint32_t>(colour.channel(1)) << 16) |
           (static_cast<std::uint32_t>(colour.channel(2)) << 8) |
           static_cast<std::uint32_t>(colour.channel(3));
}

inline CHmiColor unpackedColour(std::uint32_t packed)
{
    return CHmiColor(static_cast<std::uint8_t>(packed >> 24),
                     static_cast<std::uint8_t>(packed >> 16),
                     static_cast<std::uint8_t>(packed >> 8), static_cast<std::uint8_t>(packed));
}

} // namespace benchtext

#endif
