// Callers of the listener set as the observable is one, compiled at -O2 and
// never run: CheckInlineFastPath.cmake reads the symbols of this object to
// prove that the inline mode of insert(), erase() and the iteration is
// inlined into each caller while the array and hash paths stay out of line.
#include "IGfxDataObserver.h"
#include "ravelin/THmiInlineListenerSet.h"

#include <cstdint>

using TProbeSet = THmiInlineListenerSet<IGfxDataObserver*, 4, 128>;

extern "C" bool ravelinProbeInsert(TProbeSet& set, IGfxDataObserver* element)
{
    return set.insert(element);
}

extern "C" bool ravelinProbeErase(TProbeSet& set, IGfxDataObserver* element)
{
    return set.erase(element);
}

extern "C" std::uintptr_t ravelinProbeIterate(const TProbeSet& set)
{
    std::uintptr_t sum = 0;
    for (TProbeSet::const_iterator it = set.begin(), end = set.end(); it != end; ++it)
        sum += reinterpret_cast<std::uintptr_t>(*it);
    return sum;
}
