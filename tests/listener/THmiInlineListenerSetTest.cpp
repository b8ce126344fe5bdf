#include "ListenerSetTestSupport.h"

#include "ReportRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

using namespace listener_test;

namespace
{

// A value whose home slot in a table of `size` slots is `home`; `skip` picks
// a later one, so that several values can share a home.
IGfxDataObserver* valueWithHome(unsigned int home, unsigned int size, unsigned int skip = 0)
{
    for (std::uintptr_t v = 0x40000;; v += 4)
    {
        if (TSet::homeSlot(element(v), size) == home && skip-- == 0)
            return element(v);
    }
}

} // namespace

TEST(ListenerSetGrowth, GrowthFunctionDoublesOrRoundsUp)
{
    struct Case
    {
        unsigned int n;
        unsigned int expected;
    };
    const Case cases[] = {{0, 4},     {1, 4},     {2, 4},     {3, 4},
                          {4, 8},     {5, 16},    {8, 16},    {9, 32},
                          {100, 256}, {128, 256}, {129, 512}, {1u << 30, 1u << 31}};
    for (const Case& c : cases)
        EXPECT_EQ(TSet::growthFunction(c.n), c.expected) << "n = " << c.n;
}

TEST(ListenerSetHomeSlot, MixesTheValueAsDocumented)
{
    struct Case
    {
        std::uintptr_t value;
        std::uint32_t hash;
        unsigned int size;
        unsigned int slot;
    };
    // clang-format off
    const Case cases[] = {
        {0x1, 0x31251BA7u, 128, 39},    {0x10, 0x399D78AEu, 128, 46}, {0x1000, 0xB32EEB2Fu, 128, 47},
        {0x1000, 0xB32EEB2Fu, 256, 47},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        EXPECT_EQ(TSet::homeSlotHash(element(c.value)), c.hash) << std::hex << c.value;
        EXPECT_EQ(TSet::homeSlot(element(c.value), c.size), c.slot) << std::hex << c.value;
    }
    EXPECT_EQ(TSet::homeSlot(element(0x103C), 128), 12u);
    EXPECT_EQ(TSet::homeSlot(element(0x107C), 128), 12u);
}

TEST(ListenerSetHomeSlot, FoldsTheHighHalfOfWidePointers)
{
    if (sizeof(std::uintptr_t) < 8)
        GTEST_SKIP() << "pointers are 32 bits wide";
    const std::uint64_t high = std::uint64_t(1) << 32;
    // 0x1'00000005 folds to 5 ^ 1 = 4; pointers that differ only in the high
    // half must not all share one home slot.
    EXPECT_EQ(TSet::homeSlotHash(element(static_cast<std::uintptr_t>(high | 0x5))),
              TSet::homeSlotHash(element(0x4)));
    std::set<unsigned int> homes;
    for (std::uint64_t k = 1; k <= 16; ++k)
        homes.insert(TSet::homeSlot(element(static_cast<std::uintptr_t>(k * high + 0x1000)), 128));
    EXPECT_GT(homes.size(), 8u);
}

// Follows one growing set through the storage table, element by element.
TEST(ListenerSetGrowth, StorageFollowsTheGrowthTable)
{
    struct Case
    {
        unsigned int lastCount; // the last count with this storage
        TSet::EStorageMode mode;
        unsigned int capacity;
    };
    // clang-format off
    const Case cases[] = {
        {4, TSet::eStorageInline, 4},   {8, TSet::eStorageArray, 8},   {16, TSet::eStorageArray, 16},
        {32, TSet::eStorageArray, 32},  {64, TSet::eStorageArray, 64}, {65, TSet::eStorageHash, 128},
        {128, TSet::eStorageHash, 256}, {256, TSet::eStorageHash, 512}, {512, TSet::eStorageHash, 1024},
        {1024, TSet::eStorageHash, 2048}, {1100, TSet::eStorageHash, 4096},
    };
    // clang-format on
    TSet set;
    EXPECT_EQ(set.count(), 0u);
    EXPECT_EQ(set.mode(), TSet::eStorageInline);
    const Case* c = cases;
    for (unsigned int n = 1; n <= 1100; ++n)
    {
        ASSERT_TRUE(set.insert(nth(n - 1)));
        if (n > c->lastCount)
            ++c;
        ASSERT_EQ(set.count(), n);
        ASSERT_EQ(set.mode(), c->mode) << "after " << n << " insertions";
        ASSERT_EQ(set.capacity(), c->capacity) << "after " << n << " insertions";
        if (set.mode() == TSet::eStorageHash)
        {
            ASSERT_TRUE(hashInvariantsHold(set)) << "after " << n << " insertions";
        }
        else
        {
            // Dense modes keep insertion order, across every move to a new block.
            for (unsigned int i = 0; i < n; ++i)
                ASSERT_EQ(set.slot(i), nth(i)) << "slot " << i << " after " << n << " insertions";
        }
    }
    std::vector<std::uintptr_t> values = iterated(set);
    std::sort(values.begin(), values.end());
    ASSERT_EQ(values.size(), 1100u);
    for (unsigned int i = 0; i < 1100; ++i)
        EXPECT_EQ(values[i], valueOf(nth(i)));
}

// Stores `v` in the slot where its linear probe in `table` stops.
void probeInto(std::vector<std::uintptr_t>& table, std::uintptr_t v)
{
    const unsigned int size = static_cast<unsigned int>(table.size());
    unsigned int i = TSet::homeSlot(element(v), size);
    while (table[i] != 0)
        i = (i + 1) & (size - 1);
    table[i] = v;
}

// Every occupied slot of `old`, in slot order, probed into a table twice the
// size.
std::vector<std::uintptr_t> rehashed(const std::vector<std::uintptr_t>& old)
{
    std::vector<std::uintptr_t> table(2 * old.size(), 0);
    for (const std::uintptr_t v : old)
    {
        if (v != 0)
            probeInto(table, v);
    }
    return table;
}

// The documented hash growth stores the new element in the old table and
// then rehashes every occupied slot in slot order; a growth that allocates
// before it stores must end in that very table.
TEST(ListenerSetGrowth, HashGrowthGivesTheDocumentedSlotLayout)
{
    for (const unsigned int size : {65u, 128u, 256u})
    {
        for (unsigned int added = 5000; added < 5064; ++added)
        {
            TSet set;
            fill(set, size);
            std::vector<std::uintptr_t> old = slotsOf(set);
            probeInto(old, valueOf(nth(added)));
            const std::vector<std::uintptr_t> expected = rehashed(old);

            ASSERT_TRUE(set.insert(nth(added)));
            ASSERT_EQ(set.capacity(), expected.size()) << size;
            ASSERT_EQ(slotsOf(set), expected) << size << " elements, adding " << added;
        }
    }
}

// The header word packs the count into bits 0-29 and the mode into 30-31;
// the heap fields overlay the inline slots, so the set is five words long.
TEST(ListenerSetLayout, HeaderWordPacksCountAndMode)
{
    EXPECT_EQ(sizeof(TSet), 5 * sizeof(void*));
    struct Case
    {
        unsigned int elements;
        std::uint32_t word;
    };
    const Case cases[] = {{0, 0}, {3, 3}, {5, 5u | (1u << 30)}, {65, 65u | (2u << 30)}};
    for (const Case& c : cases)
    {
        TSet set;
        fill(set, c.elements);
        std::uint32_t word = 0;
        std::memcpy(&word, &set, sizeof(word));
        EXPECT_EQ(word, c.word) << c.elements << " elements";
    }
}

TEST(ListenerSetInsert, DuplicatesChangeNothingInAnyMode)
{
    const unsigned int sizes[] = {1, 4, 5, 8, 33, 64, 65, 100, 300};
    for (unsigned int size : sizes)
    {
        TSet set;
        fill(set, size);
        const std::vector<std::uintptr_t> before = slotsOf(set);
        const TSet::EStorageMode mode = set.mode();
        const unsigned int capacity = set.capacity();
        for (unsigned int i = 0; i < size; ++i)
            EXPECT_FALSE(set.insert(nth(i))) << "element " << i << " of " << size;
        EXPECT_EQ(set.count(), size);
        EXPECT_EQ(set.mode(), mode);
        EXPECT_EQ(set.capacity(), capacity);
        EXPECT_EQ(slotsOf(set), before) << size << " elements";
    }
}

// The array search compares the low 32 bits of several pointers at once and
// must confirm each candidate with the whole pointer.
TEST(ListenerSetInsert, ArrayModeTellsApartPointersThatShareTheirLow32Bits)
{
    if (sizeof(void*) < 8)
        GTEST_SKIP() << "pointers are 32 bits wide";
    TSet set;
    for (std::uint64_t k = 1; k <= 40; ++k)
        EXPECT_TRUE(set.insert(element(static_cast<std::uintptr_t>((k << 32) | 0x5000))));
    EXPECT_EQ(set.mode(), TSet::eStorageArray);
    for (std::uint64_t k = 1; k <= 40; ++k)
        EXPECT_FALSE(set.insert(element(static_cast<std::uintptr_t>((k << 32) | 0x5000))));
    EXPECT_EQ(set.count(), 40u);
}

TEST(ListenerSetErase, DenseModesMoveTheLastElementIntoTheHole)
{
    struct Case
    {
        unsigned int size;
        unsigned int erased;
        std::vector<unsigned int> expected; // indices into nth()
    };
    // clang-format off
    const Case cases[] = {
        {1, 0, {}},                             // inline, the only element
        {4, 1, {0, 3, 2}},                      // inline, from the middle
        {4, 3, {0, 1, 2}},                      // inline, the last: nothing moves
        {4, 0, {3, 1, 2}},                      // inline, the first
        {6, 2, {0, 1, 5, 3, 4}},                // array
        {6, 5, {0, 1, 2, 3, 4}},                // array, the last
        {64, 0, {63}},                          // full array; checked by prefix below
    };
    // clang-format on
    for (const Case& c : cases)
    {
        TSet set;
        fill(set, c.size);
        const TSet::EStorageMode mode = set.mode();
        const unsigned int capacity = set.capacity();
        EXPECT_TRUE(set.erase(nth(c.erased)));
        EXPECT_EQ(set.count(), c.size - 1);
        EXPECT_EQ(set.mode(), mode);
        EXPECT_EQ(set.capacity(), capacity);
        for (unsigned int i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(set.slot(i), nth(c.expected[i])) << "slot " << i << ", size " << c.size;
    }
}

TEST(ListenerSetErase, AbsentElementChangesNothing)
{
    const unsigned int sizes[] = {0, 3, 6, 65, 200};
    for (unsigned int size : sizes)
    {
        TSet set;
        fill(set, size);
        const std::vector<std::uintptr_t> before = slotsOf(set);
        EXPECT_FALSE(set.erase(nth(1000)));
        EXPECT_FALSE(set.erase(element(0x8)));
        EXPECT_EQ(set.count(), size);
        EXPECT_EQ(slotsOf(set), before) << size << " elements";
    }
}

// A 128-slot table (hash mode) holding 60 fillers whose home slots lie in
// 30..99, so that the slots around 12 and around the wrap from 127 to 0 are
// empty and the tests can lay out probe runs there.
class ListenerSetHashErase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<IGfxDataObserver*> fillers;
        for (std::uintptr_t v = 0x200000; fillers.size() < 65; v += 16)
        {
            const unsigned int home = TSet::homeSlot(element(v), 128);
            if (home >= 30 && home < 100)
                fillers.push_back(element(v));
        }
        for (IGfxDataObserver* f : fillers)
            m_set.insert(f);
        for (unsigned int i = 0; i < 5; ++i)
            m_set.erase(fillers[i]);
        ASSERT_EQ(m_set.mode(), TSet::eStorageHash);
        ASSERT_EQ(m_set.capacity(), 128u);
        ASSERT_EQ(m_set.count(), 60u);
        for (unsigned int s :
             {124u, 125u, 126u, 127u, 0u, 1u, 2u, 10u, 11u, 12u, 13u, 14u, 15u, 16u})
            ASSERT_EQ(m_set.slot(s), nullptr) << "slot " << s;
    }

    TSet m_set;
};

TEST_F(ListenerSetHashErase, ElementAfterItsHomeMovesBackIntoTheHole)
{
    m_set.insert(element(0x103C));
    m_set.insert(element(0x107C));
    EXPECT_EQ(m_set.slot(12), element(0x103C));
    EXPECT_EQ(m_set.slot(13), element(0x107C));

    EXPECT_TRUE(m_set.erase(element(0x103C)));
    EXPECT_EQ(m_set.slot(12), element(0x107C));
    EXPECT_EQ(m_set.slot(13), nullptr);
    EXPECT_EQ(m_set.count(), 61u);
    EXPECT_TRUE(hashInvariantsHold(m_set));
}

TEST_F(ListenerSetHashErase, ElementHomeAfterTheHoleStaysWhileTheScanGoesOn)
{
    IGfxDataObserver* const a = valueWithHome(12, 128);
    IGfxDataObserver* const b = valueWithHome(13, 128);
    IGfxDataObserver* const c = valueWithHome(12, 128, 1);
    m_set.insert(a);
    m_set.insert(b);
    m_set.insert(c);
    ASSERT_EQ(m_set.slot(12), a);
    ASSERT_EQ(m_set.slot(13), b);
    ASSERT_EQ(m_set.slot(14), c);

    EXPECT_TRUE(m_set.erase(a));
    EXPECT_EQ(m_set.slot(12), c); // its home is 12: it moves past b
    EXPECT_EQ(m_set.slot(13), b); // its home is 13, after the hole: it stays
    EXPECT_EQ(m_set.slot(14), nullptr);
    EXPECT_TRUE(hashInvariantsHold(m_set));
}

TEST_F(ListenerSetHashErase, BackwardShiftWrapsFromTheLastSlotToTheFirst)
{
    IGfxDataObserver* const x = valueWithHome(127, 128);
    IGfxDataObserver* const z = valueWithHome(0, 128);
    IGfxDataObserver* const y = valueWithHome(127, 128, 1);
    m_set.insert(x);
    m_set.insert(z);
    m_set.insert(y);
    ASSERT_EQ(m_set.slot(127), x);
    ASSERT_EQ(m_set.slot(0), z);
    ASSERT_EQ(m_set.slot(1), y);

    EXPECT_TRUE(m_set.erase(x));
    EXPECT_EQ(m_set.slot(127), y); // home 127: fills the hole across the wrap
    EXPECT_EQ(m_set.slot(0), z);   // home 0, after the hole: stays
    EXPECT_EQ(m_set.slot(1), nullptr);
    EXPECT_TRUE(hashInvariantsHold(m_set));

    EXPECT_TRUE(m_set.erase(y));
    EXPECT_EQ(m_set.slot(127), nullptr);
    EXPECT_EQ(m_set.slot(0), z);
    EXPECT_TRUE(hashInvariantsHold(m_set));
}

TEST(ListenerSetErase, EmptiedHashSetStaysInHashMode)
{
    TSet set;
    fill(set, 100);
    for (unsigned int i = 0; i < 100; ++i)
        ASSERT_TRUE(set.erase(nth(i)));
    EXPECT_EQ(set.count(), 0u);
    EXPECT_EQ(set.mode(), TSet::eStorageHash);
    EXPECT_EQ(set.capacity(), 256u);
    EXPECT_TRUE(set.begin() == set.end());
    EXPECT_TRUE(hashInvariantsHold(set));
    EXPECT_TRUE(set.insert(nth(7)));
    EXPECT_EQ(iterated(set), std::vector<std::uintptr_t>{valueOf(nth(7))});
}

TEST(ListenerSetClear, KeepsModeAndCapacity)
{
    const unsigned int sizes[] = {0, 3, 4, 6, 40, 64, 65, 300};
    for (unsigned int size : sizes)
    {
        TSet set;
        fill(set, size);
        const TSet::EStorageMode mode = set.mode();
        const unsigned int capacity = set.capacity();
        set.clear();
        EXPECT_EQ(set.count(), 0u);
        EXPECT_EQ(set.mode(), mode);
        EXPECT_EQ(set.capacity(), capacity);
        EXPECT_TRUE(set.begin() == set.end()) << size << " elements";
        EXPECT_TRUE(iterated(set).empty());
        if (mode == TSet::eStorageHash)
        {
            for (unsigned int s = 0; s < capacity; ++s)
                ASSERT_EQ(set.slot(s), nullptr) << "slot " << s;
        }
        // Filled again, the set goes on from where it was, never back. (A
        // hash table refilled past half of its slots would double.)
        const unsigned int refill =
            mode == TSet::eStorageHash ? std::min(size, capacity / 2) : size;
        fill(set, refill);
        EXPECT_EQ(set.count(), refill);
        EXPECT_EQ(set.mode(), mode);
        EXPECT_EQ(set.capacity(), capacity);
    }
}

TEST(ListenerSetIteration, DenseModesVisitInInsertionOrder)
{
    const unsigned int sizes[] = {1, 4, 5, 64};
    for (unsigned int size : sizes)
    {
        TSet set;
        fill(set, size);
        std::vector<std::uintptr_t> expected;
        for (unsigned int i = 0; i < size; ++i)
            expected.push_back(valueOf(nth(i)));
        EXPECT_EQ(iterated(set), expected) << size << " elements";
    }
}

TEST(ListenerSetIteration, HashModeVisitsInSlotOrder)
{
    TSet set;
    fill(set, 70);
    std::vector<std::uintptr_t> expected;
    for (std::uintptr_t v : slotsOf(set))
    {
        if (v != 0)
            expected.push_back(v);
    }
    EXPECT_EQ(expected.size(), 70u);
    EXPECT_EQ(iterated(set), expected);
}

TEST(ListenerSetIteration, MutableAndReadOnlyIteratorsAgree)
{
    const unsigned int sizes[] = {0, 3, 6, 70};
    for (unsigned int size : sizes)
    {
        TSet set;
        fill(set, size);
        std::vector<std::uintptr_t> visited;
        for (IGfxDataObserver* e : set) // begin() and end() of the non-const set
            visited.push_back(valueOf(e));
        EXPECT_EQ(visited, iterated(set)) << size << " elements";
        EXPECT_EQ(set.begin() == set.end(), size == 0);
    }
}

static_assert(std::is_same<std::iterator_traits<TSet::iterator>::iterator_category,
                           std::forward_iterator_tag>::value,
              "the standard algorithms take the iterators as forward iterators");
static_assert(
    std::is_same<std::iterator_traits<TSet::const_iterator>::value_type,
                 IGfxDataObserver*>::value &&
        std::is_same<std::iterator_traits<TSet::const_iterator>::reference,
                     IGfxDataObserver* const&>::value &&
        std::is_same<std::iterator_traits<TSet::iterator>::reference, IGfxDataObserver*&>::value,
    "a read-only iterator reads the elements, a mutable one reaches them");

// Standard algorithms over the set agree with stepping by incToNextNonNull(),
// in every storage mode and at the mode boundaries.
TEST(ListenerSetIteration, StandardAlgorithmsWalkEveryMode)
{
    struct Case
    {
        unsigned int size;
        TSet::EStorageMode mode;
    };
    const Case cases[] = {
        {0, TSet::eStorageInline}, {1, TSet::eStorageInline}, {4, TSet::eStorageInline},
        {5, TSet::eStorageArray},  {64, TSet::eStorageArray}, {65, TSet::eStorageHash},
        {70, TSet::eStorageHash},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " elements");
        TSet set;
        fill(set, c.size);
        ASSERT_EQ(set.mode(), c.mode);
        const TSet& readOnly = set;
        const std::vector<std::uintptr_t> order = iterated(set);
        ASSERT_EQ(order.size(), c.size);

        EXPECT_EQ(std::distance(readOnly.begin(), readOnly.end()),
                  static_cast<std::ptrdiff_t>(c.size));
        EXPECT_EQ(std::distance(TSet::const_iterator(set.begin()), readOnly.end()),
                  static_cast<std::ptrdiff_t>(c.size));
        for (unsigned int k = 0; k < c.size; ++k)
            EXPECT_EQ(valueOf(*std::next(readOnly.begin(), k)), order[k]) << "std::next " << k;

        for (unsigned int i = 0; i < c.size; ++i)
        {
            const TSet::const_iterator found = std::find(readOnly.begin(), readOnly.end(), nth(i));
            ASSERT_NE(found, readOnly.end()) << "element " << i;
            EXPECT_EQ(*found, nth(i));
            const std::ptrdiff_t at = std::distance(readOnly.begin(), found);
            EXPECT_EQ(order[static_cast<std::size_t>(at)], valueOf(nth(i)));
        }
        EXPECT_EQ(std::find(readOnly.begin(), readOnly.end(), nth(c.size)), readOnly.end());

        const std::vector<IGfxDataObserver*> copied(readOnly.begin(), readOnly.end());
        std::vector<std::uintptr_t> copiedValues;
        std::transform(copied.begin(), copied.end(), std::back_inserter(copiedValues), valueOf);
        EXPECT_EQ(copiedValues, order);
        EXPECT_EQ(std::count_if(readOnly.begin(), readOnly.end(),
                                [](IGfxDataObserver* e) { return e != nullptr; }),
                  static_cast<std::ptrdiff_t>(c.size));
    }
}

TEST(ListenerSetIteration, PostIncrementAnswersThePositionBeforeTheStep)
{
    const unsigned int sizes[] = {2, 6, 70};
    for (unsigned int size : sizes)
    {
        TSet set;
        fill(set, size);
        const std::vector<std::uintptr_t> order = iterated(set);
        TSet::iterator it = set.begin();
        TSet::const_iterator readOnly = set.begin();
        for (unsigned int k = 0; k < size; ++k)
        {
            EXPECT_EQ(valueOf(*it++), order[k]) << size << " elements, step " << k;
            EXPECT_EQ(valueOf(*readOnly++), order[k]) << size << " elements, step " << k;
        }
        EXPECT_EQ(it, set.end());
        EXPECT_EQ(readOnly, set.end());
    }
}

// A duplicate can only get into a table from outside, through a mutable
// iterator; the growth then drops it with a report and goes on.
TEST(ListenerSetReports, DuplicateInTheOldTableIsReportedAndDropped)
{
    ReportRecorder recorder;
    TSet set;
    fill(set, 65);
    TSet::iterator first = set.begin();
    TSet::iterator second = first;
    second.incToNextNonNull();
    IGfxDataObserver* const overwritten = *second;
    *second = *first;

    EXPECT_TRUE(set.insert(nth(500))); // the 66th: the table doubles
    ASSERT_EQ(recorder.reports.size(), 1u);
    const hmiplatform::AssertReport& r = recorder.reports[0];
    EXPECT_EQ(r.expression, "table[i] == NullElement");
    EXPECT_EQ(r.function, "checkAndGrowHash");
    EXPECT_FALSE(r.flag);
    EXPECT_TRUE(r.hasMessage);
    EXPECT_EQ(r.message, "hash grow error: duplicate in old table");
    EXPECT_EQ(r.trailingArgument, 0);

    EXPECT_EQ(set.capacity(), 256u);
    EXPECT_EQ(set.count(), 65u); // 66 stored, the duplicate dropped
    EXPECT_TRUE(hashInvariantsHold(set));
    const std::vector<std::uintptr_t> values = iterated(set);
    EXPECT_EQ(std::count(values.begin(), values.end(), valueOf(overwritten)), 0);
}

// Long random runs of insert, erase and clear against std::set. After every
// step: the same elements, the count, the hash invariants, a mode that never
// goes back and a capacity that never shrinks.
struct SModelCase
{
    std::uint32_t seed;
    unsigned int pool;  // distinct values drawn from
    std::uint64_t base; // first value; values are spaced by `stride`
    unsigned int stride;
    unsigned int steps;
    unsigned int insertPerMille;
    unsigned int clearPerMille;
    TSet::EStorageMode reaches;
};

// clang-format off
const SModelCase modelCases[] = {
    // around the inline/array edge
    {1, 6, 0x10000, 16, 4000, 600, 5, TSet::eStorageArray},
    // around the array/hash edge
    {2, 80, 0x10000, 16, 10000, 750, 2, TSet::eStorageHash},
    // deep into hash mode
    {3, 900, 0x55550000, 16, 12000, 560, 1, TSet::eStorageHash},
    // densely packed values
    {4, 900, 0x1000, 4, 10000, 560, 0, TSet::eStorageHash},
    // 64-bit heap-like values
    {5, 3000, 0x7F3A00001000ull, 48, 10000, 560, 1, TSet::eStorageHash},
    // values on both sides of the 4 GiB line, spaced 1 MiB
    {6, 400, 0xF0000000ull, 0x100000, 15000, 560, 1, TSet::eStorageHash},
};
// clang-format on

void PrintTo(const SModelCase& c, std::ostream* os)
{
    *os << "seed " << c.seed << ", " << c.pool << " values";
}

class ListenerSetModel : public ::testing::TestWithParam<SModelCase>
{
};

TEST_P(ListenerSetModel, RandomSequenceMatchesStdSet)
{
    const SModelCase& c = GetParam();
    const std::uint64_t last = c.base + std::uint64_t(c.stride) * c.pool;
    if (last > UINTPTR_MAX)
        GTEST_SKIP() << "these values need 64-bit pointers";
    std::mt19937 rng(c.seed);
    std::set<std::uintptr_t> model;
    TSet set;
    unsigned int lastMode = set.mode();
    unsigned int lastCapacity = set.capacity();
    for (unsigned int step = 0; step < c.steps; ++step)
    {
        const unsigned int roll = rng() % 1000;
        const std::uintptr_t v =
            static_cast<std::uintptr_t>(c.base + std::uint64_t(c.stride) * (rng() % c.pool));
        if (roll < c.clearPerMille)
        {
            set.clear();
            model.clear();
        }
        else if (roll < c.clearPerMille + c.insertPerMille)
        {
            ASSERT_EQ(set.insert(element(v)), model.insert(v).second) << "step " << step;
        }
        else
        {
            ASSERT_EQ(set.erase(element(v)), model.erase(v) == 1) << "step " << step;
        }

        ASSERT_EQ(set.count(), model.size()) << "step " << step;
        ASSERT_GE(static_cast<unsigned int>(set.mode()), lastMode) << "step " << step;
        ASSERT_GE(set.capacity(), lastCapacity) << "step " << step;
        lastMode = set.mode();
        lastCapacity = set.capacity();
        switch (set.mode())
        {
        case TSet::eStorageInline:
            ASSERT_LE(set.count(), 4u);
            break;
        case TSet::eStorageArray:
            ASSERT_LE(set.count(), set.capacity());
            ASSERT_TRUE(set.capacity() == 8 || set.capacity() == 16 || set.capacity() == 32 ||
                        set.capacity() == 64)
                << set.capacity();
            break;
        case TSet::eStorageHash:
            ASSERT_TRUE(hashInvariantsHold(set)) << "step " << step;
            break;
        }
        std::vector<std::uintptr_t> values = iterated(set);
        std::sort(values.begin(), values.end());
        ASSERT_TRUE(std::equal(values.begin(), values.end(), model.begin(), model.end()))
            << "step " << step;
    }
    EXPECT_EQ(set.mode(), c.reaches);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ListenerSetModel, ::testing::ValuesIn(modelCases),
                         [](const ::testing::TestParamInfo<SModelCase>& info) {
                             return "seed" + std::to_string(info.param.seed);
                         });
