// Allocation failure and heap use of the listener set, with the global
// operator new replaced by the failing allocator.
#include "ListenerSetTestSupport.h"

#include "FailingAllocator.h"

#include <gtest/gtest.h>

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

TEST(ListenerSetAllocationFailure, FailedGrowthLeavesADenseSetAsItWas)
{
    struct Case
    {
        unsigned int size; // full: the next new element needs a growth
        const char* growth;
    };
    const Case cases[] = {{4, "inline to array"}, {8, "array to array"}, {64, "array to hash"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.growth);
        TSet set;
        fill(set, c.size);
        const SSnapshot before = snapshot(set);
        const long live = failing_allocator::liveBlocks();

        failing_allocator::failAfter(1);
        EXPECT_THROW(set.insert(nth(1000)), std::bad_alloc);
        failing_allocator::disarm();
        expectUnchanged(set, before);
        EXPECT_EQ(failing_allocator::liveBlocks(), live);

        EXPECT_TRUE(set.insert(nth(1000)));
        EXPECT_EQ(set.count(), c.size + 1);
    }
}

TEST(ListenerSetAllocationFailure, FailedHashGrowthKeepsTheElementAndRetries)
{
    TSet set;
    fill(set, 65);
    ASSERT_EQ(set.capacity(), 128u);

    failing_allocator::failAfter(1);
    EXPECT_THROW(set.insert(nth(65)), std::bad_alloc);
    failing_allocator::disarm();
    EXPECT_EQ(set.count(), 66u);
    EXPECT_EQ(set.capacity(), 128u);
    EXPECT_TRUE(hashInvariantsHold(set));
    const std::vector<std::uintptr_t> values = iterated(set);
    EXPECT_NE(std::find(values.begin(), values.end(), valueOf(nth(65))), values.end());

    // Inserting an element that is there already allocates nothing.
    const long allocations = failing_allocator::allocations();
    EXPECT_FALSE(set.insert(nth(65)));
    EXPECT_EQ(failing_allocator::allocations(), allocations);
    EXPECT_EQ(set.capacity(), 128u);

    // The next new element retries the growth.
    EXPECT_TRUE(set.insert(nth(66)));
    EXPECT_EQ(set.count(), 67u);
    EXPECT_EQ(set.capacity(), 256u);
    EXPECT_TRUE(hashInvariantsHold(set));
}

// Every failed growth leaves one more element in the old table; the table
// must still keep an empty slot, or a probe for an absent element would
// never end.
TEST(ListenerSetAllocationFailure, RepeatedFailedGrowthsNeverFillTheTable)
{
    TSet set;
    fill(set, 65);
    unsigned int next = 65;
    while (set.count() < 127)
    {
        failing_allocator::failAfter(1);
        EXPECT_THROW(set.insert(nth(next++)), std::bad_alloc);
        failing_allocator::disarm();
    }
    ASSERT_EQ(set.capacity(), 128u);
    ASSERT_TRUE(hashInvariantsHold(set));

    // Storing the next one would take the last empty slot: it is not stored.
    const SSnapshot before = snapshot(set);
    failing_allocator::failAfter(1);
    EXPECT_THROW(set.insert(nth(next)), std::bad_alloc);
    failing_allocator::disarm();
    expectUnchanged(set, before);
    ASSERT_TRUE(hashInvariantsHold(set)); // else the next probe would not end
    EXPECT_FALSE(set.erase(nth(5000)));

    EXPECT_TRUE(set.insert(nth(next)));
    EXPECT_EQ(set.count(), 128u);
    EXPECT_EQ(set.capacity(), 256u);
    EXPECT_TRUE(hashInvariantsHold(set));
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
