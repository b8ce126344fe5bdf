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
