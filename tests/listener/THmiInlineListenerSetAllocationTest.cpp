// Allocation failure and heap use of the listener set, with the global
// operator new replaced by the failing allocator.
#include "ListenerSetTestSupport.h"

#include "FailingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <vector>

using namespace listener_test;

namespace
{

struct SSnapshot
{
    unsigned int count;
    TSet::EStorageMode mode;
    unsigned int capacity;
    std::vector<std::uintptr_t> slots;
};

SSnapshot snapshot(const TSet& set)
{
    return SSnapshot{set.count(), set.mode(), set.capacity(), slotsOf(set)};
}

void expectUnchanged(const TSet& set, const SSnapshot& before)
{
    EXPECT_EQ(set.count(), before.count);
    EXPECT_EQ(set.mode(), before.mode);
    EXPECT_EQ(set.capacity(), before.capacity);
    EXPECT_EQ(slotsOf(set), before.slots);
}

} // namespace

TEST(ListenerSetHeap, UpToFourElementsUseNoHeapAndEachGrowthOneBlock)
{
    const long allocationsBefore = failing_allocator::allocations();
    const long liveBefore = failing_allocator::liveBlocks();
    {
        TSet set;
        fill(set, 4);
        set.erase(nth(2));
        set.insert(nth(2));
        unsigned int visited = 0;
        for (TSet::const_iterator it = set.begin(); it != set.end(); it.incToNextNonNull())
            ++visited;
        set.clear();
        EXPECT_EQ(visited, 4u);
        EXPECT_EQ(failing_allocator::allocations(), allocationsBefore);

        // The growths to 8, 16, 32, 64, 128 (hash), 256 and 512 slots: one
        // block each, the old one released.
        fill(set, 129);
        EXPECT_EQ(failing_allocator::allocations(), allocationsBefore + 7);
        EXPECT_EQ(failing_allocator::liveBlocks(), liveBefore + 1);

        const long beforeWalk = failing_allocator::allocations();
        for (TSet::const_iterator it = set.begin(); it != set.end(); it.incToNextNonNull())
            ++visited;
        set.clear();
        for (unsigned int i = 0; i < 100; ++i)
        {
            set.insert(nth(i));
            set.erase(nth(i));
        }
        EXPECT_EQ(failing_allocator::allocations(), beforeWalk);
    }
    EXPECT_EQ(failing_allocator::liveBlocks(), liveBefore);
}

// An insertion whose growth fails changes nothing, in every mode and at
// every growth step: the new element is not held, count, capacity and slots
// are as before, every earlier element is still found, a second failure in a
// row changes nothing either, and the next insertion ends in the state of a
// set that never failed.
TEST(ListenerSetAllocationFailure, FailedGrowthLeavesTheSetAsItWas)
{
    struct Case
    {
        unsigned int size; // the next new element needs a growth
        const char* growth;
    };
    const Case cases[] = {{4, "inline to array"},   {8, "array to array"},
                          {32, "array to array"},   {64, "array to hash"},
                          {65, "hash 128 to 256"},  {128, "hash 256 to 512"},
                          {256, "hash 512 to 1024"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.growth);
        TSet set;
        fill(set, c.size);
        const SSnapshot before = snapshot(set);
        const long live = failing_allocator::liveBlocks();

        for (const unsigned int added : {1000u, 1001u})
        {
            failing_allocator::failAfter(1);
            EXPECT_THROW(set.insert(nth(added)), std::bad_alloc);
            failing_allocator::disarm();
            expectUnchanged(set, before);
            EXPECT_EQ(failing_allocator::liveBlocks(), live);
            const std::vector<std::uintptr_t> values = iterated(set);
            EXPECT_EQ(std::count(values.begin(), values.end(), valueOf(nth(added))), 0);
        }
        // Found: an insertion of a held element is refused and allocates nothing.
        const long allocations = failing_allocator::allocations();
        for (unsigned int k = 0; k < c.size; ++k)
            EXPECT_FALSE(set.insert(nth(k))) << k;
        EXPECT_EQ(failing_allocator::allocations(), allocations);
        if (set.mode() == TSet::eStorageHash)
        {
            EXPECT_TRUE(hashInvariantsHold(set));
        }

        EXPECT_TRUE(set.insert(nth(1000)));
        TSet reference;
        fill(reference, c.size);
        reference.insert(nth(1000));
        expectUnchanged(set, snapshot(reference));
    }
}

TEST(ListenerSetHeap, DestructionReleasesTheBlockInEveryMode)
{
    const unsigned int sizes[] = {3, 5, 64, 65, 300};
    for (unsigned int size : sizes)
    {
        const long live = failing_allocator::liveBlocks();
        {
            TSet set;
            fill(set, size);
            set.clear();
        }
        EXPECT_EQ(failing_allocator::liveBlocks(), live) << size << " elements";
    }
}
