// Geometry family: the box ray test on random rays of which half hit, growing
// a box over many points, and the plane-line intersection. The library's
// operations and the limit lines are out-of-line calls into other sources;
// Eigen is header-only and inlines, as it would in a caller.
#include "BenchLimits.h"
#include "GeometryInputs.h"

#include "ravelin/CHmiAxisAlignedBoundingBox.h"
#include "ravelin/CHmiPlane.h"

#include <Eigen/Geometry>
#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{

using benchgeometry::kBoxMax;
using benchgeometry::kBoxMin;
using benchgeometry::planeCases;
using benchgeometry::points;
using benchgeometry::rays;
using benchgeometry::SPlaneCase;
using benchgeometry::SRay;

Eigen::Vector3f toEigen(const glm::vec3& v)
{
    return Eigen::Vector3f(v.x, v.y, v.z);
}

// One operation per element of `items`, cycling; per_iter says how many.
template <class Items, class Op>
void perItem(benchmark::State& state, const Items& items, Op op)
{
    // One iteration of the state is a whole pass over `items`, so a reported time covers
    // items.size() operations and must be divided by per_iter to get the cost of one. The clobber
    // comes once a pass, not after each operation.
    for (auto _ : state)
    {
        for (const auto& item : items)
            op(item);
        benchmark::ClobberMemory();
    }
    state.counters["per_iter"] = static_cast<double>(items.size());
}

void rayRavelin(benchmark::State& state)
{
    const CHmiAxisAlignedBoundingBox box(kBoxMin, kBoxMax);
    float distance = 0.0f;
    int hits = 0;
    perItem(state, rays(), [&](const SRay& ray) {
        hits += box.intersectsWithRay(ray.origin, ray.direction, &distance);
    });
    benchmark::DoNotOptimize(hits);
    benchmark::DoNotOptimize(distance);
}

void rayEigen(benchmark::State& state)
{
    const Eigen::AlignedBox3f box(toEigen(kBoxMin), toEigen(kBoxMax));
    // Converted before the loop, so that the timed part holds no glm to Eigen copies.
    std::vector<std::pair<Eigen::Vector3f, Eigen::Vector3f>> eigenRays;
    for (const SRay& ray : rays())
        eigenRays.emplace_back(toEigen(ray.origin), toEigen(ray.direction));
    float distance = 0.0f;
    int hits = 0;
    perItem(state, eigenRays, [&](const std::pair<Eigen::Vector3f, Eigen::Vector3f>& ray) {
        const Eigen::Array3f t1 = (box.min() - ray.first).array() / ray.second.array();
        const Eigen::Array3f t2 = (box.max() - ray.first).array() / ray.second.array();
        const float nearT = t1.min(t2).maxCoeff();
        const float farT = t1.max(t2).minCoeff();
        // Here the hit is a real branch that guards both the store and the count, so on a miss
        // `distance` keeps the value of the last hit, as in raySlabBranchingStore().
        if (farT >= 0.0f && nearT <= farT)
        {
            distance = nearT;
            ++hits;
        }
    });
    benchmark::DoNotOptimize(hits);
    benchmark::DoNotOptimize(distance);
}

void rayLimit(benchmark::State& state)
{
    float distance = 0.0f;
    int hits = 0;
    // rays() sorted its rays into hits and misses with this same raySlab() and this same box, so
    // each pass adds exactly 512 to `hits`: three passes give 1536.
    perItem(state, rays(), [&](const SRay& ray) {
        hits += benchlimits::raySlab(kBoxMin, kBoxMax, ray.origin, ray.direction, &distance);
    });
    benchmark::DoNotOptimize(hits);
    benchmark::DoNotOptimize(distance);
}

void rayLimitBranchingStore(benchmark::State& state)
{
    float distance = 0.0f;
    int hits = 0;
    perItem(state, rays(), [&](const SRay& ray) {
        hits += benchlimits::raySlabBranchingStore(kBoxMin, kBoxMax, ray.origin, ray.direction,
                                                   &distance);
    });
    benchmark::DoNotOptimize(hits);
    benchmark::DoNotOptimize(distance);
}

void addPointRavelin(benchmark::State& state)
{
    CHmiAxisAlignedBoundingBox box;
    // The box lives outside the loop and is not reset, so each later pass adds the same points
    // again to a box that has already taken them all.
    perItem(state, points(), [&](const glm::vec3& p) { box.addPoint(p); });
    benchmark::DoNotOptimize(&box);
}

void addPointEigen(benchmark::State& state)
{
    std::vector<Eigen::Vector3f> eigenPoints;
    for (const glm::vec3& p : points())
        eigenPoints.push_back(toEigen(p));
    Eigen::AlignedBox3f box;
    perItem(state, eigenPoints, [&](const Eigen::Vector3f& p) { box.extend(p); });
    benchmark::DoNotOptimize(&box);
}

void addPointLimit(benchmark::State& state)
{
    // Inverted infinities stand for an empty box: the first point replaces both corners, since
    // min(INFINITY, 3) and max(-INFINITY, 3) are both 3. Starting from zero would force the origin
    // into the box.
    glm::vec3 minimum(INFINITY);
    glm::vec3 maximum(-INFINITY);
    perItem(state, points(),
            [&](const glm::vec3& p) { benchlimits::addPoint(minimum, maximum, p); });
    benchmark::DoNotOptimize(&minimum);
    benchmark::DoNotOptimize(&maximum);
}

void planeRavelin(benchmark::State& state)
{
    // The planes are built before the timed loop, so their construction is not measured, whereas
    // planeEigen and planeLimit normalise the normal within each operation.
    std::vector<CHmiPlane> planes;
    for (const SPlaneCase& c : planeCases())
        planes.emplace_back(c.normal, c.distance);
    glm::vec3 result(0.0f);
    int hits = 0;
    std::size_t i = 0;
    perItem(state, planeCases(), [&](const SPlaneCase& c) {
        hits += planes[i].IsIntersectingLine(result, c.first, c.second);
        // Keeps `i` in step with the case that perItem passes in: after index 1023 it returns to
        // 0, just as the next pass starts. This relies on planeCases() holding exactly 1024
        // entries. A different count needs a different wrap, and the mask works only for powers of
        // two.
        i = (i + 1) & 1023u;
    });
    benchmark::DoNotOptimize(hits);
    benchmark::DoNotOptimize(&result);
}

void planeEigen(benchmark::State& state)
{
    Eigen::Vector3f result(0.0f, 0.0f, 0.0f);
    int hits = 0;
    perItem(state, planeCases(), [&](const SPlaneCase& c) {
        // Eigen's hyperplane wants a unit normal; the stored one is not.
        const Eigen::Hyperplane<float, 3> plane(toEigen(c.normal).normalized(), c.distance);
        // Through() normalises the direction, so `den` below is the cosine of the angle between
        // normal and line. In planeLine() it also grows with the distance between the two points,
        // so the same tolerance cuts at a slightly different angle.
        const auto line =
            Eigen::ParametrizedLine<float, 3>::Through(toEigen(c.first), toEigen(c.second));
        const float den = plane.normal().dot(line.direction());
        // Leaves only the lambda: a nearly parallel line is not counted, `result` keeps its
        // earlier value and the pass goes on.
        if (std::fabs(den) < 1.1920929e-7f)
            return;
        result = line.intersectionPoint(plane);
        ++hits;
    });
    benchmark::DoNotOptimize(hits);
    benchmark::DoNotOptimize(&result);
}

void planeLimit(benchmark::State& state)
{
    glm::vec3 result(0.0f);
    int hits = 0;
    perItem(state, planeCases(), [&](const SPlaneCase& c) {
        // Passes the normal as stored, because planeLine() scales it to unit length itself on
        // every call.
        hits +=
            benchlimits::planeLine(result, c.normal, c.distance, c.first, c.second, 1.1920929e-7f);
    });
    benchmark::DoNotOptimize(hits);
    benchmark::DoNotOptimize(&result);
}

// The lambda runs while the program's static objects are initialised, so the benchmarks are
// registered before main() runs them and main() need not know this family. The returned value only
// gives the variable something to hold. Each name reads family/job/variant, which keeps the rows
// of one job together.
const bool s_registered = [] {
    benchmark::RegisterBenchmark("geometry/ray_box/ravelin", &rayRavelin);
    benchmark::RegisterBenchmark("geometry/ray_box/Eigen::AlignedBox3f slab", &rayEigen);
    benchmark::RegisterBenchmark("geometry/ray_box/limit:branchless slab", &rayLimit);
    benchmark::RegisterBenchmark("geometry/ray_box/limit:slab, branch on the store",
                                 &rayLimitBranchingStore);
    benchmark::RegisterBenchmark("geometry/addPoint/ravelin", &addPointRavelin);
    benchmark::RegisterBenchmark("geometry/addPoint/Eigen::AlignedBox3f::extend", &addPointEigen);
    benchmark::RegisterBenchmark("geometry/addPoint/limit:branchless min-max", &addPointLimit);
    benchmark::RegisterBenchmark("geometry/plane_line/ravelin", &planeRavelin);
    benchmark::RegisterBenchmark("geometry/plane_line/Eigen::Hyperplane", &planeEigen);
    benchmark::RegisterBenchmark("geometry/plane_line/limit:one sqrt two divisions", &planeLimit);
    return true;
}();

} // namespace
