// The listener set under arbitrary sequences of insert, erase, clear and
// iteration, checked against std::set after every step, in two
// instantiations fed the same steps: the library's <T, 4, 128> and
// <T, 2, 8>, which reaches hash mode at its fifth element and so meets
// the hash table's growth and erasure with few elements.
//
// The elements are pointer values of several kinds, since home slots and
// probe runs depend on them: neighbours in one static array, objects from
// the heap, and values made from the input's bytes (the set never
// dereferences an element), which on a 64-bit host may differ only above
// bit 31 and so share their low 32 bits.
//
// Beyond the elements, the checks are the result of every insert and erase,
// that every element is found again (inserting it changes nothing), that the
// mode and capacity after every call are those of the documented growth
// (modelled on its own, not with the set's growthFunction) and that, in hash
// mode, every element is reached by its probe run from its home slot with no
// empty slot in between. Each step checks the whole sets while they hold up
// to 128 elements, every eighth step beyond that, and the end of the input
// always.
//
// The input may also make a chosen allocation of the sets fail (the tests'
// countdown allocator replaces operator new in this binary): an insertion
// that throws must leave the set as it was, mode and capacity included. The
// same holds for an observable's registration, which then has registered
// nobody, notified nobody and owes no pass.
#include "ravelin/CGfxDataObservable.h"
#include "ravelin/THmiInlineListenerSet.h"

#include "FailingAllocator.h"
#include "HmiPlatformSeam.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace
{

struct Item
{
    int payload;
};

typedef THmiInlineListenerSet<Item*, 4, 128> TLibrarySet;
typedef THmiInlineListenerSet<Item*, 2, 8> TEarlyHashSet;

constexpr unsigned int s_poolSize = 512;
Item s_pool[s_poolSize];
constexpr unsigned int s_heapItemCount = 64;
std::vector<std::unique_ptr<Item[]>> s_heapItems;

std::size_t s_step = 0;

// The allocation of the sets' own that is to fail: the n-th from now, 0 for
// none. Only the sets' calls run with the allocator armed, so the model's
// containers never take part in the countdown.
long s_failIn = 0;

// Runs `call` with the countdown armed; false when it threw std::bad_alloc.
template <typename Call>
bool armedCall(Call call)
{
    if (s_failIn == 0)
    {
        call();
        return true;
    }
    const long before = failing_allocator::allocations();
    failing_allocator::failAfter(s_failIn);
    try
    {
        call();
    }
    catch (const std::bad_alloc&)
    {
        failing_allocator::disarm();
        s_failIn = 0;
        return false;
    }
    failing_allocator::disarm();
    s_failIn -= failing_allocator::allocations() - before;
    return true;
}

[[noreturn]] void fail(const char* set, const std::string& what)
{
    std::fprintf(stderr, "fuzz_listener_set: %s: %s after step %zu\n", set, what.c_str(), s_step);
    std::abort();
}

// A pointer made from a value, never dereferenced. 0 would be the empty
// marker, so it becomes 1.
Item* madeUp(std::uint32_t low, unsigned int high)
{
    std::uintptr_t value = low == 0 ? 1u : low;
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the high half exists only on 64-bit hosts
    if (sizeof(std::uintptr_t) == 8)
        value |= static_cast<std::uintptr_t>(static_cast<std::uint64_t>(high) << 32);
    return reinterpret_cast<Item*>(value);
}

// The capacity after a growth from n slots, as documented: 4 up to 3, twice
// a power of two, else twice the next power of two above it.
unsigned int grownCapacity(unsigned int n)
{
    if (n <= 3)
        return 4;
    unsigned int power = 1;
    while (power < n)
        power <<= 1;
    return 2 * power;
}

template <typename TSet>
struct STracked
{
    const char* name;
    unsigned int inlineSize;
    unsigned int hashThreshold;
    TSet set;
    // The documented growth: the mode and capacity the set must have.
    typename TSet::EStorageMode mode = TSet::eStorageInline;
    unsigned int capacity = inlineSize;

    // After an insertion that made the set hold `count` elements.
    void grown(std::size_t count)
    {
        switch (mode)
        {
        case TSet::eStorageInline:
            if (count > inlineSize)
            {
                mode = TSet::eStorageArray;
                capacity = grownCapacity(inlineSize);
            }
            break;
        case TSet::eStorageArray:
            if (count > capacity)
            {
                capacity = grownCapacity(capacity);
                if (capacity >= hashThreshold)
                    mode = TSet::eStorageHash;
            }
            break;
        default:
            if (2 * count > capacity)
                capacity = grownCapacity(capacity);
            break;
        }
    }

    void checkShape() const
    {
        if (set.mode() != mode || set.capacity() != capacity)
            fail(name, "mode " + std::to_string(set.mode()) + " capacity " +
                           std::to_string(set.capacity()) + ", model mode " + std::to_string(mode) +
                           " capacity " + std::to_string(capacity));
    }
};

template <typename TSet>
void checkSet(STracked<TSet>& tracked, const std::set<Item*>& model)
{
    const TSet& set = tracked.set;
    const char* const name = tracked.name;
    if (set.count() != model.size())
        fail(name,
             "count " + std::to_string(set.count()) + ", model " + std::to_string(model.size()));
    tracked.checkShape();

    std::set<Item*> seen;
    for (typename TSet::const_iterator it = set.begin(); it != set.end(); ++it)
    {
        Item* const element = *it;
        if (element == nullptr)
            fail(name, "iteration yielded the empty marker");
        if (!seen.insert(element).second)
            fail(name, "iteration yielded an element twice");
        if (model.count(element) == 0)
            fail(name, "iteration yielded an element the model lacks");
        if (seen.size() > model.size())
            fail(name, "iteration visits more elements than the model holds");
    }
    if (seen.size() != model.size())
        fail(name, "iteration missed an element");

    if (set.mode() != TSet::eStorageHash)
        return;
    const unsigned int size = set.capacity();
    if (size == 0 || (size & (size - 1)) != 0)
        fail(name, "hash table size is no power of two");
    unsigned int empty = 0;
    for (unsigned int i = 0; i < size; ++i)
        empty += set.slot(i) == nullptr ? 1 : 0;
    if (empty == 0)
        fail(name, "hash table has no empty slot");
    if (size - empty != model.size())
        fail(name, "occupied slots differ from the count");
    for (Item* element : model)
    {
        unsigned int i = TSet::homeSlot(element, size);
        unsigned int probes = 0;
        while (set.slot(i) != element)
        {
            if (set.slot(i) == nullptr)
                fail(name, "an empty slot lies between an element and its home slot");
            i = (i + 1) & (size - 1);
            if (++probes > size)
                fail(name, "element not in the table");
        }
    }
}

// Every element is found: inserting it again changes nothing.
template <typename TSet>
void checkFinds(STracked<TSet>& tracked, const std::set<Item*>& model)
{
    for (Item* element : model)
    {
        if (tracked.set.insert(element))
            fail(tracked.name, "an element held was not found and was inserted again");
    }
}

// Inserts into one set; false when the insertion threw, which must have left
// the set as the model still has it.
template <typename TSet>
bool insertInto(STracked<TSet>& tracked, const std::set<Item*>& model, Item* element, bool added)
{
    bool inserted = false;
    if (!armedCall([&] { inserted = tracked.set.insert(element); }))
    {
        if (!added)
            fail(tracked.name, "insert of an element held threw");
        if (tracked.set.contains(element))
            fail(tracked.name, "an insertion that threw left the element stored");
        checkSet(tracked, model);
        return false;
    }
    if (inserted != added)
        fail(tracked.name, added ? "insert of a new element returned false"
                                 : "insert of an element held returned true");
    if (added)
        tracked.grown(model.size() + 1);
    tracked.checkShape();
    return true;
}

template <typename TSet>
void eraseFrom(STracked<TSet>& tracked, Item* element, bool removed)
{
    if (tracked.set.erase(element) != removed)
        fail(tracked.name, removed ? "erase of an element held returned false"
                                   : "erase of an absent element returned true");
    tracked.checkShape();
}

struct SSets
{
    STracked<TLibrarySet> library{"<4, 128>", 4, 128, {}};
    STracked<TEarlyHashSet> early{"<2, 8>", 2, 8, {}};
    std::set<Item*> model;

    // When the second set's insertion throws, the first set takes the
    // element back, so that both go on equal to the model.
    void insert(Item* element)
    {
        const bool added = model.count(element) == 0;
        if (!insertInto(library, model, element, added))
            return;
        if (!insertInto(early, model, element, added))
        {
            eraseFrom(library, element, true);
            return;
        }
        model.insert(element);
    }

    void erase(Item* element)
    {
        const bool removed = model.erase(element) != 0;
        eraseFrom(library, element, removed);
        eraseFrom(early, element, removed);
    }

    void clear()
    {
        model.clear();
        library.set.clear();
        early.set.clear();
        library.checkShape();
        early.checkShape();
    }

    void check()
    {
        checkSet(library, model);
        checkSet(early, model);
    }

    void checkFound()
    {
        checkFinds(library, model);
        checkFinds(early, model);
    }
};

// Registrations on an observable, whose set is the library's <4, 128>, with
// listeners that count their notifications.
struct SCountingListener : IGfxDataObserver
{
    unsigned int notified = 0;
    void onDataChanged() override { ++notified; }
};

constexpr unsigned int s_listenerCount = 96;
SCountingListener s_listeners[s_listenerCount];

struct SObserved
{
    CGfxDataObservable observable;
    std::set<IGfxDataObserver*> registered;
    unsigned int expected[s_listenerCount] = {};
    bool frozen = false;
    bool pending = false;

    SObserved()
    {
        for (SCountingListener& listener : s_listeners)
            listener.notified = 0;
    }

    // o below 128: register listener o % 96; below 224: unregister it; else
    // freeze, or unfreeze when frozen.
    void act(unsigned int o)
    {
        const unsigned int k = (o & 127u) % s_listenerCount;
        SCountingListener* const listener = &s_listeners[k];
        if (o < 128)
        {
            // A registration that throws has not registered, notified or
            // owed anything: the model stays as it is.
            if (armedCall([&] { observable.registerListener(listener); }))
            {
                registered.insert(listener);
                if (frozen)
                    pending = true;
                else
                    ++expected[k];
            }
        }
        else if (o < 224)
        {
            observable.unregisterListener(listener);
            registered.erase(listener);
        }
        else if (!frozen)
        {
            observable.freeze();
            frozen = true;
        }
        else
        {
            observable.unfreeze();
            frozen = false;
            if (pending)
            {
                for (unsigned int j = 0; j < s_listenerCount; ++j)
                    expected[j] += registered.count(&s_listeners[j]) != 0 ? 1 : 0;
            }
            pending = false;
        }
        check();
    }

    void check() const
    {
        const CGfxDataObservable::TObserverSet& set = observable.listeners();
        if (set.count() != registered.size())
            fail("observable", "holds " + std::to_string(set.count()) + " listeners, model " +
                                   std::to_string(registered.size()));
        for (IGfxDataObserver* listener : registered)
        {
            if (!set.contains(listener))
                fail("observable", "a registered listener is missing");
        }
        if (observable.isTriggerPending() != pending)
            fail("observable", pending ? "the owed pass was lost" : "owes a pass the model lacks");
        for (unsigned int j = 0; j < s_listenerCount; ++j)
        {
            if (s_listeners[j].notified != expected[j])
                fail("observable", "listener " + std::to_string(j) + " notified " +
                                       std::to_string(s_listeners[j].notified) + " times, model " +
                                       std::to_string(expected[j]));
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Neither internal check of the set may ever fire on valid use.
    hmiplatform::setAssertReceiver([](const hmiplatform::AssertReport& report) {
        std::fprintf(stderr, "fuzz_listener_set: unexpected report %s in %s\n",
                     report.expression.c_str(), report.function.c_str());
        std::abort();
    });
    // Heap objects of varied sizes, so that their addresses are no one
    // array's neighbours.
    for (unsigned int i = 0; i < s_heapItemCount; ++i)
        s_heapItems.emplace_back(new Item[1 + (i * 7) % 13]);
    return 0;
}

// Input: a sequence of operations, one operation byte b and its operands:
//   b >> 5 == 0: insert pool[(b & 1) << 8 | o]              (o: 1 byte)
//   b >> 5 == 1: erase  pool[(b & 1) << 8 | o]              (o: 1 byte)
//   b >> 5 == 2: insert the made-up value v, high half b & 3 (v: 4 bytes)
//   b >> 5 == 3: erase  the made-up value v, high half b & 3 (v: 4 bytes)
//   b >> 5 == 4: by b & 3: 0 check that every element is found, 1 clear,
//                2 make the ((b >> 2) & 7) + 1-th allocation of the sets from
//                now fail, 3 SObserved::act(o)                 (o: 1 byte for 3)
//   b >> 5 == 5: insert (b & 31) + 1 consecutive pool elements from 2 * o
//   b >> 5 == 6: insert heap object o % 64 (b & 1 clear) or erase it (b & 1 set)
//   b >> 5 == 7: erase (b & 31) + 1 elements held, from the o-th in pointer order
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SSets sets;
    SObserved observed;
    s_step = 0;
    s_failIn = 0;
    std::size_t pos = 0;
    while (pos < size)
    {
        const std::uint8_t b = data[pos++];
        const unsigned int op = b >> 5;
        const std::size_t operandSize = (op == 2 || op == 3)         ? 4
                                        : (op == 4 && (b & 3u) != 3) ? 0
                                                                     : 1;
        if (pos + operandSize > size)
            break;
        const std::uint8_t* const operand = data + pos;
        pos += operandSize;
        const unsigned int o = operandSize == 0 ? 0 : operand[0];
        switch (op)
        {
        case 0:
            sets.insert(&s_pool[((b & 1u) << 8) | o]);
            break;
        case 1:
            sets.erase(&s_pool[((b & 1u) << 8) | o]);
            break;
        case 2:
        case 3:
        {
            const std::uint32_t low = static_cast<std::uint32_t>(operand[0]) |
                                      (static_cast<std::uint32_t>(operand[1]) << 8) |
                                      (static_cast<std::uint32_t>(operand[2]) << 16) |
                                      (static_cast<std::uint32_t>(operand[3]) << 24);
            Item* const element = madeUp(low, b & 3u);
            if (op == 2)
                sets.insert(element);
            else
                sets.erase(element);
            break;
        }
        case 4:
            if ((b & 3u) == 0)
                sets.checkFound();
            else if ((b & 3u) == 1)
                sets.clear();
            else if ((b & 3u) == 2)
                s_failIn = ((b >> 2) & 7) + 1;
            else
                observed.act(o);
            break;
        case 5:
            for (unsigned int k = 0; k <= (b & 31u); ++k)
                sets.insert(&s_pool[(2u * o + k) % s_poolSize]);
            break;
        case 6:
            if (b & 1)
                sets.erase(&s_heapItems[o % s_heapItemCount][0]);
            else
                sets.insert(&s_heapItems[o % s_heapItemCount][0]);
            break;
        default:
        {
            if (sets.model.empty())
                break;
            std::vector<Item*> victims;
            auto it = sets.model.begin();
            std::advance(it, o % sets.model.size());
            for (unsigned int k = 0; k <= (b & 31u) && it != sets.model.end(); ++k, ++it)
                victims.push_back(*it);
            for (Item* victim : victims)
                sets.erase(victim);
            break;
        }
        }
        // Every step while the sets are small; in large ones, whose full
        // check costs a pass over the table, every eighth step and at the end.
        if (sets.model.size() <= 128 || (s_step & 7) == 7)
            sets.check();
        ++s_step;
    }
    sets.checkFound();
    sets.check();
    return 0;
}
