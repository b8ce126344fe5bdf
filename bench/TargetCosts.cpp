// What the library costs a target in RAM: the heap the twenty registries hold
// once built from the reference design, the heap of each name added at run
// time, the heap of an observable's listeners, and the size of the objects a
// caller embeds. Run on the target (under qemu-user for ARM) by
// scripts/bench-target-costs, which adds the image figures and writes
// docs/target-costs.md.
//
// Every operator new and delete of the process goes through the counting
// allocator below: the library's own allocations (Boost's nodes and buckets,
// the name copies, the listener blocks) are counted as they are made and
// released, with no change to the library. Blocks that are released again
// (a rehash's old buckets, a trace line's text) do not count; only what stays
// held does.
//
// Output: one "key value" line per figure, into the file named by the only
// argument.
#include "HmiPlatformSeam.h"
#include "IGfxDataObserver.h"
#include "ravelin/CGfxDataObservable.h"
#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/EGfxIdentifierType.h"
#include "ravelin/GfxIdentifiers.h"
#include "ravelin/THmiInlineListenerSet.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{

// The live blocks, by address, in a fixed table outside the heap: an open
// addressing table with linear probing and backward-shift removal, so that
// counting allocates nothing. The registries of the reference design hold
// about 92,000 blocks and the names added here fewer than 60,000 more; the
// table is kept at most half full, 262,144 blocks, and the program stops
// with a message rather than count past that.
constexpr std::size_t s_slotCount = std::size_t{1} << 19;

struct SLiveBlock
{
    void* address;
    std::size_t size;
    std::size_t footprint;
};

SLiveBlock s_live[s_slotCount];
std::size_t s_liveBytes = 0;
std::size_t s_liveFootprint = 0;
std::size_t s_liveBlocks = 0;

// The heap a block takes from the C library's allocator: with glibc, its
// usable size (the request rounded up to the allocator's granule, at least
// its smallest chunk) and the size word in front of it. Measured per block,
// so that blocks a release left in the allocator's caches do not blur it.
std::size_t footprintOf(void* address, std::size_t size)
{
#if defined(__GLIBC__)
    (void)size;
    return malloc_usable_size(address) + sizeof(std::size_t);
#else
    (void)address;
    return size;
#endif
}

std::size_t homeOf(const void* address)
{
    std::uint64_t x = reinterpret_cast<std::uintptr_t>(address);
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    return static_cast<std::size_t>(x) & (s_slotCount - 1);
}

void remember(void* address, std::size_t size)
{
    if (s_liveBlocks + 1 >= s_slotCount / 2)
    {
        std::fputs("target-costs: more live blocks than the counting table holds\n", stderr);
        std::abort();
    }
    std::size_t i = homeOf(address);
    while (s_live[i].address != nullptr)
        i = (i + 1) & (s_slotCount - 1);
    s_live[i] = SLiveBlock{address, size, footprintOf(address, size)};
    s_liveBytes += size;
    s_liveFootprint += s_live[i].footprint;
    ++s_liveBlocks;
}

void forget(void* address)
{
    std::size_t hole = homeOf(address);
    while (s_live[hole].address != address)
    {
        if (s_live[hole].address == nullptr)
        {
            std::fputs("target-costs: a block released that was never counted\n", stderr);
            std::abort();
        }
        hole = (hole + 1) & (s_slotCount - 1);
    }
    s_liveBytes -= s_live[hole].size;
    s_liveFootprint -= s_live[hole].footprint;
    --s_liveBlocks;
    s_live[hole].address = nullptr;
    for (std::size_t j = (hole + 1) & (s_slotCount - 1); s_live[j].address != nullptr;
         j = (j + 1) & (s_slotCount - 1))
    {
        const std::size_t home = homeOf(s_live[j].address);
        const bool stays = hole < j ? (hole < home && home <= j) : (home > hole || home <= j);
        if (!stays)
        {
            s_live[hole] = s_live[j];
            s_live[j].address = nullptr;
            hole = j;
        }
    }
}

void* allocate(std::size_t size)
{
    void* const p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    remember(p, size);
    return p;
}

void release(void* p) noexcept
{
    if (p == nullptr)
        return;
    forget(p);
    std::free(p);
}

// What the heap holds at one moment: the bytes asked for, the blocks, and
// what the allocator set aside for them. Take it before building a report
// key, which may allocate.
struct SHeap
{
    std::size_t bytes;
    std::size_t blocks;
    std::size_t footprint;
};

SHeap heapNow()
{
    return SHeap{s_liveBytes, s_liveBlocks, s_liveFootprint};
}

class CReport
{
public:
    explicit CReport(std::FILE* out) : m_out(out) {}

    void figure(const std::string& key, long long value)
    {
        std::fprintf(m_out, "%s %lld\n", key.c_str(), value);
    }
    void heapHeld(const std::string& key, const SHeap& before, const SHeap& after)
    {
        figure(key + ".bytes", static_cast<long long>(after.bytes - before.bytes));
        figure(key + ".blocks", static_cast<long long>(after.blocks - before.blocks));
        figure(key + ".allocator_bytes",
               static_cast<long long>(after.footprint - before.footprint));
    }

private:
    std::FILE* m_out;
};

class CQuietObserver : public IGfxDataObserver
{
public:
    void onDataChanged() override {}
};

// Names of one length, none of them in the reference design, written into
// `text` so that making one allocates nothing.
struct SName
{
    char text[32];
};

SName dynamicName(const char* stem, unsigned int n)
{
    SName name;
    std::snprintf(name.text, sizeof name.text, "%s_%06u", stem, n);
    return name;
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    std::FILE* const out = std::fopen(argv[1], "w");
    if (out == nullptr)
    {
        std::perror(argv[1]);
        return 1;
    }
    CReport report(out);
    // Each registry traces its construction and each dynamic id; the lines
    // are not wanted here, and writing them costs no held heap either way.
    hmiplatform::setTraceReceiver([](const char*, const std::string&) {});

    report.figure("pointer_bytes", static_cast<long long>(sizeof(void*)));
    report.figure("sizeof.listener_set",
                  static_cast<long long>(sizeof(THmiInlineListenerSet<IGfxDataObserver*, 4, 128>)));
    report.figure("sizeof.observable", static_cast<long long>(sizeof(CGfxDataObservable)));
    report.figure("sizeof.registry", static_cast<long long>(sizeof(CGfxIdentifierRegistry)));
    // Entry 0 belongs to no type.
    report.figure("static_names", GfxIdentifiers::getStaticParameterIdCount() - 1);
    // The texts the registries index, terminators included, to set their
    // heap against.
    std::size_t textBytes = 0;
    for (unsigned int i = 0; i < GfxIdentifiers::getStaticParameterIdCount(); ++i)
        textBytes += std::strlen(GfxIdentifiers::getStaticParameterString(i)) + 1;
    report.figure("static_text_bytes", static_cast<long long>(textBytes));

    // The twenty registries, one after another; the first also allocates
    // the array of registry pointers.
    const SHeap start = heapNow();
    SHeap before = start;
    for (unsigned int type = 0; type < eGfxIdTypeCount; ++type)
    {
        (void)CGfxIdentifierRegistry::getInstance(static_cast<EGfxIdentifierType>(type));
        const SHeap after = heapNow();
        report.heapHeld("registry." + std::string(CGfxIdentifierRegistry::s_typePrefixes[type]),
                        before, after);
        before = after;
    }
    report.heapHeld("registries", start, before);

    // Names met at run time, all of one length: with a dynamic id
    // (getOrCreateId), and stored without one (getOrCreateRegisteredName).
    // The first name alone, then the average over many, rehashes included.
    const unsigned int manyNames = 10000;
    report.figure("dynamic.name_length",
                  static_cast<long long>(std::strlen(dynamicName("dynamic", 0).text)));
    report.figure("dynamic.many", manyNames);
    struct SNameKind
    {
        const char* key;
        EGfxIdentifierType type;
        bool withId;
    };
    const SNameKind kinds[] = {
        {"dynamic.id", eGfxIdWidget, true},
        {"dynamic.stored", eGfxIdParameter, false},
    };
    for (const SNameKind& kind : kinds)
    {
        CGfxIdentifierRegistry& registry = CGfxIdentifierRegistry::getInstance(kind.type);
        const SHeap first = heapNow();
        for (unsigned int n = 0; n < manyNames; ++n)
        {
            const SName name = dynamicName(kind.withId ? "dynamic" : "stored_", n);
            const SHeap made = heapNow();
            if (kind.withId)
                (void)registry.getOrCreateId(name.text);
            else
                (void)registry.getOrCreateRegisteredName(name.text);
            const SHeap stored = heapNow();
            if (n == 0)
                report.heapHeld(std::string(kind.key) + ".first", made, stored);
        }
        const SHeap last = heapNow();
        report.heapHeld(std::string(kind.key) + ".many", first, last);
    }

    // An observable's listener storage at the sizes where it grows.
    const unsigned int listenerCounts[] = {4, 5, 9, 17, 33, 65, 66, 129};
    static CQuietObserver observers[129];
    for (unsigned int count : listenerCounts)
    {
        const SHeap empty = heapNow();
        {
            CGfxDataObservable observable;
            for (unsigned int i = 0; i < count; ++i)
                observable.registerListener(&observers[i]);
            const SHeap held = heapNow();
            report.heapHeld("listeners." + std::to_string(count), empty, held);
        }
        // The observable released its block, and the report's keys theirs:
        // the count must be back where it was, or it miscounts releases.
        const SHeap after = heapNow();
        if (after.bytes != empty.bytes || after.blocks != empty.blocks)
        {
            std::fprintf(
                stderr,
                "target-costs: %zu bytes in %zu blocks before an observable, %zu in %zu after it\n",
                empty.bytes, empty.blocks, after.bytes, after.blocks);
            std::fclose(out);
            return 1;
        }
    }

    return std::fclose(out) == 0 ? 0 : 1;
}
