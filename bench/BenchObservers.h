// The observers that the notification and listener benchmarks use. The class
// behind them is defined in BenchObservers.cpp and nowhere else, so that no
// benchmark source can see an override of onDataChanged(): every variant,
// the library's trigger(), the limit and each peer's slot alike, makes a real
// virtual call, and none is devirtualised into an inline increment.
#ifndef RAVELIN_BENCH_BENCHOBSERVERS_H
#define RAVELIN_BENCH_BENCHOBSERVERS_H

#include <cstddef>
#include <cstdint>

class IGfxDataObserver;

namespace benchobservers
{

// An observer on the heap whose notification only counts; of a realistic
// size (64 bytes), not packed. Never released: the pool lives as long as the
// process.
IGfxDataObserver* newCountingObserver();

// The notifications that `observer`, made by newCountingObserver(), received.
std::uint64_t callsOf(const IGfxDataObserver* observer);

} // namespace benchobservers

#endif
