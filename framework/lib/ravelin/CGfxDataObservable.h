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
// NOTE: only runaway work is bounded, by two counts that finite programs do
// not reach:
// - Depth: at most s_maxNestedDepth notifications of this observable nest
//   (nested passes and registration notifications), so at most
//   s_maxNestedDepth + 1 passes stand on the stack. A trigger from inside the
//   innermost pass allowed there runs no pass of its own: that pass walks the
//   set once more when its walk ends (coalescing the triggers of one walk),
//   so a chain longer than the depth still settles and reaches every
//   listener. Those triggers get no report each: the pass reports once, when
//   it ends, how many it took. Registration notifications nest one level
//   less, kept for a pass started from the innermost of them; a registration
//   past that registers and notifies nobody, with a report.
// - Total: one outermost pass takes at most s_maxLoopTriggers triggers from
//   inside its passes, however they nest. The next one is reported as a
//   storm and stops it: no further nested pass or walk starts, and when the
//   outermost pass's walk ends it runs one last pass, so every listener hears
//   of the storm's last change; triggers from inside that last pass are left
//   out. Listeners that each trigger from every notification thus cost at
//   most s_maxLoopTriggers + 2 notifications each (s_maxLoopTriggers + 1 +
//   (s_maxNestedDepth + 2) k in all for k of them), s_maxNestedDepth loop
//   reports and backtraces and two more report lines, and the next storm
//   costs the same.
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
    void finishStorm() const;

    TObserverSet m_listeners;
    Int8 m_frozen;
    mutable bool m_loopGuard : 1;
    mutable bool m_listenersGuard : 1;
    mutable bool m_triggerPending : 1;
    // Nested passes and registration notifications of this observable that
    // are running now; it shares the flags' byte.
    mutable UInt8 m_nestedDepth : 5;
    // The running outermost pass's triggers from inside its passes; one more
    // than s_maxLoopTriggers once it is stopped as a storm.
    mutable UInt16 m_loopTriggers;
};

#endif
