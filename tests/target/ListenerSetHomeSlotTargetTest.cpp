// The listener set's home slots and probe runs with real pointer values of
// this process: on the 32-bit target the whole pointer value enters the mix,
// on a 64-bit host the set folds the high half into the low half first (the
// set's own documented choice). A model of the table, written here from the
// algorithm (home slot, linear probing, rehash in slot order, backward-shift
// erasure), must agree with the set slot by slot.
#include "ravelin/THmiInlineListenerSet.h"

#include "IGfxDataObserver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{

typedef THmiInlineListenerSet<IGfxDataObserver*, 4, 128> TSet;

class CQuietObserver final : public IGfxDataObserver
{
public:
    void onDataChanged() override {}
};

std::uint32_t mix(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x45D9F3Bu;
    x ^= x >> 16;
    x *= 0x45D9F3Bu;
    x ^= x >> 16;
    return x;
}

// The 32 bits of a pointer that enter the mix.
std::uint32_t pointerBits(const void* p)
{
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(p);
#if UINTPTR_MAX == 0xFFFFFFFFu
    return static_cast<std::uint32_t>(value);
#else
    return static_cast<std::uint32_t>(value) ^
           static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) >> 32);
#endif
}

struct HomeCase
{
    std::uint32_t value;
    std::uint32_t hash;
    unsigned int slotOf128;
};

// Values computed outside the code from the mixing steps.
// clang-format off
const HomeCase s_homeCases[] = {
    {0x00000001u, 0x31251BA7u, 39},  {0x00000010u, 0x399D78AEu, 46}, {0x00001000u, 0xB32EEB2Fu, 47},
    {0x0000103Cu, 0xDAC77E8Cu, 12},  {0x0000107Cu, 0x24C4720Cu, 12}, {0x7FFFFFFFu, 0xBE48BADEu, 94},
    {0x80000000u, 0x3D5A6175u, 117}, {0xFFFFFFFFu, 0x2028884Fu, 79}, {0xBEEF0000u, 0x488F068Au, 10},
    {0x12345678u, 0x055CCACEu, 78},
};
// clang-format on

TEST(ListenerSetHomeSlotOnTarget, ThirtyTwoBitValuesMixAsComputedOutsideTheCode)
{
    for (const HomeCase& c : s_homeCases)
    {
        // A 32-bit value is a pointer value on every target; never dereferenced.
        IGfxDataObserver* const p =
            reinterpret_cast<IGfxDataObserver*>(static_cast<std::uintptr_t>(c.value));
        EXPECT_EQ(TSet::homeSlotHash(p), c.hash) << std::hex << c.value;
        EXPECT_EQ(TSet::homeSlot(p, 128), c.slotOf128) << std::hex << c.value;
        EXPECT_EQ(mix(c.value), c.hash) << "the model's own mix";
    }
}

// The hash table as the algorithm builds it, from the 65th element on.
class CTableModel
{
public:
    void buildFrom(const std::vector<IGfxDataObserver*>& arrayOrder, IGfxDataObserver* added)
    {
        m_slots.assign(128, nullptr);
        for (IGfxDataObserver* p : arrayOrder)
            m_slots[findSlot(m_slots, p)] = p;
        m_slots[findSlot(m_slots, added)] = added;
        m_count = arrayOrder.size() + 1;
    }
    void insert(IGfxDataObserver* p)
    {
        const std::size_t i = findSlot(m_slots, p);
        if (m_slots[i] != nullptr)
            return;
        m_slots[i] = p;
        ++m_count;
        if (static_cast<double>(m_count) > static_cast<double>(m_slots.size()) * 0.5)
        {
            std::vector<IGfxDataObserver*> grown(m_slots.size() * 2, nullptr);
            for (IGfxDataObserver* q : m_slots)
                if (q != nullptr)
                    grown[findSlot(grown, q)] = q;
            m_slots.swap(grown);
        }
    }
    void erase(IGfxDataObserver* p)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t hole = findSlot(m_slots, p);
        if (m_slots[hole] == nullptr)
            return;
        m_slots[hole] = nullptr;
        --m_count;
        for (std::size_t j = (hole + 1) & mask; m_slots[j] != nullptr; j = (j + 1) & mask)
        {
            const std::size_t h = mix(pointerBits(m_slots[j])) & mask;
            const bool stays = hole < j ? (hole < h && h <= j) : (h > hole || h <= j);
            if (!stays)
            {
                m_slots[hole] = m_slots[j];
                m_slots[j] = nullptr;
                hole = j;
            }
        }
    }
    const std::vector<IGfxDataObserver*>& slots() const { return m_slots; }

private:
    static std::size_t findSlot(const std::vector<IGfxDataObserver*>& table, IGfxDataObserver* p)
    {
        const std::size_t mask = table.size() - 1;
        std::size_t i = mix(pointerBits(p)) & mask;
        while (table[i] != nullptr && table[i] != p)
            i = (i + 1) & mask;
        return i;
    }

    std::vector<IGfxDataObserver*> m_slots;
    std::size_t m_count = 0;
};

void expectSameTable(const TSet& set, const CTableModel& model, const char* when)
{
    ASSERT_EQ(set.mode(), TSet::eStorageHash) << when;
    ASSERT_EQ(set.capacity(), model.slots().size()) << when;
    for (unsigned int i = 0; i < set.capacity(); ++i)
        ASSERT_EQ(set.slot(i), model.slots()[i]) << when << ": slot " << i;
}

// Real observers from the three places a process keeps them: static storage,
// the heap in one block, and single heap objects.
class ListenerSetRealPointers : public ::testing::Test
{
protected:
    static CQuietObserver s_static[100];

    void SetUp() override
    {
        m_block.reset(new CQuietObserver[100]);
        for (int i = 0; i < 100; ++i)
            m_single.emplace_back(new CQuietObserver);
        for (int i = 0; i < 100; ++i)
        {
            m_order.push_back(&s_static[i]);
            m_order.push_back(&m_block[i]);
            m_order.push_back(m_single[i].get());
        }
    }

    std::unique_ptr<CQuietObserver[]> m_block;
    std::vector<std::unique_ptr<CQuietObserver>> m_single;
    std::vector<IGfxDataObserver*> m_order;
};

CQuietObserver ListenerSetRealPointers::s_static[100];

TEST_F(ListenerSetRealPointers, HashTableLayoutFollowsTheHomeSlotsOfThisProcess)
{
    TSet set;
    CTableModel model;
    std::vector<IGfxDataObserver*> arrayOrder;
    for (std::size_t k = 0; k < m_order.size(); ++k)
    {
        IGfxDataObserver* const p = m_order[k];
        ASSERT_EQ(TSet::homeSlotHash(p), mix(pointerBits(p)));
        set.insert(p);
        if (k < 64)
        {
            arrayOrder.push_back(p);
            continue;
        }
        if (k == 64)
            model.buildFrom(arrayOrder, p);
        else
            model.insert(p);
        expectSameTable(set, model, "after an insertion");
    }
    ASSERT_EQ(set.capacity(), 1024u); // 300 elements: more than 256, at most 512

    // Erase every third element, in an order unlike the insertion order.
    for (std::size_t k = m_order.size(); k-- > 0;)
    {
        if (k % 3 != 1)
            continue;
        set.erase(m_order[k]);
        model.erase(m_order[k]);
        expectSameTable(set, model, "after an erasure");
    }
    EXPECT_EQ(set.count(), 200u);
}

TEST_F(ListenerSetRealPointers, IterationInHashModeVisitsTheSlotsInOrder)
{
    TSet set;
    for (IGfxDataObserver* p : m_order)
        set.insert(p);
    std::vector<IGfxDataObserver*> visited;
    for (TSet::const_iterator it = set.begin(); it != set.end(); it.incToNextNonNull())
        visited.push_back(*it);
    std::vector<IGfxDataObserver*> bySlot;
    for (unsigned int i = 0; i < set.capacity(); ++i)
        if (set.slot(i) != nullptr)
            bySlot.push_back(set.slot(i));
    EXPECT_EQ(visited, bySlot);
    EXPECT_EQ(visited.size(), m_order.size());
}

} // namespace
