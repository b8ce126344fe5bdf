// The array-mode search that insert(), erase() and contains() share, at every
// count an array holds and every position of the element sought: it is
// compared in blocks where the target has vector compares, with a last block
// moved back to end at the count, so each count and position takes another
// path through it. And forEach(), whose dense and hash walks are separate
// loops, against iteration in every mode.
#include "ListenerSetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace listener_test;

namespace
{

// The element with the same low 32 bits as `e` and another high half, on a
// 64-bit target; null (never held) on a 32-bit one.
IGfxDataObserver* sameLowHalf(IGfxDataObserver* e)
{
    if (sizeof(void*) < 8)
        return nullptr;
    return element(valueOf(e) + static_cast<std::uintptr_t>(std::uint64_t{1} << 32));
}

std::vector<std::uintptr_t> visited(const TSet& set)
{
    std::vector<std::uintptr_t> values;
    set.forEach([&values](IGfxDataObserver* e) { values.push_back(valueOf(e)); });
    return values;
}

} // namespace

TEST(ListenerSetArraySearch, FindsEveryPositionAtEveryCount)
{
    for (unsigned int size = 5; size <= 64; ++size)
    {
        for (unsigned int pos = 0; pos < size; ++pos)
        {
            SCOPED_TRACE(testing::Message() << size << " elements, position " << pos);
            TSet set;
            fill(set, size);
            ASSERT_EQ(set.mode(), TSet::eStorageArray);
            EXPECT_TRUE(set.contains(nth(pos)));
            EXPECT_FALSE(set.insert(nth(pos)));
            EXPECT_FALSE(set.erase(sameLowHalf(nth(pos))));
            ASSERT_EQ(set.count(), size);

            ASSERT_TRUE(set.erase(nth(pos)));
            std::vector<std::uintptr_t> expected;
            for (unsigned int i = 0; i + 1 < size; ++i)
                expected.push_back(valueOf(nth(i == pos ? size - 1 : i)));
            EXPECT_EQ(slotsOf(set), expected);
            EXPECT_FALSE(set.contains(nth(pos)));
            EXPECT_FALSE(set.erase(nth(pos)));
        }
    }
}

// Erasing the last element leaves its value in the slot after the count; the
// search must stop at the count and not find it there.
TEST(ListenerSetArraySearch, ReadsNoSlotAtOrAfterTheCount)
{
    for (unsigned int size = 5; size <= 64; ++size)
    {
        SCOPED_TRACE(testing::Message() << size << " elements");
        TSet set;
        fill(set, size);
        ASSERT_TRUE(set.erase(nth(size - 1)));
        ASSERT_EQ(set.mode(), TSet::eStorageArray);
        EXPECT_FALSE(set.contains(nth(size - 1)));
        EXPECT_FALSE(set.erase(nth(size - 1)));
        EXPECT_EQ(set.count(), size - 1);
        EXPECT_TRUE(set.insert(nth(size - 1)));
        EXPECT_EQ(set.count(), size);
        EXPECT_FALSE(set.insert(nth(size - 1)));
    }
}

TEST(ListenerSetForEach, VisitsWhatIterationVisitsInItsOrder)
{
    const unsigned int sizes[] = {0, 1, 4, 5, 8, 9, 63, 64, 65, 66, 129, 300};
    for (unsigned int size : sizes)
    {
        TSet set;
        fill(set, size);
        EXPECT_EQ(visited(set), iterated(set)) << size << " elements";
        EXPECT_EQ(visited(set).size(), size);
    }
    // Tables with gaps left by erasures, at every offset within a block.
    for (unsigned int step = 2; step <= 5; ++step)
    {
        TSet set;
        fill(set, 200);
        for (unsigned int i = 0; i < 200; i += step)
            ASSERT_TRUE(set.erase(nth(i)));
        ASSERT_EQ(set.mode(), TSet::eStorageHash);
        EXPECT_EQ(visited(set), iterated(set)) << "every " << step << "th erased";
        EXPECT_EQ(visited(set).size(), set.count());
    }
}

// The table walk visits a block of slots at a time with no end test inside
// it: elements placed in chosen slots of an emptied 512-slot table (each in
// its own home slot) at both ends, at block edges, alone after long runs of
// empty slots, or none at all.
TEST(ListenerSetForEach, VisitsTheSlotsAtTheEdgesOfTheTableWalk)
{
    struct Case
    {
        const char* what;
        std::vector<unsigned int> slots;
    };
    const Case cases[] = {
        {"no element", {}},
        {"the first slot alone", {0}},
        {"the last slot alone", {511}},
        {"both ends", {0, 511}},
        {"around the edges of blocks of 8 and 16", {7, 8, 15, 16, 17, 31, 32, 255, 256, 496}},
        {"one whole block", {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
        {"runs of empty blocks between", {3, 200, 509}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TSet set;
        fill(set, 200);
        for (unsigned int i = 0; i < 200; ++i)
            ASSERT_TRUE(set.erase(nth(i)));
        ASSERT_EQ(set.capacity(), 512u);
        std::vector<std::uintptr_t> expected;
        for (unsigned int slot : c.slots)
        {
            std::uintptr_t value = 1;
            while (TSet::homeSlot(element(value), 512) != slot)
                ++value;
            ASSERT_TRUE(set.insert(element(value)));
            ASSERT_EQ(valueOf(set.slot(slot)), value);
            expected.push_back(value);
        }
        EXPECT_EQ(visited(set), expected);
        EXPECT_EQ(iterated(set), expected);
    }
}

// A set whose tables start at 8 slots walks them in blocks of 8.
TEST(ListenerSetForEach, WalksTheSmallestTables)
{
    typedef THmiInlineListenerSet<IGfxDataObserver*, 2, 8> TEarlyHashSet;
    for (unsigned int size = 0; size <= 40; ++size)
    {
        TEarlyHashSet set;
        std::vector<std::uintptr_t> expected;
        for (unsigned int i = 0; i < size; ++i)
            set.insert(nth(i));
        if (size >= 5)
        {
            ASSERT_EQ(set.mode(), TEarlyHashSet::eStorageHash);
        }
        for (auto it = set.begin(); it != set.end(); ++it)
            expected.push_back(valueOf(*it));
        std::vector<std::uintptr_t> values;
        set.forEach([&values](IGfxDataObserver* e) { values.push_back(valueOf(e)); });
        EXPECT_EQ(values, expected) << size << " elements";
        EXPECT_EQ(values.size(), size);
    }
}
