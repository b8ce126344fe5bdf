// Observers for the observable's tests: they count their notifications and
// can run an action from inside each one.
#ifndef RAVELIN_TESTS_OBSERVABLETESTSUPPORT_H
#define RAVELIN_TESTS_OBSERVABLETESTSUPPORT_H

#include "ravelin/CGfxDataObservable.h"

#include "IGfxDataObserver.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace observable_test
{

// A notification runs in a fixed order: the probe counts it, appends itself to the log, then runs
// its action, so an action already sees its own call recorded. The helper functions read an
// observable's current listeners, in the set's own order or sorted by address.
class CProbe final : public IGfxDataObserver
{
public:
    CProbe() = default;
    CProbe(const CProbe&) = delete;
    CProbe& operator=(const CProbe&) = delete;

    void onDataChanged() override
    {
        ++calls;
        if (log != nullptr)
            log->push_back(this);
        if (action)
            action(*this);
    }

    int calls = 0;
    // Not owned; probes that share one log record the order in which they were notified.
    std::vector<const CProbe*>* log = nullptr;
    std::function<void(CProbe&)> action;
};

inline std::vector<IGfxDataObserver*> listenersOf(const CGfxDataObservable& observable)
{
    std::vector<IGfxDataObserver*> result;
    const CGfxDataObservable::TObserverSet& set = observable.listeners();
    for (CGfxDataObservable::TObserverSet::const_iterator it = set.begin(); it != set.end();
         it.incToNextNonNull())
        result.push_back(*it);
    return result;
}

inline std::vector<IGfxDataObserver*> sortedListenersOf(const CGfxDataObservable& observable)
{
    std::vector<IGfxDataObserver*> result = listenersOf(observable);
    // Address order does not depend on the set's order, so expected pointers must be sorted too.
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace observable_test

#endif
