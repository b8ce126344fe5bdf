// Helpers shared by the listener set's test binaries: fake element values and
// checks of the storage invariants. Elements are never dereferenced by the
// set, so plain integers stand in for observer pointers.
#ifndef RAVELIN_TESTS_LISTENERSETTESTSUPPORT_H
#define RAVELIN_TESTS_LISTENERSETTESTSUPPORT_H

#include "ravelin/THmiInlineListenerSet.h"

#include "IGfxDataObserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace listener_test
{

typedef THmiInlineListenerSet<IGfxDataObserver*, 4, 128> TSet;

inline IGfxDataObserver* element(std::uintptr_t value)
{
    return reinterpret_cast<IGfxDataObserver*>(value);
}

inline std::uintptr_t valueOf(IGfxDataObserver* const& e)
{
    return reinterpret_cast<std::uintptr_t>(e);
}

// The n-th (from 0) of a run of distinct values spaced like heap blocks.
inline IGfxDataObserver* nth(unsigned int n)
{
    return element(0x10000u + 16u * n);
}

inline void fill(TSet& set, unsigned int n)
{
    for (unsigned int i = 0; i < n; ++i)
        set.insert(nth(i));
}

// The meaningful slots: the first count() in the dense modes, every slot
// (null for empty) in hash mode.
inline std::vector<std::uintptr_t> slotsOf(const TSet& set)
{
    const unsigned int n = set.mode() == TSet::eStorageHash ? set.capacity() : set.count();
    std::vector<std::uintptr_t> slots;
    for (unsigned int i = 0; i < n; ++i)
        slots.push_back(valueOf(set.slot(i)));
    return slots;
}

inline std::vector<std::uintptr_t> iterated(const TSet& set)
{
    std::vector<std::uintptr_t> values;
    for (TSet::const_iterator it = set.begin(); it != set.end(); it.incToNextNonNull())
        values.push_back(valueOf(*it));
    return values;
}

// Hash mode: the capacity is a power of two of at least 128, the count is the
// number of occupied slots, at least one slot is empty, no element appears
// twice, and every element lies in its home slot or after it (cyclically)
// with no empty slot in between, so that a probe finds it.
inline ::testing::AssertionResult hashInvariantsHold(const TSet& set)
{
    if (set.mode() != TSet::eStorageHash)
        return ::testing::AssertionFailure() << "not in hash mode";
    const unsigned int size = set.capacity();
    if (size < 128 || (size & (size - 1)) != 0)
        return ::testing::AssertionFailure() << "capacity " << size;
    unsigned int occupied = 0;
    std::vector<std::uintptr_t> elements;
    for (unsigned int s = 0; s < size; ++s)
    {
        IGfxDataObserver* const e = set.slot(s);
        if (e == nullptr)
            continue;
        ++occupied;
        elements.push_back(valueOf(e));
        for (unsigned int i = TSet::homeSlot(e, size); i != s; i = (i + 1) & (size - 1))
        {
            if (set.slot(i) == nullptr)
                return ::testing::AssertionFailure()
                       << "empty slot " << i << " between home and slot " << s << " of 0x"
                       << std::hex << valueOf(e);
        }
    }
    std::sort(elements.begin(), elements.end());
    if (std::adjacent_find(elements.begin(), elements.end()) != elements.end())
        return ::testing::AssertionFailure() << "an element appears twice";
    if (occupied != set.count())
        return ::testing::AssertionFailure()
               << occupied << " occupied slots, count " << set.count();
    if (occupied >= size)
        return ::testing::AssertionFailure() << "no empty slot";
    return ::testing::AssertionSuccess();
}

} // namespace listener_test

#endif
