// The observable when an allocation of its listener set fails, at every
// allocation in turn, in copy construction, assignment, registration and
// transfer, with listener counts that put the set in each storage mode: the
// exception reaches the caller, the source of a copy is untouched, the
// observable that failed holds only listeners it was given, each once, with
// its guards down, nothing leaks and the next call works.
#include "ravelin/CGfxDataObservable.h"

#include "FaultSweep.h"
#include "IGfxDataObserver.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace
{

class CCountingObserver final : public IGfxDataObserver
{
public:
    void onDataChanged() override { ++m_calls; }
    long m_calls = 0;
};

typedef std::set<IGfxDataObserver*> TListeners;

TListeners listenersOf(const CGfxDataObservable& observable)
{
    TListeners out;
    std::size_t visited = 0;
    for (CGfxDataObservable::TObserverSet::const_iterator it = observable.listeners().begin();
         it != observable.listeners().end(); it.incToNextNonNull())
    {
        out.insert(*it);
        ++visited;
    }
    EXPECT_EQ(visited, out.size()) << "a listener is held twice";
    return out;
}

bool isSubset(const TListeners& part, const TListeners& whole)
{
    for (IGfxDataObserver* p : part)
        if (whole.count(p) == 0)
            return false;
    return true;
}

// Listener counts on both sides of every growth of the set.
const unsigned int s_counts[] = {4, 5, 8, 9, 16, 17, 64, 65, 66, 129};

class ObservableFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_observers.resize(300);
        for (std::unique_ptr<CCountingObserver>& o : m_observers)
            o.reset(new CCountingObserver);
    }

    void fill(CGfxDataObservable& observable, unsigned int from, unsigned int count)
    {
        for (unsigned int k = from; k < from + count; ++k)
            observable.registerListener(m_observers[k].get());
    }

    // The guards are down: a registration at rest is taken without a report
    // and a trigger notifies once without a loop report.
    void expectUsable(CGfxDataObservable& observable)
    {
        const long reports = QuietPlatform::reports();
        CCountingObserver probe;
        observable.registerListener(&probe);
        EXPECT_EQ(probe.m_calls, observable.freezeCount() == 0 ? 1 : 0);
        observable.trigger();
        EXPECT_EQ(probe.m_calls, observable.freezeCount() == 0 ? 2 : 0);
        observable.unregisterListener(&probe);
        EXPECT_EQ(QuietPlatform::reports(), reports);
    }

    QuietPlatform m_platform;
    std::vector<std::unique_ptr<CCountingObserver>> m_observers;
};

TEST_F(ObservableFaults, CopyConstructionReleasesWhatItBuiltAndLeavesTheSource)
{
    for (unsigned int count : s_counts)
    {
        SCOPED_TRACE(count);
        const long before = failing_allocator::liveBlocks();
        {
            CGfxDataObservable source;
            fill(source, 0, count);
            const TListeners sourceListeners = listenersOf(source);
            const long live = failing_allocator::liveBlocks();
            std::unique_ptr<CGfxDataObservable> copy;
            const long needed =
                sweepAllocationFailures([&] { copy.reset(new CGfxDataObservable(source)); },
                                        [&](long n) {
                                            EXPECT_EQ(copy, nullptr);
                                            EXPECT_EQ(failing_allocator::liveBlocks(), live)
                                                << "leak after failure " << n;
                                            EXPECT_EQ(listenersOf(source), sourceListeners);
                                        },
                                        [&] {
                                            ASSERT_NE(copy, nullptr);
                                            EXPECT_EQ(listenersOf(*copy), sourceListeners);
                                            expectUsable(*copy);
                                        });
            EXPECT_GE(needed, 1) << "the copy itself is one allocation";
            // The walk's guard on the source is down again.
            expectUsable(source);
        }
        EXPECT_EQ(failing_allocator::liveBlocks(), before);
    }
}

TEST_F(ObservableFaults, AssignmentKeepsOnlyListenersOfTheSource)
{
    for (unsigned int count : s_counts)
    {
        SCOPED_TRACE(count);
        const long before = failing_allocator::liveBlocks();
        {
            CGfxDataObservable source;
            fill(source, 0, count);
            CGfxDataObservable target;
            fill(target, 150, 3); // dropped by the assignment
            const TListeners sourceListeners = listenersOf(source);
            sweepAllocationFailures([&] { target = source; },
                                    [&](long n) {
                                        const TListeners now = listenersOf(target);
                                        EXPECT_TRUE(isSubset(now, sourceListeners))
                                            << "failure " << n;
                                        EXPECT_EQ(listenersOf(source), sourceListeners);
                                        expectUsable(target);
                                    },
                                    [&] { EXPECT_EQ(listenersOf(target), sourceListeners); });
            expectUsable(target);
        }
        EXPECT_EQ(failing_allocator::liveBlocks(), before);
    }
}

TEST_F(ObservableFaults, RegistrationThatFailsNotifiesNobody)
{
    for (unsigned int count : s_counts)
    {
        SCOPED_TRACE(count);
        const long before = failing_allocator::liveBlocks();
        {
            CGfxDataObservable observable;
            fill(observable, 0, count);
            const TListeners held = listenersOf(observable);
            CCountingObserver* const added = m_observers[count].get();
            const long callsBefore = added->m_calls;
            // An insertion that needs no growth allocates nothing: only the
            // counts at a growth are swept.
            failing_allocator::failAfter(1);
            bool failed = false;
            try
            {
                observable.registerListener(added);
            }
            catch (const std::bad_alloc&)
            {
                failed = true;
            }
            failing_allocator::disarm();
            if (!failed)
            {
                EXPECT_EQ(added->m_calls, callsBefore + 1);
                continue;
            }
            EXPECT_EQ(added->m_calls, callsBefore) << "the exception comes before the notification";
            // A registration that throws has not registered, in every mode:
            // the caller may destroy the observer without unregistering it.
            EXPECT_EQ(listenersOf(observable), held);
            EXPECT_EQ(observable.listeners().count(), count);
            expectUsable(observable);
            const long callsNow = added->m_calls;
            observable.registerListener(added);
            EXPECT_EQ(added->m_calls, callsNow + 1);
            EXPECT_EQ(listenersOf(observable).count(added), 1u);
        }
        EXPECT_EQ(failing_allocator::liveBlocks(), before);
    }
}

TEST_F(ObservableFaults, TransferThatFailsLosesNoListener)
{
    for (unsigned int count : s_counts)
    {
        SCOPED_TRACE(count);
        const long before = failing_allocator::liveBlocks();
        {
            CGfxDataObservable source;
            fill(source, 0, count);
            CGfxDataObservable target;
            fill(target, 150, 2);
            const TListeners moving = listenersOf(source);
            TListeners all = moving;
            for (IGfxDataObserver* p : listenersOf(target))
                all.insert(p);
            sweepAllocationFailures([&] { source.transferObservers(&target); },
                                    [&](long n) {
                                        // Every listener is still held by one of the two.
                                        TListeners held = listenersOf(source);
                                        for (IGfxDataObserver* p : listenersOf(target))
                                            held.insert(p);
                                        EXPECT_EQ(held, all) << "failure " << n;
                                        EXPECT_TRUE(isSubset(listenersOf(target), all));
                                        expectUsable(source);
                                        expectUsable(target);
                                    },
                                    [&] {
                                        EXPECT_TRUE(listenersOf(source).empty());
                                        EXPECT_EQ(listenersOf(target), all);
                                    });
        }
        EXPECT_EQ(failing_allocator::liveBlocks(), before);
    }
}

} // namespace
