// An index from table texts to small numbers, for the tools' duplicate checks
// and comparisons: open addressing over (hash, value) pairs, so that a table
// of millions of names costs two words a slot and no allocation per name.
// The index holds no keys; the caller keeps them (in a table, an arena) and
// tells, for a value, whether its key is the one looked for. So the keys may
// move or grow with the caller's storage, as long as each value keeps
// naming the same key.
#ifndef GFXDESIGN_CNAMEINDEX_H
#define GFXDESIGN_CNAMEINDEX_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace gfxidgen
{

class CNameIndex
{
public:
    // The hash of a text within a kind (the identifier type, or 0).
    static std::uint64_t hashOf(std::string_view text, unsigned int kind = 0)
    {
        const std::uint64_t h = std::hash<std::string_view>()(text);
        return h ^ (static_cast<std::uint64_t>(kind) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
    }

    // Room for `count` values without growing.
    void reserve(std::size_t count)
    {
        std::size_t capacity = 16;
        while (capacity < count * 2)
        {
            capacity *= 2;
        }
        if (capacity > m_slots.size())
        {
            rehash(capacity);
        }
    }

    // The value whose key has hash `hash` and for which `isKey(value)` is
    // true, or s_none.
    template <typename IsKey>
    std::uint32_t find(std::uint64_t hash, IsKey isKey) const
    {
        if (m_slots.empty())
        {
            return s_none;
        }
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask)
        {
            const Slot& slot = m_slots[i];
            if (slot.value == s_none)
            {
                return s_none;
            }
            if (slot.hash == hash && isKey(slot.value))
            {
                return slot.value;
            }
        }
    }

    // Adds `value` under `hash`; the caller has made sure that its key is not
    // in the index yet.
    void insert(std::uint64_t hash, std::uint32_t value)
    {
        // At most half full, so that a probe for an absent key ends soon.
        if ((m_size + 1) * 2 > m_slots.size())
        {
            rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
        }
        place(hash, value);
        ++m_size;
    }

    std::size_t size() const { return m_size; }

    static constexpr std::uint32_t s_none = 0xFFFFFFFFu;

private:
    struct Slot
    {
        std::uint64_t hash;
        std::uint32_t value;
    };

    void place(std::uint64_t hash, std::uint32_t value)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = static_cast<std::size_t>(hash) & mask;
        while (m_slots[i].value != s_none)
        {
            i = (i + 1) & mask;
        }
        m_slots[i] = Slot{hash, value};
    }

    void rehash(std::size_t capacity)
    {
        std::vector<Slot> old(capacity, Slot{0, s_none});
        old.swap(m_slots);
        for (const Slot& slot : old)
        {
            if (slot.value != s_none)
            {
                place(slot.hash, slot.value);
            }
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
};

} // namespace gfxidgen

#endif
