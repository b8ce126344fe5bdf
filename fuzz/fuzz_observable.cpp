// The observable under arbitrary sequences of register, unregister, trigger,
// freeze, unfreeze, transfer, copy and assignment, on three observables and
// six listeners that themselves call back into the observables from their
// notifications. Beyond no crash and no sanitizer finding, after every step
// taken outside a notification: each observable holds only the listeners of
// this test, each once; the guards are down again (no guard or loop report is
// made outside a notification); and a trigger of an unfrozen observable then
// notifies each of its listeners exactly once.
#include "ravelin/CGfxDataObservable.h"

#include "HmiPlatformSeam.h"
#include "IGfxDataObserver.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace
{

constexpr unsigned int s_observableCount = 3;
constexpr unsigned int s_listenerCount = 6;
// Notifications that act, nested: enough to reach nested passes, copies made
// inside passes and transfers during walks, small enough to stay fast.
constexpr unsigned int s_maxActingDepth = 3;

[[noreturn]] void fail(const char* what, std::size_t step)
{
    std::fprintf(stderr, "fuzz_observable: %s (step %zu)\n", what, step);
    std::abort();
}

struct Script
{
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;

    bool next(std::uint8_t& a, std::uint8_t& o)
    {
        if (pos + 1 >= size)
            return false;
        a = data[pos];
        o = data[pos + 1];
        pos += 2;
        return true;
    }
};

Script s_script;
std::unique_ptr<CGfxDataObservable> s_observables[s_observableCount];
unsigned int s_depth = 0; // notifications on the stack
bool s_quiet = false;     // listeners only count, they do not act
std::size_t s_step = 0;

class CListener : public IGfxDataObserver
{
public:
    void onDataChanged() override;
    unsigned long m_calls = 0;
};

CListener s_listeners[s_listenerCount];

IGfxDataObserver* listenerFor(std::uint8_t o)
{
    const unsigned int k = (o / s_observableCount) % (s_listenerCount + 1);
    return k == s_listenerCount ? nullptr : &s_listeners[k];
}

void act(std::uint8_t a, std::uint8_t o)
{
    CGfxDataObservable& observable = *s_observables[o % s_observableCount];
    CGfxDataObservable& other = *s_observables[(o / s_observableCount) % s_observableCount];
    IGfxDataObservable& asInterface = observable;
    switch (a % 10)
    {
    case 0:
        observable.registerListener(listenerFor(o));
        break;
    case 1:
        observable.unregisterListener(listenerFor(o));
        break;
    case 2:
        asInterface.trigger();
        break;
    case 3:
        observable.freeze();
        break;
    case 4:
        asInterface.unfreeze();
        break;
    case 5:
    {
        // Onto another observable, onto itself, or onto null.
        const unsigned int k = (o / s_observableCount) % (s_observableCount + 1);
        asInterface.transferObservers(k == s_observableCount ? nullptr : s_observables[k].get());
        break;
    }
    case 6:
    {
        CGfxDataObservable copy(observable);
        if (a & 0x10)
            copy.trigger();
        break;
    }
    case 7:
        observable = other; // self-assignment included
        break;
    case 8:
    {
        // A copy that is assigned to and transfers back before it dies.
        CGfxDataObservable copy;
        copy = observable;
        copy.transferObservers(&other);
        break;
    }
    default:
        // Replacing an observable is only sound outside its own notification.
        if (s_depth == 0)
            s_observables[o % s_observableCount].reset(new CGfxDataObservable());
        break;
    }
}

void CListener::onDataChanged()
{
    ++m_calls;
    if (s_quiet || s_depth >= s_maxActingDepth)
        return;
    std::uint8_t a;
    std::uint8_t o;
    if (!s_script.next(a, o))
        return;
    ++s_depth;
    act(a, o);
    --s_depth;
}

void checkAtRest()
{
    for (unsigned int k = 0; k < s_observableCount; ++k)
    {
        CGfxDataObservable& observable = *s_observables[k];
        std::set<IGfxDataObserver*> seen;
        for (CGfxDataObservable::TObserverSet::const_iterator it = observable.listeners().begin();
             it != observable.listeners().end(); it.incToNextNonNull())
        {
            IGfxDataObserver* const listener = *it;
            bool known = false;
            for (CListener& candidate : s_listeners)
                known = known || listener == &candidate;
            if (!known)
                fail("an observable holds a pointer that was never registered", s_step);
            if (!seen.insert(listener).second)
                fail("an observable holds a listener twice", s_step);
        }
        if (seen.size() != observable.listeners().count())
            fail("the listener count differs from the listeners iterated", s_step);

        if (observable.freezeCount() != 0)
            continue;
        unsigned long before[s_listenerCount];
        for (unsigned int i = 0; i < s_listenerCount; ++i)
            before[i] = s_listeners[i].m_calls;
        s_quiet = true;
        observable.trigger();
        s_quiet = false;
        for (unsigned int i = 0; i < s_listenerCount; ++i)
        {
            const unsigned long expected = seen.count(&s_listeners[i]) != 0 ? 1u : 0u;
            if (s_listeners[i].m_calls - before[i] != expected)
                fail("a trigger at rest did not notify each listener exactly once", s_step);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Reports are expected (guards, loops, freeze limits); outside every
    // notification, a guard or loop report means a guard was left raised.
    hmiplatform::setAssertReceiver([](const hmiplatform::AssertReport& report) {
        if (s_depth == 0 && (report.expression == "m_listenersGuard == false" ||
                             report.expression == "!m_loopGuard"))
        {
            // Calls made directly by a step (depth 0) on an observable that
            // is in no pass must never meet a raised guard.
            fail(("guard report outside a notification: " + report.expression + " in " +
                  report.function)
                     .c_str(),
                 s_step);
        }
    });
    hmiplatform::setBacktraceReceiver([](const std::string&) {});
    hmiplatform::setConsoleReceiver([](const std::string&) {});
    hmiplatform::setTraceReceiver([](const char*, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (std::unique_ptr<CGfxDataObservable>& observable : s_observables)
        observable.reset(new CGfxDataObservable());
    s_script = Script{data, size, 0};
    s_depth = 0;
    s_step = 0;
    std::uint8_t a;
    std::uint8_t o;
    while (s_script.next(a, o))
    {
        act(a, o);
        checkAtRest();
        ++s_step;
    }
    for (std::unique_ptr<CGfxDataObservable>& observable : s_observables)
        observable.reset();
    return 0;
}
