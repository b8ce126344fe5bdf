// Inputs shared by the benchmark families: fixed seeds, so that every variant
// of a family sees the very same data in the very same order.
#ifndef RAVELIN_BENCH_BENCHSUPPORT_H
#define RAVELIN_BENCH_BENCHSUPPORT_H

#include "IGfxDataObserver.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace benchsupport
{

constexpr std::uint32_t kSeed = 20240517u;

// An observer whose notification does almost nothing: it counts.
class CCountingObserver : public IGfxDataObserver
{
public:
    void onDataChanged() override { ++m_calls; }
    std::uint64_t m_calls = 0;
    char m_padding[48] = {}; // heap objects of a realistic size, not packed
};

// `count` distinct heap objects, allocated one by one and handed out in a
// shuffled order, as the listeners of a real observable come from all over
// the heap.
class CObserverPool
{
public:
    explicit CObserverPool(std::size_t count)
    {
        m_owned.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            m_owned.push_back(std::make_unique<CCountingObserver>());
        for (auto& observer : m_owned)
            m_shuffled.push_back(observer.get());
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
    std::vector<std::unique_ptr<CCountingObserver>> m_owned;
    std::vector<IGfxDataObserver*> m_shuffled;
};

} // namespace benchsupport

#endif
