// Heap use and allocation failure of the observable, with the global operator
// new replaced by the failing allocator.
#include "ObservableTestSupport.h"

#include "ravelin/CGfxDataObservable.h"

#include "FailingAllocator.h"
#include "ReportRecorder.h"

#include <gtest/gtest.h>

#include <deque>
#include <new>
#include <vector>

using namespace observable_test;

TEST(ObservableHeap, APassAllocatesNothing)
{
    std::deque<CProbe> probes(200);
    CGfxDataObservable observable;
    for (CProbe& p : probes)
        observable.registerListener(&p);

    const long before = failing_allocator::allocations();
    observable.trigger();
    observable.freeze();
    observable.trigger();
    observable.trigger();
    observable.unfreeze();
    EXPECT_EQ(failing_allocator::allocations(), before);
    for (const CProbe& p : probes)
        EXPECT_EQ(p.calls, 3);
}

TEST(ObservableHeap, UpToFourListenersUseNoHeap)
{
    CProbe probes[4];
    const long before = failing_allocator::allocations();
    {
        CGfxDataObservable observable;
        for (CProbe& p : probes)
            observable.registerListener(&p);
        observable.trigger();
        const CGfxDataObservable copy(observable);
        CGfxDataObservable target;
        target = copy;
        target.transferObservers(&observable);
    }
    EXPECT_EQ(failing_allocator::allocations(), before);
}

// Every allocation of a copy fails in turn: the copy releases what it built,
// the exception passes on, and the source is left as it was and unguarded.
TEST(ObservableAllocationFailure, FailedCopyReleasesWhatItBuilt)
{
    ReportRecorder recorder;
    std::deque<CProbe> probes(70);
    CGfxDataObservable source;
    for (CProbe& p : probes)
        source.registerListener(&p);
    const std::vector<IGfxDataObserver*> before = listenersOf(source);
    const long live = failing_allocator::liveBlocks();

    const long needed = failing_allocator::forEachFailingAllocation(
        [&] {
            const CGfxDataObservable copy(source);
            EXPECT_EQ(copy.listeners().count(), 70u);
        },
        [&](long n, bool failed) {
            EXPECT_EQ(failing_allocator::liveBlocks(), live)
                << "allocation " << n << (failed ? " failed" : "");
            EXPECT_EQ(listenersOf(source), before) << "allocation " << n;
        });
    // 8, 16, 32 and 64 slots, then tables of 128 and 256.
    EXPECT_EQ(needed, 6);

    // unregisterListener(nullptr) reports only while the guard is raised.
    source.unregisterListener(nullptr);
    EXPECT_TRUE(recorder.reports.empty());
}

// A transfer that fails in the target keeps every listener in the source.
TEST(ObservableAllocationFailure, FailedTransferLosesNoListener)
{
    ReportRecorder recorder;
    std::deque<CProbe> probes(10);
    CGfxDataObservable source;
    for (CProbe& p : probes)
        source.registerListener(&p);
    const std::vector<IGfxDataObserver*> before = listenersOf(source);

    CGfxDataObservable target;
    failing_allocator::failAfter(1); // the target's growth past four
    EXPECT_THROW(source.transferObservers(&target), std::bad_alloc);
    failing_allocator::disarm();
    EXPECT_EQ(listenersOf(source), before);
    EXPECT_EQ(target.listeners().count(), 4u);

    source.transferObservers(&target);
    EXPECT_EQ(source.listeners().count(), 0u);
    EXPECT_EQ(target.listeners().count(), 10u);
    EXPECT_TRUE(recorder.reports.empty());
}
