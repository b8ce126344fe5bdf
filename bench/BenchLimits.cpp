/*
 * Gives the benchmarks bare versions of five jobs: notifying observers, hashing names, testing a
 * ray against a box, growing a box and cutting a line with a plane. No function keeps state
 * between calls, so they may run in any order. hashTypeNames sums results of hashName, and both
 * ray tests take their interval from slabInterval and differ only in how they store the distance.
 */
#include "BenchLimits.h"

#include "IGfxDataObserver.h"
#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/GfxIdentifierTypeEntries.h"
#include "ravelin/GfxIdentifiers.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace benchlimits
{

void notifyAll(const std::vector<IGfxDataObserver*>& observers)
{
    for (IGfxDataObserver* observer : observers)
        observer->onDataChanged();
}

std::uint32_t hashName(const char* name)
{
    std::uint32_t h = 0;
    for (const char* p = name; *p != '\0'; ++p)
    {
        // Sign extension matters for bytes above 0x7F: 0xC3 enters the mix as 0xFFFFFFC3, whether
        // or not plain char is signed. An empty name hashes to 0.
        const std::uint32_t v =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
        h ^= v + 0x9E3779B9u + (h << 6) + (h >> 2);
    }
    return h;
}

std::uint32_t hashTypeNames(const char* prefix)
{
    const std::size_t prefixLength = std::strlen(prefix);
    std::uint32_t sum = 0;
    for (unsigned int type = 0; type < eGfxIdTypeCount; ++type)
    {
        if (std::strcmp(prefix, CGfxIdentifierRegistry::s_typePrefixes[type]) != 0)
            continue;
        for (std::uint32_t i = GfxIdentifiers::s_typeEntryStart[type];
             i < GfxIdentifiers::s_typeEntryStart[type + 1]; ++i)
        {
            const char* entry = GfxIdentifiers::s_idNames[GfxIdentifiers::s_typeEntryIndices[i]];
            // Skips the prefix and one character after it. The sum wraps modulo 2^32 and ignores
            // entry order; a prefix that matches no type leaves it 0.
            sum += hashName(entry + prefixLength + 1);
        }
    }
    return sum;
}

namespace
{

// The slab interval of the ray, without any test: the six divisions and the
// min/max of each axis.
inline void slabInterval(const glm::vec3& minimum, const glm::vec3& maximum,
                         const glm::vec3& origin, const glm::vec3& direction, float& nearT,
                         float& farT)
{
    nearT = -INFINITY;
    farT = INFINITY;
    for (int axis = 0; axis < 3; ++axis)
    {
        // With a negative direction t1 belongs to the far plane, so the min and max below must
        // sort the pair: for a slab from -1 to 1, origin 3 and direction -1, t1 is 4 and t2 is 2.
        const float t1 = (minimum[axis] - origin[axis]) / direction[axis];
        const float t2 = (maximum[axis] - origin[axis]) / direction[axis];
        nearT = std::max(nearT, std::min(t1, t2));
        farT = std::min(farT, std::max(t1, t2));
    }
}

} // namespace

bool raySlab(const glm::vec3& minimum, const glm::vec3& maximum, const glm::vec3& origin,
             const glm::vec3& direction, float* distance)
{
    float nearT;
    float farT;
    slabInterval(minimum, maximum, origin, direction, nearT, farT);
    // A negative farT puts the whole box behind the origin. An origin inside the box is a hit with
    // a negative nearT.
    const bool hit = (farT >= 0.0f) & (nearT <= farT);
    // No branch on the answer: on a shuffled half-hit set it mispredicts, and
    // a limit must not. The float is rewritten with its own value on a miss,
    // which the box may not do; a limit may.
    if (distance != nullptr)
    {
        const float kept = *distance;
        *distance = hit ? nearT : kept;
    }
    return hit;
}

bool raySlabBranchingStore(const glm::vec3& minimum, const glm::vec3& maximum,
                           const glm::vec3& origin, const glm::vec3& direction, float* distance)
{
    float nearT;
    float farT;
    slabInterval(minimum, maximum, origin, direction, nearT, farT);
    const bool hit = (farT >= 0.0f) & (nearT <= farT);
    if (hit && distance != nullptr)
        *distance = nearT;
    return hit;
}

void addPoint(glm::vec3& minimum, glm::vec3& maximum, const glm::vec3& point)
{
    minimum = glm::min(minimum, point);
    maximum = glm::max(maximum, point);
}

bool planeLine(glm::vec3& result, const glm::vec3& normal, float d, const glm::vec3& p0,
               const glm::vec3& p1, float tolerance)
{
    const glm::vec3 unit = normal * (1.0f / std::sqrt(glm::dot(normal, normal)));
    const glm::vec3 dir = p1 - p0;
    const float den = glm::dot(unit, dir);
    if (std::fabs(den) < tolerance || den == 0.0f)
        return false;
    // d counts along the unit normal, whatever the length of `normal`. For normal (0,0,2), d = -3
    // and z running from 1 to 5, den is 4 and t is -0.5, so the result has z = 3.
    const float t = (glm::dot(unit, p0) + d) / den;
    result = p0 - t * dir;
    return true;
}

} // namespace benchlimits
