// The listener set under arbitrary sequences of insert, erase, clear and
// iteration, checked against std::set after every step, with real pointer
// values (elements of a static array) so that home slots and probe runs are
// those of a real process. Beyond the elements, every step checks that the
// mode and capacity never go back and that, in hash mode, every element is
// reached by its probe run from its home slot with no empty slot in between.
#include "ravelin/THmiInlineListenerSet.h"

#include "HmiPlatformSeam.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

namespace
{

struct Item
{
    int payload;
};

typedef THmiInlineListenerSet<Item*, 4, 128> TSet;

constexpr unsigned int s_poolSize = 512;
Item s_pool[s_poolSize];

[[noreturn]] void fail(const char* what, std::size_t step)
{
    std::fprintf(stderr, "fuzz_listener_set: %s after step %zu\n", what, step);
    std::abort();
}

void checkAgainstModel(const TSet& set, const std::set<Item*>& model, unsigned int lastMode,
                       unsigned int lastCapacity, std::size_t step)
{
    if (set.count() != model.size())
        fail("count differs from the model", step);
    if (static_cast<unsigned int>(set.mode()) < lastMode)
        fail("mode went back", step);
    if (set.capacity() < lastCapacity)
        fail("capacity shrank", step);

    std::set<Item*> seen;
    std::size_t visited = 0;
    for (TSet::const_iterator it = set.begin(); it != set.end(); ++it)
    {
        Item* const element = *it;
        if (element == nullptr)
            fail("iteration yielded the empty marker", step);
        if (!seen.insert(element).second)
            fail("iteration yielded an element twice", step);
        if (model.count(element) == 0)
            fail("iteration yielded an element the model lacks", step);
        ++visited;
        if (visited > model.size())
            fail("iteration visits more elements than the set holds", step);
    }
    if (seen.size() != model.size())
        fail("iteration missed an element", step);

    if (set.mode() == TSet::eStorageHash)
    {
        const unsigned int size = set.capacity();
        if (size == 0 || (size & (size - 1)) != 0)
            fail("hash table size is no power of two", step);
        unsigned int empty = 0;
        for (unsigned int i = 0; i < size; ++i)
            empty += set.slot(i) == nullptr ? 1 : 0;
        if (empty == 0)
            fail("hash table has no empty slot", step);
        if (size - empty != model.size())
            fail("occupied slots differ from the count", step);
        for (Item* element : model)
        {
            unsigned int i = TSet::homeSlot(element, size);
            unsigned int probes = 0;
            while (set.slot(i) != element)
            {
                if (set.slot(i) == nullptr)
                    fail("an empty slot lies between an element and its home slot", step);
                i = (i + 1) & (size - 1);
                if (++probes > size)
                    fail("element not in the table", step);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Neither internal check of the set may ever fire on valid use.
    hmiplatform::setAssertReceiver([](const hmiplatform::AssertReport& report) {
        std::fprintf(stderr, "fuzz_listener_set: unexpected report %s in %s\n",
                     report.expression.c_str(), report.function.c_str());
        std::abort();
    });
    return 0;
}

// Input: a sequence of operations. Byte b, then one operand byte o:
//   b >> 6 == 0: insert pool[(b & 1) << 8 | o]
//   b >> 6 == 1: erase  pool[(b & 1) << 8 | o]
//   b >> 6 == 2: clear when b & 1, else iterate only
//   b >> 6 == 3: insert (b & 63) + 1 consecutive pool elements from 2 * o
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TSet set;
    std::set<Item*> model;
    unsigned int lastMode = 0;
    unsigned int lastCapacity = set.capacity();
    std::size_t step = 0;
    for (std::size_t pos = 0; pos + 1 < size; pos += 2, ++step)
    {
        const std::uint8_t b = data[pos];
        const std::uint8_t o = data[pos + 1];
        const unsigned int index = (static_cast<unsigned int>(b & 1) << 8) | o;
        switch (b >> 6)
        {
        case 0:
            set.insert(&s_pool[index]);
            model.insert(&s_pool[index]);
            break;
        case 1:
            set.erase(&s_pool[index]);
            model.erase(&s_pool[index]);
            break;
        case 2:
            if (b & 1)
            {
                set.clear();
                model.clear();
            }
            break;
        default:
            for (unsigned int k = 0; k <= (b & 63u); ++k)
            {
                Item* const element = &s_pool[(2u * o + k) % s_poolSize];
                set.insert(element);
                model.insert(element);
            }
            break;
        }
        checkAgainstModel(set, model, lastMode, lastCapacity, step);
        lastMode = static_cast<unsigned int>(set.mode());
        lastCapacity = set.capacity();
    }
    return 0;
}
