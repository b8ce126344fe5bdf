#include "ravelin/CGfxDataObservable.h"

#include "HmiDiagnostics.h"

#include <limits>

namespace
{

// The count of loop triggers once the outermost pass is stopped as a storm,
// while the storm's last pass runs, and once a trigger from inside that last
// pass was left out.
constexpr UInt16 s_stormStopped = CGfxDataObservable::s_maxLoopTriggers + 1;
constexpr UInt16 s_lastPass = s_stormStopped + 1;
constexpr UInt16 s_lastPassTriggered = s_lastPass + 1;
static_assert(s_lastPassTriggered > CGfxDataObservable::s_maxLoopTriggers, "the stop must fit");
static_assert(CGfxDataObservable::s_maxNestedDepth >= 15 &&
                  CGfxDataObservable::s_maxNestedDepth <= 31,
              "16 to 32 passes on the stack, as many as the depth's five bits hold");

// Whether a pass `depth` deep takes the triggers from inside it as walks of
// its own instead of nested passes.
constexpr bool atNestingBound(unsigned int depth)
{
    return depth >= CGfxDataObservable::s_maxNestedDepth;
}

// What every pass does with each listener.
constexpr auto s_notify = [](IGfxDataObserver* listener) { listener->onDataChanged(); };

void reportLoop()
{
    HmiAssertComment("!m_loopGuard", __FILE__, __LINE__, "trigger", false,
                     "loop in observable detected", 0);
    dumpBacktrace("ASSERTION FAILED: !m_loopGuard");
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
    // The outermost pass leaves the count of loop triggers at 0 for the next
    // one, also when an exception ends it. Tested first: after a pass that
    // found it 0 the compiler drops the store.
    ~CPassScope()
    {
        m_observable.m_loopGuard = m_loopGuard;
        m_observable.m_listenersGuard = m_listenersGuard;
        if (!m_loopGuard && m_observable.m_loopTriggers != 0)
            m_observable.m_loopTriggers = 0;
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

// One more notification of the observable nested for the length of its
// scope; the depth it found is put back, also when an exception unwinds.
class CGfxDataObservable::CDepthScope
{
public:
    explicit CDepthScope(const CGfxDataObservable& observable) noexcept
        : m_observable(observable), m_depth(observable.m_nestedDepth)
    {
        m_observable.m_nestedDepth = m_depth + 1;
    }
    ~CDepthScope() { m_observable.m_nestedDepth = m_depth; }
    CDepthScope(const CDepthScope&) = delete;
    CDepthScope& operator=(const CDepthScope&) = delete;

private:
    const CGfxDataObservable& m_observable;
    const UInt8 m_depth;
};

CGfxDataObservable::CGfxDataObservable()
    : m_listeners(),
      m_frozen(0),
      m_loopGuard(false),
      m_listenersGuard(false),
      m_triggerPending(false),
      m_nestedDepth(0),
      m_loopTriggers(0)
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
      m_nestedDepth(0),
      m_loopTriggers(0)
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
    // One level is kept for a pass started from the innermost registration
    // notification: its nested passes need it.
    if (m_nestedDepth + 1 >= s_maxNestedDepth)
    {
        HmiAssertComment("m_nestedDepth + 1 < s_maxNestedDepth", __FILE__, __LINE__,
                         "registerListener", false,
                         "registration notifications nested too deep: registered, not notified", 0);
        return;
    }
    const CDepthScope depth(*this);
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
    if (m_loopGuard)
    {
        if (m_loopTriggers >= s_maxLoopTriggers)
        {
            leaveOutOfStorm();
            return;
        }
        ++m_loopTriggers;
        // At the depth bound the innermost pass sees the count rise and walks
        // again.
        if (!atNestingBound(m_nestedDepth))
        {
            reportLoop();
            runNestedPass();
        }
        return;
    }

    // The outermost pass, on a path of its own: the loop guard it puts back
    // is known, and the storm's test is all that the bounds cost it (the
    // count is 0 at its start, and the store of 0 at its end is known to be
    // needed only after the test failed).
    const CPassScope pass(*this, false);
    // The guards keep the set unchanged for the whole pass, nested passes
    // included, so it is walked in one loop over its storage; the set's
    // walk skips the empty slots of a hash table, so every call reaches a
    // listener.
    m_listeners.forEach(s_notify);
    if (m_loopTriggers != 0)
        finishStorm();
}

void CGfxDataObservable::runNestedPass() const
{
    const CPassScope pass(*this, true);
    const CDepthScope depth(*this);
    unsigned int unreported = 0;
    for (;;)
    {
        const UInt16 before = m_loopTriggers;
        m_listeners.forEach(s_notify);
        // Only the pass at the depth bound takes triggers as walks of its own.
        if (!atNestingBound(m_nestedDepth) || m_loopTriggers == before)
            break;
        const bool stopped = m_loopTriggers == s_stormStopped;
        unreported += (stopped ? s_maxLoopTriggers : m_loopTriggers) - before;
        if (stopped)
            break;
        if (m_frozen != 0)
        {
            m_triggerPending = true;
            break;
        }
    }
    if (unreported != 0)
    {
        HmiAssertComment("m_nestedDepth < s_maxNestedDepth", __FILE__, __LINE__, "trigger", false,
                         "loop in observable detected %u more times past the nesting depth, "
                         "taken as repeated walks",
                         unreported, 0);
    }
}

// A trigger from inside a pass once the storm's count is used up. Out of
// line, so that the common paths of trigger() stay short.
void CGfxDataObservable::leaveOutOfStorm() const
{
    // The storm's triggers from here on are coalesced into the last pass
    // that the outermost pass runs.
    if (m_loopTriggers == s_maxLoopTriggers)
    {
        m_loopTriggers = s_stormStopped;
        HmiAssertComment("m_loopTriggers < s_maxLoopTriggers", __FILE__, __LINE__, "trigger", false,
                         "too many nested notification passes: storm stopped, one last pass "
                         "follows",
                         0);
    }
    // The last pass says so once it ends.
    else if (m_loopTriggers == s_lastPass)
        m_loopTriggers = s_lastPassTriggered;
}

// After the outermost pass's walk, its guards still raised: a stopped storm
// ends with one last pass, and triggers from inside it find the storm
// stopped and are left out. Their change reaches no listener that the last
// pass had notified before it, so that is reported, once.
void CGfxDataObservable::finishStorm() const
{
    if (m_loopTriggers != s_stormStopped)
        return;
    if (m_frozen != 0)
    {
        m_triggerPending = true;
        return;
    }
    m_loopTriggers = s_lastPass;
    m_listeners.forEach(s_notify);
    if (m_loopTriggers == s_lastPassTriggered)
    {
        HmiAssertComment("m_loopTriggers < s_maxLoopTriggers", __FILE__, __LINE__, "trigger", false,
                         "too many nested notification passes: a trigger from inside the last "
                         "pass is left out, listeners may not have seen its change",
                         0);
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

    // A target of this class that is busy refuses every listener with its
    // guard report: they stay here rather than be lost. Another kind of
    // target is trusted to have taken them.
    const CGfxDataObservable* const known = dynamic_cast<const CGfxDataObservable*>(target);
    const bool refused = known != nullptr && known->m_listenersGuard;
    {
        const CWalkScope walk(*this);
        for (TObserverSet::const_iterator it = m_listeners.begin(); it != m_listeners.end();
             it.incToNextNonNull())
        {
            target->registerListener(*it);
        }
    }
    if (!refused)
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
