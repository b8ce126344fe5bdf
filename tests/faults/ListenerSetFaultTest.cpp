// The listener set when the allocation of a growth fails, at every growth the
// storage table goes through: inline to array, array to array, array to hash
// and hash to hash. In every mode the set stays exactly as it was: the new
// element is not held, count and capacity are unchanged, every earlier
// element is still found, and the next insertion succeeds. Nothing leaks, and
// the set goes on working.
#include "ravelin/THmiInlineListenerSet.h"

#include "FaultSweep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

typedef THmiInlineListenerSet<int*, 4, 128> TSet;

int s_items[1200];

std::vector<int*> contents(const TSet& set)
{
    std::vector<int*> out;
    for (TSet::const_iterator it = set.begin(); it != set.end(); it.incToNextNonNull())
        out.push_back(*it);
    return out;
}

struct GrowthCase
{
    unsigned int held; // elements before the insertion that grows
    TSet::EStorageMode modeBefore;
    unsigned int capacityBefore;
    TSet::EStorageMode modeAfter;
    unsigned int capacityAfter;
};

// clang-format off
const GrowthCase s_growthCases[] = {
    {4, TSet::eStorageInline, 4, TSet::eStorageArray, 8},     {8, TSet::eStorageArray, 8, TSet::eStorageArray, 16},
    {16, TSet::eStorageArray, 16, TSet::eStorageArray, 32},   {32, TSet::eStorageArray, 32, TSet::eStorageArray, 64},
    {64, TSet::eStorageArray, 64, TSet::eStorageHash, 128},   {65, TSet::eStorageHash, 128, TSet::eStorageHash, 256},
    {128, TSet::eStorageHash, 256, TSet::eStorageHash, 512},  {256, TSet::eStorageHash, 512, TSet::eStorageHash, 1024},
    {512, TSet::eStorageHash, 1024, TSet::eStorageHash, 2048},
};
// clang-format on

TEST(ListenerSetGrowthFaults, EveryGrowthFailsCleanlyAndIsRetried)
{
    QuietPlatform platform;
    for (const GrowthCase& c : s_growthCases)
    {
        SCOPED_TRACE(c.held);
        const long before = failing_allocator::liveBlocks();
        {
            TSet set;
            for (unsigned int k = 0; k < c.held; ++k)
                set.insert(&s_items[k]);
            ASSERT_EQ(set.mode(), c.modeBefore);
            ASSERT_EQ(set.capacity(), c.capacityBefore);
            const std::vector<int*> held = contents(set);
            const long live = failing_allocator::liveBlocks();
            int* const added = &s_items[c.held];

            sweepAllocationFailures([&] { set.insert(added); },
                                    [&](long) {
                                        EXPECT_EQ(failing_allocator::liveBlocks(), live);
                                        EXPECT_EQ(set.mode(), c.modeBefore);
                                        EXPECT_EQ(set.capacity(), c.capacityBefore);
                                        EXPECT_EQ(set.count(), c.held);
                                        EXPECT_EQ(contents(set), held)
                                            << "the set is as it was, order included";
                                        for (int* p : held)
                                            EXPECT_FALSE(set.insert(p)) << "still found";
                                    },
                                    [&] {});
            EXPECT_EQ(set.count(), c.held + 1);
            EXPECT_EQ(set.mode(), c.modeAfter);
            EXPECT_EQ(set.capacity(), c.capacityAfter);
            // Every element is still found: erasing each one removes it.
            const std::vector<int*> all = contents(set);
            for (int* p : all)
                EXPECT_TRUE(set.erase(p));
            EXPECT_EQ(set.count(), 0u);
            EXPECT_EQ(set.begin(), set.end());
        }
        EXPECT_EQ(failing_allocator::liveBlocks(), before) << "the destructor releases the block";
    }
}

TEST(ListenerSetGrowthFaults, FailedGrowthsInARowKeepTheTableProbeable)
{
    // Growth after growth fails while new elements keep coming: none of them
    // is stored, and the table keeps its empty slots, so that every lookup
    // ends.
    QuietPlatform platform;
    TSet set;
    for (unsigned int k = 0; k < 65; ++k)
        set.insert(&s_items[k]);
    ASSERT_EQ(set.capacity(), 128u);
    unsigned int stored = 65;
    for (unsigned int k = 65; k < 300; ++k)
    {
        failing_allocator::failAfter(1);
        try
        {
            set.insert(&s_items[k]);
        }
        catch (const std::bad_alloc&)
        {
        }
        failing_allocator::disarm();
        stored = set.count();
        ASSERT_EQ(set.count(), 65u) << "a failed insertion stores nothing";
        ASSERT_LT(set.count(), set.capacity()) << "at least one slot stays empty";
        ASSERT_FALSE(set.erase(&s_items[1100])) << "a lookup of an absent element ends";
    }
    EXPECT_EQ(contents(set).size(), stored);
    set.insert(&s_items[1000]);
    EXPECT_GT(set.capacity(), 128u);
    EXPECT_EQ(contents(set).size(), stored + 1);
}

} // namespace
