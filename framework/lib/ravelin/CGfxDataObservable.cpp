#include "ravelin/CGfxDataObservable.h"

#include "HmiDiagnostics.h"

#include <atomic>
#include <limits>

namespace
{

// The last pass of an outermost pass's budget, counted in m_nestedPasses:
// below it, the nested passes run so far; at it, that last pass is owed; one
// above, it is running; two above, a trigger from inside it was skipped and
// reported.
constexpr UInt8 s_owedPass = CGfxDataObservable::s_maxNestedPasses;
static_assert(s_owedPass >= 1 && s_owedPass <= std::numeric_limits<UInt8>::max() - 2,
              "the budget needs its owed pass, and the two states after it must fit");

void reportLoop()
{
    HmiAssertComment("!m_loopGuard", __FILE__, __LINE__, "trigger", false,
                     "loop in observable detected", 0);
    dumpBacktrace("ASSERTION FAILED: !m_loopGuard");
}

// Whether a trigger from inside a pass runs its nested pass now. The budget
// counts every nested pass started below one outermost pass, not only the
// depth: k listeners that each trigger from every notification would
// otherwise run about k^17 passes. All but the last pass of the budget run at
// once; every trigger after them is coalesced into the last one, which the
// outermost pass runs when its own walk ends, so a finite burst of triggers
// is always followed by a pass. A trigger from inside that last pass comes
// from a storm that does not settle: it is skipped, with one report for all.
bool startNestedPass(UInt8& nestedPasses)
{
    if (nestedPasses + 1 < s_owedPass)
    {
        ++nestedPasses;
        reportLoop();
        return true;
    }
    if (nestedPasses + 1 == s_owedPass)
    {
        // Reported here, where the backtrace shows who triggered.
        nestedPasses = s_owedPass;
        reportLoop();
    }
    else if (nestedPasses == s_owedPass + 1)
    {
        nestedPasses = s_owedPass + 2;
        HmiAssertComment("m_nestedPasses < s_maxNestedPasses", __FILE__, __LINE__, "trigger", false,
                         "too many nested notification passes: further triggers skipped", 0);
    }
    return false;
}

} // namespace

// Raises both guards for the length of one pass and puts back what was there
// before, so that a nested pass leaves the outer pass guarded. Restores also
// when an observer's exception unwinds the pass, which would otherwise leave
// the observable refusing every change for good.
class CGfxDataObservable::CPassScope
{
public:
    // `loopGuard` is the loop guard as the caller found it, which it has
    // tested already: each caller's scope is then made for its own kind of
    // pass.
    CPassScope(const CGfxDataObservable& observable, bool loopGuard) noexcept
        : m_observable(observable),
          m_loopGuard(loopGuard),
          m_listenersGuard(observable.m_listenersGuard)
    {
        m_observable.m_loopGuard = true;
        m_observable.m_listenersGuard = true;
    }
    ~CPassScope()
    {
        m_observable.m_loopGuard = m_loopGuard;
        m_observable.m_listenersGuard = m_listenersGuard;
    }
    CPassScope(const CPassScope&) = delete;
    CPassScope& operator=(const CPassScope&) = delete;

private:
    const CGfxDataObservable& m_observable;
    const bool m_loopGuard;
    const bool m_listenersGuard;
};

// Holds the listener set of the observable being walked still while a copy,
// an assignment or a transfer notifies from inside the walk.
class CGfxDataObservable::CWalkScope
{
public:
    explicit CWalkScope(const CGfxDataObservable& observable) noexcept
        : m_observable(observable), m_listenersGuard(observable.m_listenersGuard)
    {
        m_observable.m_listenersGuard = true;
    }
    ~CWalkScope() { m_observable.m_listenersGuard = m_listenersGuard; }
    CWalkScope(const CWalkScope&) = delete;
    CWalkScope& operator=(const CWalkScope&) = delete;

private:
    const CGfxDataObservable& m_observable;
    const bool m_listenersGuard;
};

CGfxDataObservable::CGfxDataObservable()
    : m_listeners(),
      m_frozen(0),
      m_loopGuard(false),
      m_listenersGuard(false),
      m_triggerPending(false),
      m_nestedPasses(0)
{
}

// If an insertion throws, m_listeners is destroyed as a member and releases
// its block; the walk scope lets go of the source.
CGfxDataObservable::CGfxDataObservable(const CGfxDataObservable& other)
    : IGfxDataObservable(),
      m_listeners(),
      m_frozen(0),
      m_loopGuard(false),
      m_listenersGuard(false),
      m_triggerPending(false),
      m_nestedPasses(0)
{
    const CWalkScope walk(other);
    for (TObserverSet::const_iterator it = other.m_listeners.begin(); it != other.m_listeners.end();
         it.incToNextNonNull())
    {
        CGfxDataObservable::registerListener(*it);
    }
}

CGfxDataObservable& CGfxDataObservable::operator=(const CGfxDataObservable& other)
{
    if (m_listenersGuard)
    {
        HmiAssertComment("m_listenersGuard == false", __FILE__, __LINE__, "operator=", false,
                         "[CGfxDataObservable::operator=] listener guard active.", 0);
        return *this;
    }
    if (&other == this)
        return *this;

    m_listeners.clear();
    const CWalkScope walk(other);
    for (TObserverSet::const_iterator it = other.m_listeners.begin(); it != other.m_listeners.end();
         it.incToNextNonNull())
    {
        registerListener(*it);
    }
    return *this;
}

CGfxDataObservable::~CGfxDataObservable()
{
    m_listeners.clear();
}

void CGfxDataObservable::registerListener(IGfxDataObserver* listener)
{
    if (m_listenersGuard)
    {
        HmiAssertComment("m_listenersGuard == false", __FILE__, __LINE__, "registerListener", false,
                         "[CGfxDataObservable::registerListener] listener guard active.", 0);
        return;
    }
    if (listener == nullptr)
        return;

    m_listeners.insert(listener);
    if (m_frozen != 0)
    {
        m_triggerPending = true;
        return;
    }
    listener->onDataChanged();
}

void CGfxDataObservable::unregisterListener(IGfxDataObserver* listener)
{
    if (m_listenersGuard)
    {
        HmiAssertComment("m_listenersGuard == false", __FILE__, __LINE__, "unregisterListener",
                         false, "[CGfxDataObservable::unregisterListener] listener guard active.",
                         0);
        return;
    }
    if (listener == nullptr)
        return;
    m_listeners.erase(listener);
}

void CGfxDataObservable::trigger() const
{
    if (m_frozen != 0)
    {
        m_triggerPending = true;
        return;
    }
    // The guards keep the set unchanged for the whole pass, nested passes
    // included, so it is walked in one loop over its storage; the set's
    // walk skips the empty slots of a hash table, so every call reaches a
    // listener.
    const auto notify = [](IGfxDataObserver* listener) { listener->onDataChanged(); };
    if (m_loopGuard)
    {
        if (startNestedPass(m_nestedPasses))
        {
            const CPassScope pass(*this, true);
            m_listeners.forEach(notify);
        }
        return;
    }

    // The outermost pass, on a path of its own: the loop guard it puts back
    // is known, and the owed pass's test is all that the budget costs it.
    // The fence keeps the compiler from merging the fresh budget's store
    // with the guards' into one wider store after a wider load: that load,
    // right after the last pass's narrower store to the guards, cannot take
    // its data from the store and waits for it (a third more time for a
    // pass to one listener on x86-64). It emits no instruction.
    const CPassScope pass(*this, false);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    m_nestedPasses = 0;
    m_listeners.forEach(notify);
    if (m_nestedPasses == s_owedPass)
    {
        // Still a nested pass: the guards stay raised, the budget spent.
        m_nestedPasses = s_owedPass + 1;
        m_listeners.forEach(notify);
    }
}

void CGfxDataObservable::transferObservers(IGfxDataObservable* target)
{
    if (m_listenersGuard)
    {
        HmiAssertComment("m_listenersGuard == false", __FILE__, __LINE__, "transferObservers",
                         false, "[CGfxDataObservable::transferObservers] listener guard active.",
                         0);
    }
    if (target == nullptr || m_listenersGuard || target == this)
        return;

    {
        const CWalkScope walk(*this);
        for (TObserverSet::const_iterator it = m_listeners.begin(); it != m_listeners.end();
             it.incToNextNonNull())
        {
            target->registerListener(*it);
        }
    }
    m_listeners.clear();
}

void CGfxDataObservable::freeze()
{
    if (m_frozen == std::numeric_limits<Int8>::max())
    {
        // The count stays at its maximum: a wrap to -128 would still count as
        // frozen, but no number of unfreezes would match any more.
        HmiAssertComment("m_frozen < std::numeric_limits<Int8>::max()", __FILE__, __LINE__,
                         "freeze", false, "reached maximum of freeze count", 0);
        return;
    }
    ++m_frozen;
}

void CGfxDataObservable::unfreeze()
{
    if (m_frozen <= 0)
    {
        HmiAssertComment("m_frozen > 0", __FILE__, __LINE__, "unfreeze", false,
                         "trying to unfreeze data observable that is not frozen", 0);
    }
    // NOTE: the count stops at -128 instead of wrapping to +127.
    if (m_frozen != std::numeric_limits<Int8>::min())
        --m_frozen;
    if (m_frozen == 0 && m_triggerPending)
    {
        m_triggerPending = false;
        trigger();
    }
}
