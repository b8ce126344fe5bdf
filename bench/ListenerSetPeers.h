// The listener set and its peers behind one interface, SetOps<Set>: insert,
// erase and a visit of every element. Shared by the timed benchmarks
// (ListenerSetBench.cpp) and the instruction-count driver (icount/), so that
// both measure the very same operations.
#ifndef RAVELIN_BENCH_LISTENERSETPEERS_H
#define RAVELIN_BENCH_LISTENERSETPEERS_H

#include "BenchSupport.h"

#include "ravelin/THmiInlineListenerSet.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace benchpeers
{

using Element = IGfxDataObserver*;
using CRavelinSet = THmiInlineListenerSet<IGfxDataObserver*, 4, 128>;

// What an engineer writes with a vector: linear search, swap-with-last erase.
struct CVectorSet
{
    std::vector<Element> m_items;
};

template <class Set>
struct SetOps
{
    static void insert(Set& set, Element element) { set.insert(element); }
    static void erase(Set& set, Element element) { set.erase(element); }
    template <class F>
    static void forEach(const Set& set, F&& f)
    {
        for (Element element : set)
            f(element);
    }
};

template <>
struct SetOps<CVectorSet>
{
    static void insert(CVectorSet& set, Element element)
    {
        if (std::find(set.m_items.begin(), set.m_items.end(), element) == set.m_items.end())
            set.m_items.push_back(element);
    }
    static void erase(CVectorSet& set, Element element)
    {
        auto found = std::find(set.m_items.begin(), set.m_items.end(), element);
        if (found != set.m_items.end())
        {
            *found = set.m_items.back();
            set.m_items.pop_back();
        }
    }
    template <class F>
    static void forEach(const CVectorSet& set, F&& f)
    {
        for (Element element : set.m_items)
            f(element);
    }
};

// The limit: an array that never searches. Insertion appends, a held
// element is found at its known position, erasure drops the last element.
// No set can do less, since no set knows where an element is without looking.
// Nor may it touch more memory than a real set: the erase benchmark fills a
// batch of sets, and sets of 8 KB each would pay a cache miss per set that a
// 40-byte set never pays. No benchmark reads back the elements of more than
// one set, so every set writes them into one shared buffer and is itself only
// its count.
struct CLimitArray
{
    inline static Element s_items[1024] = {};
    std::size_t m_count = 0;
};

template <>
struct SetOps<CLimitArray>
{
    static void insert(CLimitArray& set, Element element)
    {
        CLimitArray::s_items[set.m_count++] = element;
    }
    static void insertHeld(CLimitArray&, Element element, std::size_t position)
    {
        benchsupport::keep(CLimitArray::s_items[position] == element);
    }
    static void erase(CLimitArray& set, Element) { --set.m_count; }
    template <class F>
    static void forEach(const CLimitArray& set, F&& f)
    {
        for (std::size_t i = 0; i < set.m_count; ++i)
            f(CLimitArray::s_items[i]);
    }
};

template <>
struct SetOps<CRavelinSet>
{
    static void insert(CRavelinSet& set, Element element) { set.insert(element); }
    static void erase(CRavelinSet& set, Element element) { set.erase(element); }
    template <class F>
    static void forEach(const CRavelinSet& set, F&& f)
    {
        for (auto it = set.begin(), end = set.end(); it != end; ++it)
            f(*it);
    }
};

} // namespace benchpeers

#endif
