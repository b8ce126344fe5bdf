#include "ravelin/CGfxDataObservable.h"

#include "HmiDiagnostics.h"

#include <limits>

// Raises both guards for the length of one pass and puts back what was there
// before, so that a nested pass leaves the outer pass guarded. Restores also
// when an observer's exception unwinds the pass, which would otherwise leave
// the observable refusing every change for good.
class CGfxDataObservable::CPassScope
{
public:
    explicit CPassScope(const CGfxDataObservable& observable) noexcept
        : m_observable(observable),
          m_loopGuard(observable.m_loopGuard),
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
    if (!m_loopGuard)
    {
        // The outermost pass: a fresh budget for the passes nested in it.
        m_nestedPasses = 0;
    }
    else if (m_nestedPasses >= s_maxNestedPasses)
    {
        // The budget counts every nested pass started below this outermost
        // pass, not only the depth: k listeners that each trigger from every
        // notification would otherwise run about k^17 passes. One report for
        // all the triggers skipped in this outermost pass.
        if (m_nestedPasses == s_maxNestedPasses)
        {
            m_nestedPasses = s_maxNestedPasses + 1;
            HmiAssertComment("m_nestedPasses < s_maxNestedPasses", __FILE__, __LINE__, "trigger",
                             false, "too many nested notification passes: further triggers skipped",
                             0);
        }
        return;
    }
    else
    {
        ++m_nestedPasses;
        HmiAssertComment("!m_loopGuard", __FILE__, __LINE__, "trigger", false,
                         "loop in observable detected", 0);
        dumpBacktrace("ASSERTION FAILED: !m_loopGuard");
    }

    const CPassScope pass(*this);
    // The guards keep the set unchanged for the whole pass, nested passes
    // included, so it is walked in one loop over its storage; the set's
    // walk skips the empty slots of a hash table, so every call reaches a
    // listener.
    m_listeners.forEach([](IGfxDataObserver* listener) { listener->onDataChanged(); });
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
