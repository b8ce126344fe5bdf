#include "BenchObservers.h"

#include "IGfxDataObserver.h"

#ifdef RAVELIN_BENCH_FIXED_OBSERVER_ADDRESSES
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#endif

namespace
{

class CCountingObserver final : public IGfxDataObserver
{
public:
    void onDataChanged() override { ++m_calls; }
    std::uint64_t m_calls = 0;
    char m_padding[48] = {};
};

} // namespace

namespace benchobservers
{

#ifdef RAVELIN_BENCH_FIXED_OBSERVER_ADDRESSES
// The instruction counts: an observer's address is what the listener set
// hashes, and the heap begins where the program ends, so observers from the
// heap would move, and the counts of hash mode with them, whenever any code
// grew. From one mapping at a fixed address, in order, every build of every
// target hashes the same addresses.
IGfxDataObserver* newCountingObserver()
{
    constexpr std::size_t arenaBytes = std::size_t{1} << 20;
    static char* arenaNext = nullptr;
    static char* arenaEnd = nullptr;
    if (arenaNext == nullptr)
    {
        void* const wanted = reinterpret_cast<void*>(std::uintptr_t{0x30000000});
        void* const got =
            mmap(wanted, arenaBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (got != wanted)
        {
            std::fprintf(stderr, "newCountingObserver: no mapping at %p for the observers\n",
                         wanted);
            std::abort();
        }
        arenaNext = static_cast<char*>(got);
        arenaEnd = arenaNext + arenaBytes;
    }
    if (static_cast<std::size_t>(arenaEnd - arenaNext) < sizeof(CCountingObserver))
    {
        std::fprintf(stderr, "newCountingObserver: the observer mapping is full\n");
        std::abort();
    }
    IGfxDataObserver* const observer = new (arenaNext) CCountingObserver();
    arenaNext += sizeof(CCountingObserver);
    return observer;
}
#else
IGfxDataObserver* newCountingObserver()
{
    return new CCountingObserver();
}
#endif

std::uint64_t callsOf(const IGfxDataObserver* observer)
{
    return static_cast<const CCountingObserver*>(observer)->m_calls;
}

} // namespace benchobservers
