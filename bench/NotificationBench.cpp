// Notification family: one notification pass to n listeners whose
// onDataChanged() only counts, and a frozen burst of ten triggers coalesced
// into one pass. The observers are the same heap objects for every variant;
// their class is hidden in BenchObservers.cpp, so every variant makes the
// same real virtual call per listener, and each checks that it did.
#include "BenchLimits.h"
#include "BenchSupport.h"

#include "ravelin/CGfxDataObservable.h"

#include "HmiPlatformSeam.h"

#include <benchmark/benchmark.h>
#include <boost/signals2/signal.hpp>
#include <sigc++/sigc++.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace
{

using benchsupport::CObserverPool;

const int kSizes[] = {1, 4, 16, 128};

// The notifications each observer has received so far.
std::vector<std::uint64_t> callsBefore(const std::vector<IGfxDataObserver*>& observers)
{
    std::vector<std::uint64_t> calls;
    for (IGfxDataObserver* observer : observers)
        calls.push_back(benchobservers::callsOf(observer));
    return calls;
}

// Fails the benchmark unless every observer got at least one notification
// per iteration since `before`.
void checkNotified(benchmark::State& state, const std::vector<IGfxDataObserver*>& observers,
                   const std::vector<std::uint64_t>& before)
{
    const std::uint64_t iterations = static_cast<std::uint64_t>(state.iterations());
    for (std::size_t i = 0; i < observers.size(); ++i)
    {
        if (benchobservers::callsOf(observers[i]) - before[i] < iterations)
        {
            state.SkipWithError("a listener was not notified in every iteration");
            return;
        }
    }
}

// Registration notifies each listener once; that is not part of a pass.
void triggerRavelin(benchmark::State& state)
{
    const auto observers = CObserverPool::instance().take(static_cast<std::size_t>(state.range(0)));
    CGfxDataObservable observable;
    for (IGfxDataObserver* observer : observers)
        observable.registerListener(observer);
    const std::vector<std::uint64_t> before = callsBefore(observers);
    for (auto _ : state)
    {
        observable.trigger();
        benchmark::ClobberMemory();
    }
    for (IGfxDataObserver* observer : observers)
        observable.unregisterListener(observer);
    checkNotified(state, observers, before);
    state.counters["per_iter"] = 1;
}

void frozenBurstRavelin(benchmark::State& state)
{
    const auto observers = CObserverPool::instance().take(static_cast<std::size_t>(state.range(0)));
    CGfxDataObservable observable;
    for (IGfxDataObserver* observer : observers)
        observable.registerListener(observer);
    const std::vector<std::uint64_t> before = callsBefore(observers);
    for (auto _ : state)
    {
        observable.freeze();
        for (int i = 0; i < 10; ++i)
            observable.trigger();
        observable.unfreeze();
        benchmark::ClobberMemory();
    }
    for (IGfxDataObserver* observer : observers)
        observable.unregisterListener(observer);
    checkNotified(state, observers, before);
    state.counters["per_iter"] = 1;
}

void triggerLimit(benchmark::State& state)
{
    const auto observers = CObserverPool::instance().take(static_cast<std::size_t>(state.range(0)));
    const std::vector<std::uint64_t> before = callsBefore(observers);
    for (auto _ : state)
    {
        benchlimits::notifyAll(observers);
        benchmark::ClobberMemory();
    }
    checkNotified(state, observers, before);
    state.counters["per_iter"] = 1;
}

void triggerSignals2(benchmark::State& state)
{
    const auto observers = CObserverPool::instance().take(static_cast<std::size_t>(state.range(0)));
    boost::signals2::signal<void()> signal;
    for (IGfxDataObserver* observer : observers)
        signal.connect([observer] { observer->onDataChanged(); });
    const std::vector<std::uint64_t> before = callsBefore(observers);
    for (auto _ : state)
    {
        signal();
        benchmark::ClobberMemory();
    }
    checkNotified(state, observers, before);
    state.counters["per_iter"] = 1;
}

void triggerSigc(benchmark::State& state)
{
    const auto observers = CObserverPool::instance().take(static_cast<std::size_t>(state.range(0)));
    sigc::signal<void()> signal;
    for (IGfxDataObserver* observer : observers)
        signal.connect([observer] { observer->onDataChanged(); });
    const std::vector<std::uint64_t> before = callsBefore(observers);
    for (auto _ : state)
    {
        signal.emit();
        benchmark::ClobberMemory();
    }
    checkNotified(state, observers, before);
    state.counters["per_iter"] = 1;
}

void triggerFunctions(benchmark::State& state)
{
    const auto observers = CObserverPool::instance().take(static_cast<std::size_t>(state.range(0)));
    std::vector<std::function<void()>> functions;
    for (IGfxDataObserver* observer : observers)
        functions.emplace_back([observer] { observer->onDataChanged(); });
    const std::vector<std::uint64_t> before = callsBefore(observers);
    for (auto _ : state)
    {
        for (const auto& function : functions)
            function();
        benchmark::ClobberMemory();
    }
    checkNotified(state, observers, before);
    state.counters["per_iter"] = 1;
}

const bool s_registered = [] {
    struct SVariant
    {
        const char* name;
        void (*function)(benchmark::State&);
    };
    // clang-format off
    const SVariant variants[] = {
        {"notify/trigger/ravelin", &triggerRavelin},
        {"notify/trigger/boost::signals2", &triggerSignals2},
        {"notify/trigger/sigc::signal", &triggerSigc},
        {"notify/trigger/std::vector<std::function>", &triggerFunctions},
        {"notify/trigger/limit:vector of pointers", &triggerLimit},
        {"notify/freeze_trigger10_unfreeze/ravelin", &frozenBurstRavelin},
        {"notify/freeze_trigger10_unfreeze/limit:vector of pointers", &triggerLimit},
    };
    // clang-format on
    for (const SVariant& variant : variants)
    {
        auto* bench = benchmark::RegisterBenchmark(variant.name, variant.function);
        for (int n : kSizes)
            bench->Arg(n);
    }
    return true;
}();

// A notification storm: n listeners that each trigger the observable again
// from every notification. One outermost trigger() then runs until the storm
// is stopped after 4,000 triggers from inside its passes (about 4,000 + 33 n
// notifications in all, 31 nested passes deep and the rest as repeated
// walks), with 31 loop reports and backtraces and two more reports, handed
// to receivers that drop them (the stand-in still formats each report).
// Without the bounds the storm never ends. Peers have no such guard to
// compare with, so the row stands alone.
class CStormObserver : public IGfxDataObserver
{
public:
    void onDataChanged() override
    {
        ++m_calls;
        if (m_observable != nullptr)
            m_observable->trigger();
    }
    const CGfxDataObservable* m_observable = nullptr;
    std::uint64_t m_calls = 0;
};

void stormRavelin(benchmark::State& state)
{
    hmiplatform::setAssertReceiver([](const hmiplatform::AssertReport&) {});
    hmiplatform::setBacktraceReceiver([](const std::string&) {});
    CGfxDataObservable observable;
    std::deque<CStormObserver> observers(static_cast<std::size_t>(state.range(0)));
    for (CStormObserver& observer : observers)
        observable.registerListener(&observer);
    // Armed after registration, whose own notification would start a storm.
    for (CStormObserver& observer : observers)
    {
        observer.m_observable = &observable;
        observer.m_calls = 0;
    }
    for (auto _ : state)
    {
        observable.trigger();
        benchmark::ClobberMemory();
    }
    std::uint64_t calls = 0;
    for (CStormObserver& observer : observers)
    {
        calls += observer.m_calls;
        observer.m_observable = nullptr;
    }
    for (CStormObserver& observer : observers)
        observable.unregisterListener(&observer);
    hmiplatform::setAssertReceiver(nullptr);
    hmiplatform::setBacktraceReceiver(nullptr);
    state.counters["per_iter"] = 1;
    state.counters["notifications"] =
        static_cast<double>(calls) / static_cast<double>(state.iterations());
}

const bool s_stormRegistered = [] {
    benchmark::RegisterBenchmark("notify/storm/ravelin", &stormRavelin)->Arg(1)->Arg(2)->Arg(3);
    return true;
}();

} // namespace
