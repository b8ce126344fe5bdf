// The inputs of the geometry benchmarks, shared by the timed benchmarks
// (GeometryBench.cpp) and the instruction-count driver (icount/): fixed
// random rays of which exactly half hit the box, points, planes and lines.
#ifndef RAVELIN_BENCH_GEOMETRYINPUTS_H
#define RAVELIN_BENCH_GEOMETRYINPUTS_H

#include "BenchLimits.h"
#include "BenchSupport.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <random>
#include <vector>

namespace benchgeometry
{

inline const glm::vec3 kBoxMin(-1.0f, -0.5f, -2.0f);
inline const glm::vec3 kBoxMax(1.0f, 1.5f, 0.25f);

struct SRay
{
    glm::vec3 origin;
    glm::vec3 direction;
};

// 1024 rays from origins around the box in random directions, exactly half of
// them meeting it, in a shuffled order so that the branch predictor cannot
// learn the pattern.
inline const std::vector<SRay>& rays()
{
    static const std::vector<SRay> result = [] {
        std::mt19937 rng(benchsupport::kSeed);
        std::uniform_real_distribution<float> coordinate(-4.0f, 4.0f);
        std::normal_distribution<float> gaussian;
        std::vector<SRay> hits;
        std::vector<SRay> misses;
        while (hits.size() < 512 || misses.size() < 512)
        {
            SRay ray{{coordinate(rng), coordinate(rng), coordinate(rng)},
                     {gaussian(rng), gaussian(rng), gaussian(rng)}};
            const bool hit =
                benchlimits::raySlab(kBoxMin, kBoxMax, ray.origin, ray.direction, nullptr);
            std::vector<SRay>& bucket = hit ? hits : misses;
            if (bucket.size() < 512)
                bucket.push_back(ray);
        }
        std::vector<SRay> all(hits);
        all.insert(all.end(), misses.begin(), misses.end());
        std::shuffle(all.begin(), all.end(), rng);
        return all;
    }();
    return result;
}

inline const std::vector<glm::vec3>& points()
{
    static const std::vector<glm::vec3> result = [] {
        std::mt19937 rng(benchsupport::kSeed);
        std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
        std::vector<glm::vec3> all(1024);
        for (glm::vec3& p : all)
            p = glm::vec3(coordinate(rng), coordinate(rng), coordinate(rng));
        return all;
    }();
    return result;
}

struct SPlaneCase
{
    glm::vec3 normal; // not of unit length
    float distance;
    glm::vec3 first;
    glm::vec3 second;
};

inline const std::vector<SPlaneCase>& planeCases()
{
    static const std::vector<SPlaneCase> result = [] {
        std::mt19937 rng(benchsupport::kSeed);
        std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
        std::vector<SPlaneCase> all(1024);
        for (SPlaneCase& c : all)
        {
            c.normal = glm::vec3(coordinate(rng), coordinate(rng), coordinate(rng));
            c.distance = coordinate(rng);
            c.first = glm::vec3(coordinate(rng), coordinate(rng), coordinate(rng));
            c.second = glm::vec3(coordinate(rng), coordinate(rng), coordinate(rng));
        }
        return all;
    }();
    return result;
}

} // namespace benchgeometry

#endif
