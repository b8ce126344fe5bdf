// The container queries of the listener set: end() of a non-const set with
// the standard algorithms, size(), empty() and contains(), in every storage
// mode and on both sides of each boundary between modes and capacities.
#include "ListenerSetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

using namespace listener_test;

static_assert(
    std::is_same<decltype(std::declval<TSet&>().end()), TSet::iterator>::value &&
        std::is_same<decltype(std::declval<const TSet&>().end()), TSet::const_iterator>::value,
    "begin() and end() of one set have one type, so std::find deduces them");

namespace
{

struct Case
{
    unsigned int size;
    TSet::EStorageMode mode;
};

// The last and the first size of each mode, and of the array and table
// sizes within a mode.
const Case cases[] = {
    {0, TSet::eStorageInline}, {1, TSet::eStorageInline}, {4, TSet::eStorageInline},
    {5, TSet::eStorageArray},  {8, TSet::eStorageArray},  {9, TSet::eStorageArray},
    {64, TSet::eStorageArray}, {65, TSet::eStorageHash},  {66, TSet::eStorageHash},
    {129, TSet::eStorageHash},
};

// The element with the same low 32 bits as `e` and another high half, on a
// 64-bit target; null on a 32-bit one.
IGfxDataObserver* sameLowHalf(IGfxDataObserver* e)
{
    if (sizeof(void*) < 8)
        return nullptr;
    return element(valueOf(e) + static_cast<std::uintptr_t>(std::uint64_t{1} << 32));
}

} // namespace

TEST(ListenerSetQueries, StdFindWalksANonConstSet)
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " elements");
        TSet set;
        fill(set, c.size);
        ASSERT_EQ(set.mode(), c.mode);
        for (unsigned int i = 0; i < c.size; ++i)
        {
            const TSet::iterator found = std::find(set.begin(), set.end(), nth(i));
            ASSERT_NE(found, set.end()) << "element " << i;
            EXPECT_EQ(*found, nth(i));
        }
        EXPECT_EQ(std::find(set.begin(), set.end(), nth(c.size)), set.end());
        EXPECT_EQ(std::distance(set.begin(), set.end()), static_cast<std::ptrdiff_t>(c.size));
        EXPECT_TRUE(set.end() == static_cast<const TSet&>(set).end());
    }
}

TEST(ListenerSetQueries, SizeEmptyAndContainsFollowInsertEraseAndClear)
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " elements");
        TSet set;
        const TSet& view = set;
        fill(set, c.size);
        ASSERT_EQ(view.mode(), c.mode);
        EXPECT_EQ(view.size(), c.size);
        EXPECT_EQ(view.empty(), c.size == 0);
        for (unsigned int i = 0; i < c.size; ++i)
        {
            EXPECT_TRUE(view.contains(nth(i))) << "element " << i;
            if (sameLowHalf(nth(i)) != nullptr)
            {
                EXPECT_FALSE(view.contains(sameLowHalf(nth(i)))) << "element " << i;
            }
        }
        EXPECT_FALSE(view.contains(nth(c.size)));
        // Null marks the empty slots: no set holds it, whatever its slots.
        EXPECT_FALSE(view.contains(nullptr));

        // Every other element out: moves in the dense modes, backward shifts
        // in hash mode; each remaining one must still be found.
        for (unsigned int i = 0; i < c.size; i += 2)
            ASSERT_TRUE(set.erase(nth(i)));
        EXPECT_EQ(view.size(), c.size / 2);
        EXPECT_EQ(view.empty(), c.size < 2);
        for (unsigned int i = 0; i < c.size; ++i)
            EXPECT_EQ(view.contains(nth(i)), i % 2 == 1) << "element " << i;

        set.clear();
        EXPECT_EQ(view.mode(), c.mode);
        EXPECT_EQ(view.size(), 0u);
        EXPECT_TRUE(view.empty());
        for (unsigned int i = 0; i <= c.size; ++i)
            EXPECT_FALSE(view.contains(nth(i))) << "element " << i;
        EXPECT_FALSE(view.contains(nullptr));
    }
}
