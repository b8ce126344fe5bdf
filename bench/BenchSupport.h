// Inputs shared by the benchmark families: fixed seeds, so that every variant
// of a family sees the very same data in the very same order.
#ifndef RAVELIN_BENCH_BENCHSUPPORT_H
#define RAVELIN_BENCH_BENCHSUPPORT_H

#include "BenchObservers.h"

#include "IGfxDataObserver.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace benchsupport
{

constexpr std::uint32_t kSeed = 20240517u;

// Makes `value` count as used, so that the compiler computes it, and counts
// every memory write before as visible: Google Benchmark's DoNotOptimize, for
// the code that also builds without that library.
template <class T>
inline void keep(const T& value)
{
    asm volatile("" : : "r,m"(value) : "memory");
}

// `count` distinct heap objects, allocated one by one and handed out in a
// shuffled order, as the listeners of a real observable come from all over
// the heap. Never released (see newCountingObserver()).
class CObserverPool
{
public:
    explicit CObserverPool(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            m_shuffled.push_back(benchobservers::newCountingObserver());
        std::mt19937 rng(kSeed);
        std::shuffle(m_shuffled.begin(), m_shuffled.end(), rng);
    }

    // The first n pointers of the shuffled pool.
    std::vector<IGfxDataObserver*> take(std::size_t n) const
    {
        return std::vector<IGfxDataObserver*>(m_shuffled.begin(),
                                              m_shuffled.begin() + static_cast<std::ptrdiff_t>(n));
    }

    // The same n pointers in another shuffled order (for erasure).
    std::vector<IGfxDataObserver*> takeReordered(std::size_t n) const
    {
        std::vector<IGfxDataObserver*> result = take(n);
        std::mt19937 rng(kSeed + 1);
        std::shuffle(result.begin(), result.end(), rng);
        return result;
    }

    static const CObserverPool& instance()
    {
        static const CObserverPool pool(4096);
        return pool;
    }

private:
    std::vector<IGfxDataObserver*> m_shuffled;
};

} // namespace benchsupport

#endif
