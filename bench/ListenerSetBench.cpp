// Listener set family: insert all then destroy, insert of held elements,
// erase all, iterate; n distinct pointers from a shuffled pool of heap
// objects. Every benchmark sets the counter "per_iter" to the number of
// elements one iteration handles, so the report can give a cost per element.
#include "ListenerSetPeers.h"

#include <absl/container/flat_hash_set.h>
#include <benchmark/benchmark.h>
#include <boost/unordered/unordered_flat_set.hpp>
#include <llvm/ADT/SmallPtrSet.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace
{

using benchpeers::CLimitArray;
using benchpeers::CRavelinSet;
using benchpeers::CVectorSet;
using benchpeers::Element;
using benchpeers::SetOps;
using benchsupport::CObserverPool;

// 4 and 5 straddle the inline capacity of 4 given to CRavelinSet and llvm::SmallPtrSet. 1024 is
// also the length of CLimitArray::s_items, so a larger size here would write past that shared
// array.
const int kSizes[] = {1, 2, 4, 5, 8, 16, 32, 64, 65, 128, 1024};

// The set is a local of the loop body, so each iteration times its construction, n inserts and its
// destruction, including any memory the container takes and returns.
template <class Set>
void insertAllThenDestroy(benchmark::State& state)
{
    const auto elements = CObserverPool::instance().take(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        Set set;
        for (Element element : elements)
            SetOps<Set>::insert(set, element);
        // Handing out the address and then clobbering memory makes the compiler assume the
        // contents are read, so it cannot drop the inserts.
        benchmark::DoNotOptimize(&set);
        benchmark::ClobberMemory();
    }
    state.counters["per_iter"] = static_cast<double>(elements.size());
}

// The set is filled once before timing starts. Every timed insert then meets an element already
// present, so a real set stays at n elements however many iterations run.
template <class Set>
void insertHeld(benchmark::State& state)
{
    const auto elements = CObserverPool::instance().take(static_cast<std::size_t>(state.range(0)));
    const auto probes = CObserverPool::instance().takeReordered(elements.size());
    Set set;
    for (Element element : elements)
        SetOps<Set>::insert(set, element);
    for (auto _ : state)
    {
        // CLimitArray appends without looking, so repeated plain inserts would push m_count past
        // its 1024 slots. insertHeld only compares one slot.
        if constexpr (std::is_same_v<Set, CLimitArray>)
        {
            // This walks elements, not probes, because slot i holds the i-th element inserted.
            for (std::size_t i = 0; i < elements.size(); ++i)
                SetOps<Set>::insertHeld(set, elements[i], i);
        }
        else
        {
            for (Element element : probes)
                SetOps<Set>::insert(set, element);
        }
        benchmark::DoNotOptimize(&set);
        benchmark::ClobberMemory();
    }
    state.counters["per_iter"] = static_cast<double>(probes.size());
}

// Erasure needs full sets: a batch of sets is refilled outside the timed
// part (manual time), then emptied in another shuffled order.
template <class Set>
void eraseAll(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const auto elements = CObserverPool::instance().take(n);
    const auto order = CObserverPool::instance().takeReordered(n);
    // Small sets are grouped so that the timed stretch is long compared with reading the clock: n
    // = 5 gives 819 sets and 4095 erasures, n = 1024 gives 4 sets. The max keeps one set if n ever
    // exceeds 4096.
    const std::size_t batch = std::max<std::size_t>(1, 4096 / n);
    // The sets outlive the iterations. Each pass leaves them empty for the next refill, which
    // relies on order holding the same elements as elements.
    std::unique_ptr<Set[]> sets(new Set[batch]);
    for (auto _ : state)
    {
        for (std::size_t b = 0; b < batch; ++b)
            for (Element element : elements)
                SetOps<Set>::insert(sets[b], element);
        // Forces the refill's writes to be finished before the clock is read, so they do not drift
        // into the timed part.
        benchmark::ClobberMemory();
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t b = 0; b < batch; ++b)
        {
            for (Element element : order)
                SetOps<Set>::erase(sets[b], element);
            benchmark::DoNotOptimize(&sets[b]);
        }
        benchmark::ClobberMemory();
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    state.counters["per_iter"] = static_cast<double>(n * batch);
}

template <class Set>
void iterate(benchmark::State& state)
{
    const auto elements = CObserverPool::instance().take(static_cast<std::size_t>(state.range(0)));
    Set set;
    for (Element element : elements)
        SetOps<Set>::insert(set, element);
    for (auto _ : state)
    {
        // Summing the addresses gives the visit a result that depends on every element, so the
        // loop cannot be removed. Unsigned wrap-around does no harm.
        std::uintptr_t sum = 0;
        SetOps<Set>::forEach(
            set, [&sum](Element element) { sum += reinterpret_cast<std::uintptr_t>(element); });
        benchmark::DoNotOptimize(sum);
    }
    state.counters["per_iter"] = static_cast<double>(elements.size());
}

template <class Set>
void registerVariant(const std::string& variant)
{
    struct Op
    {
        const char* name;
        void (*function)(benchmark::State&);
        // Must be true exactly for functions that report through SetIterationTime, here eraseAll;
        // otherwise the refill would count as well.
        bool manualTime;
    };
    // clang-format off
    const Op ops[] = {
        {"insert", &insertAllThenDestroy<Set>, false},
        {"insert_held", &insertHeld<Set>, false},
        {"erase", &eraseAll<Set>, true},
        {"iterate", &iterate<Set>, false},
    };
    // clang-format on
    for (const Op& op : ops)
    {
        auto* bench = benchmark::RegisterBenchmark(
            ("listener/" + std::string(op.name) + "/" + variant).c_str(), op.function);
        for (int n : kSizes)
            bench->Arg(n);
        if (op.manualTime)
            bench->UseManualTime();
    }
}

// Initializing this constant performs the registration during static initialization, so no call
// from main is needed.
const bool s_registered = [] {
    registerVariant<CRavelinSet>("ravelin");
    registerVariant<llvm::SmallPtrSet<Element, 4>>("llvm::SmallPtrSet");
    registerVariant<std::unordered_set<Element>>("std::unordered_set");
    registerVariant<absl::flat_hash_set<Element>>("absl::flat_hash_set");
    registerVariant<boost::unordered_flat_set<Element>>("boost::unordered_flat_set");
    registerVariant<CVectorSet>("std::vector");
    registerVariant<CLimitArray>("limit:unsearched array");
    return true;
}();

} // namespace
