// The "limit" lines of the benchmarks: the least work each job could cost,
// written without the rules the library must keep. Defined in their own
// source and called through plain, non-inlined calls, as the library's
// out-of-line operations are, so both pay the same call.
#ifndef RAVELIN_BENCH_BENCHLIMITS_H
#define RAVELIN_BENCH_BENCHLIMITS_H

#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

class IGfxDataObserver;

namespace benchlimits
{

// One call of onDataChanged() on each pointer of the vector, in order.
void notifyAll(const std::vector<IGfxDataObserver*>& observers);

// The registry's name hash (hash_combine of signed bytes from seed 0).
std::uint32_t hashName(const char* name);

// The hash of each static name of the type whose prefix is `prefix`, read
// through the type's generated entry list and summed: the hashing a
// registry's construction cannot avoid, and nothing else.
std::uint32_t hashTypeNames(const char* prefix);

// Slab test with the same six divisions the box must make to report the
// exact entry distance; no parallel-axis or inverted-box cases. No branch on
// the answer: the distance is stored with a select, rewriting it with its own
// value on a miss (which the box may not do).
bool raySlab(const glm::vec3& minimum, const glm::vec3& maximum, const glm::vec3& origin,
             const glm::vec3& direction, float* distance);

// The same test storing the distance behind a branch on the answer, which
// mispredicts on a set of rays that hit at random. Both are rows; the report
// compares with the faster.
bool raySlabBranchingStore(const glm::vec3& minimum, const glm::vec3& maximum,
                           const glm::vec3& origin, const glm::vec3& direction, float* distance);

// Branchless per-axis min/max of a point into two corners.
void addPoint(glm::vec3& minimum, glm::vec3& maximum, const glm::vec3& point);

// Plane (normal of any length, d) against the line through p0 and p1: one
// square root, two divisions, one tolerance test.
bool planeLine(glm::vec3& result, const glm::vec3& normal, float d, const glm::vec3& p0,
               const glm::vec3& p1, float tolerance);

} // namespace benchlimits

#endif
