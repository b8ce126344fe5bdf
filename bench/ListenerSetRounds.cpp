// A fixed amount of listener-set work for valgrind's cachegrind, whose
// instruction counts the rest of the machine cannot disturb: ROUNDS rounds of
// insert n elements into a new set, insert each again, iterate, erase all.
//
//   valgrind --tool=cachegrind --cache-sim=no ravelin_listener_rounds ravelin 2 100000
//
// Run it with 0 rounds too and subtract, then divide by ROUNDS * 4 * n for
// the instructions per element operation.
#include "BenchSupport.h"

#include "ravelin/THmiInlineListenerSet.h"

#include <llvm/ADT/SmallPtrSet.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

using Element = IGfxDataObserver*;

template <class Set>
[[gnu::noinline]] std::uintptr_t round(const std::vector<Element>& elements)
{
    Set set;
    std::uintptr_t sum = 0;
    for (Element element : elements)
        set.insert(element);
    for (Element element : elements)
        set.insert(element);
    for (Element element : set)
        sum += reinterpret_cast<std::uintptr_t>(element);
    for (Element element : elements)
        set.erase(element);
    asm volatile("" : : "r"(&set) : "memory");
    return sum;
}

template <class Set>
std::uintptr_t rounds(const std::vector<Element>& elements, long count)
{
    std::uintptr_t sum = 0;
    for (long i = 0; i < count; ++i)
        sum += round<Set>(elements);
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || (std::strcmp(argv[1], "ravelin") != 0 && std::strcmp(argv[1], "llvm") != 0))
    {
        std::fprintf(stderr, "usage: %s ravelin|llvm N ROUNDS\n", argv[0]);
        return 2;
    }
    const auto elements =
        benchsupport::CObserverPool::instance().take(static_cast<std::size_t>(std::atol(argv[2])));
    const long count = std::atol(argv[3]);
    const std::uintptr_t sum = std::strcmp(argv[1], "ravelin") == 0
                                   ? rounds<THmiInlineListenerSet<Element, 4, 128>>(elements, count)
                                   : rounds<llvm::SmallPtrSet<Element, 4>>(elements, count);
    std::printf("%lu\n", static_cast<unsigned long>(sum & 1u));
    return 0;
}
