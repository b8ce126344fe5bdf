// Base class for holders of data that notify observers of changes: derive
// from it and call trigger() when the data change.
//
// Ownership: observers are held by plain pointer and never owned, copied or
// deleted, and the observable does not learn of their death: an observer
// unregisters itself before it dies. An observer stays registered until it is
// unregistered, a transfer or an assignment clears the set, or the observable
// is destroyed. Notifications are synchronous, on the caller's thread, in the
// listener set's iteration order; no lock, one thread at a time.
//
// Freezing: freeze() and unfreeze() nest (up to 127 deep). While the count is
// not 0, trigger() and registerListener() notify nobody and only owe a pass;
// the unfreeze() that brings the count back to 0 runs the owed pass once,
// however many triggers and registrations came in between (they coalesce).
// A freeze() followed by unfreeze() with nothing in between notifies nobody.
// Below 0, reached only by an unmatched unfreeze(), also counts as frozen.
//
// From inside a notification of this observable's pass:
//   registerListener, unregisterListener,   refused with a guard report;
//   transferObservers, operator= (as target) nothing changes
//   trigger()                               frozen: owes a pass only; else a
//                                           loop report and backtrace, then a
//                                           nested pass over all listeners,
//                                           before trigger() returns
//   freeze(), unfreeze()                    allowed; an unfreeze() that runs an
//                                           owed pass is a nested trigger()
//   copy or assignment from this one        allowed: the source is only read
// After a nested pass the guards of the outer pass stay raised until it ends.
// NOTE: only runaway work is bounded, by two counts of each observable, and a
// program that ends by itself reaches them when it nests s_maxNestedDepth (31)
// notifications of one observable (passes and registration notifications
// together) or triggers more than s_maxLoopTriggers (4000) times from inside
// one outermost pass. Short of both, a program sees what a plain recursive
// observable shows it. At and past them:
// - Depth: at most s_maxNestedDepth notifications of this observable nest, so
//   at most s_maxNestedDepth + 1 passes stand on the stack. A trigger from
//   inside the innermost pass allowed there returns before anyone is
//   notified: that pass walks the set once more when its walk ends (the
//   triggers of one walk coalesce), and reports once, when it ends, how many
//   it took, without a backtrace each. A chain of 32 nested triggers thus sees
//   the same counts and final values in another order, and a burst of 10
//   triggers in the pass 31 deep is one walk (33 notifications of each
//   listener, not 42).
// - Registration notifications nest one level less (one is kept for a pass
//   started from the innermost of them): the 31st nested one is not made, the
//   listener is registered with a report. They use up the passes' depth: from
//   a registration notification 29 deep, a chain of 5 nested triggers gets 2
//   nested passes and 3 walks.
// - Total: one outermost pass takes at most s_maxLoopTriggers triggers from
//   inside its passes, however they nest. The next one is reported as a storm
//   and stops it: no further nested pass or walk starts, and when the
//   outermost pass's walk ends it runs one last pass, so every listener hears
//   of the storm's last change before it. A trigger from inside that last
//   pass is left out, and said once when it ends: the listeners notified
//   before it in that pass have not seen its change (b a c, a changing the
//   value on each of its first 5000 notifications: b and a last saw 4001, c
//   4002). A burst of 5000 triggers from one notification thus costs 4002
//   notifications of each listener and 4000 loop reports with backtraces;
//   k listeners that each trigger from every notification cost at most
//   s_maxLoopTriggers + 2 notifications each, s_maxLoopTriggers + 1 +
//   (s_maxNestedDepth + 2) k in all when they are all the listeners (one that
//   does not trigger is still notified at most s_maxLoopTriggers + 2 times),
//   s_maxNestedDepth loop reports with backtraces and three more report
//   lines. The next outermost pass starts afresh.
// - Per observable: the counts are this observable's, for one outermost pass
//   of it. The library keeps no state beyond its callers' objects, so no
//   bound spans observables, and observables that trigger each other
//   multiply the costs: two whose listeners trigger the other from every
//   notification write 4031 loop reports with backtraces; a storm of one in
//   each notification of the other's storm makes 16,020,006 notifications and
//   124,093 backtraces, and a third level would make about 6.4e10; a ring of
//   observables each triggering the next nests 32 rounds of the ring, about
//   2.5 KiB of stack per observable in an optimised x86-64 build, so a ring
//   of 3400 overflows an 8 MB stack. The caller breaks such a cycle where it
//   closes it: a listener that triggers another observable does so only when
//   its own value changed, not while its earlier trigger still runs (a flag
//   of its own), or from its event loop.
// A pass does not start while frozen, nested, repeated or last alike: what it
// owes is left to the outermost unfreeze(), as for any trigger while frozen.
//
// The copy constructor, operator= and transferObservers notify while they walk
// a listener set (the source's, or this one's for a transfer). NOTE: unlike a
// plain loop, they raise that observable's listener guard for the walk, so a
// notification that tries to change the walked set is refused with the guard
// report as during a pass: no listener is skipped or visited twice. Triggers
// of the walked observable are allowed. A notification during the immediate
// notification of registerListener() runs unguarded: it may register,
// unregister and trigger, and such a trigger runs a normal pass.
//
// A pass allocates nothing; up to four listeners use no heap storage.
// Allocation failure while inserting a listener is std::bad_alloc, passed on.
// NOTE: a registration that throws has not registered: the set is as before
// the call in every storage mode, so an observer that takes the exception at
// its word and dies leaves nothing dangling behind. A failed copy
// construction releases what it built.
#ifndef RAVELIN_CGFXDATAOBSERVABLE_H
#define RAVELIN_CGFXDATAOBSERVABLE_H

#include "ravelin/IGfxDataObservable.h"
#include "ravelin/RavelinExport.h"
#include "ravelin/THmiInlineListenerSet.h"

#include "HmiTypes.h"
#include "IGfxDataObserver.h"

class RAVELIN_API CGfxDataObservable : public IGfxDataObservable
{
public:
    typedef THmiInlineListenerSet<IGfxDataObserver*, 4, 128> TObserverSet;

    // Notifications of this observable that may nest (nested passes and
    // registration notifications); passes on the stack, the outermost
    // included, are at most one more.
    static constexpr UInt8 s_maxNestedDepth = 31;
    // Triggers from inside the passes of one outermost pass before it is
    // stopped as a storm.
    static constexpr UInt16 s_maxLoopTriggers = 4000;

    CGfxDataObservable();
    // Registers each listener of `other`, notifying each once; starts
    // unfrozen, whatever `other`'s freeze count and flags are.
    CGfxDataObservable(const CGfxDataObservable& other);
    // Drops the listeners without notifying them and registers those of
    // `other` through registerListener(). Keeps the freeze count and flags.
    // Assigning an observable to itself changes nothing.
    CGfxDataObservable& operator=(const CGfxDataObservable& other);
    // Notifies nobody.
    ~CGfxDataObservable() override;

    // Adds the listener if new (null is ignored) and notifies it at once, also
    // when it was registered already; while frozen, owes a pass instead. A
    // registration that throws has not registered: nothing is held, nobody
    // notified, no pass owed.
    void registerListener(IGfxDataObserver* listener) override;
    // Removes the listener; notifies nobody. Unknown and null are ignored.
    void unregisterListener(IGfxDataObserver* listener) override;
    // One notification pass, or an owed pass while frozen.
    void trigger() const override;
    // Registers every listener with `target` (null is ignored), then empties
    // this set without notifying. Transferring to itself changes nothing.
    // NOTE: a CGfxDataObservable target whose listener guard is raised (the
    // transfer comes from inside its notification) refuses each with its
    // guard report, and they stay here instead of being lost.
    void transferObservers(IGfxDataObservable* target) override;
    void freeze() override;
    // At 0 with a pass owed, clears the debt and calls trigger().
    void unfreeze() override;

    // Read-only state, for tests and diagnostics.
    const TObserverSet& listeners() const noexcept { return m_listeners; }
    Int8 freezeCount() const noexcept { return m_frozen; }
    bool isTriggerPending() const noexcept { return m_triggerPending; }

private:
    class CPassScope;
    class CWalkScope;
    class CDepthScope;

    void runNestedPass() const;
    void leaveOutOfStorm() const;
    void finishStorm() const;

    TObserverSet m_listeners;
    Int8 m_frozen;
    mutable bool m_loopGuard : 1;
    mutable bool m_listenersGuard : 1;
    mutable bool m_triggerPending : 1;
    // Nested passes and registration notifications of this observable that
    // are running now; it shares the flags' byte.
    mutable UInt8 m_nestedDepth : 5;
    // The running outermost pass's triggers from inside its passes; past
    // s_maxLoopTriggers once it is stopped as a storm, by one, two while its
    // last pass runs, three once a trigger was left out of that pass.
    mutable UInt16 m_loopTriggers;
};

#endif
