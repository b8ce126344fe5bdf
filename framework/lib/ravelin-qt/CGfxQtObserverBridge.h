// A Qt signal for the notifications of one observable: the bridge registers
// itself as an IGfxDataObserver of the observable it is made for and emits
// dataChanged() for its notifications, always on the bridge's own thread
// (the thread its QObject lives in).
//
// Delivery:
//   eDeliverOnThread  notified on the bridge's thread: dataChanged() is
//                     emitted at once, inside the observable's pass (the
//                     pass's guard is raised: a slot must not register or
//                     unregister on that observable, nor destroy or detach
//                     this bridge). Notified from another thread: queued, as
//                     below.
//   eDeliverQueued    always queued: dataChanged() comes from the bridge's
//                     event loop, after the pass has ended, so a slot may
//                     call registerListener() and the rest on the observable.
// Queued notifications coalesce: while one delivery is pending, further
// notifications join it, so a burst gives one dataChanged(). They are
// delivered by the event loop of the bridge's thread, which must run one.
// NOTE: the observable notifies a listener when it registers; the bridge
// does not pass that on (a slot connected after the constructor could not
// see it anyway, and a binding reads the first value itself): dataChanged()
// means a change after the bridge was made.
//
// Ownership and lifetime: the bridge does not own its observable and the
// observable does not tell anyone of its death, so the bridge must never
// outlive it attached. The bridge calls into the observable in its
// constructor, in detach() and in its destructor (both unregister), and
// nowhere else. The owner must do one of these:
//   1. destroy the bridge before the observable: declare it (or the
//      std::unique_ptr holding it) after the observable in the same class,
//      since members die in reverse order;
//   2. make the bridge from a CGfxQtBridgeAnchor declared right after the
//      observable (same owner): the anchor dies first and detaches every
//      bridge made from it. Use this when the bridges are QObject children of
//      the object that holds the observable as a member: ~QObject deletes
//      the children after the members are gone;
//   3. call detach() on each bridge before the observable dies.
// After detach() the bridge emits nothing more (a pending delivery is
// dropped) and its destructor touches nothing but the bridge. Destroying an
// attached bridge unregisters it; a pending delivery dies with it. Made,
// detached or destroyed inside a pass of its observable, the bridge fails
// to register or unregister (NOTE on detach() and isAttached()).
//
// Threads: the observable's rule holds (one thread at a time). The bridge is
// made, detached and destroyed on its own thread while no other thread uses
// the observable; in between, the observable may be triggered from any one
// thread at a time, and what reaches another thread than the bridge's is
// queued to the bridge's.
#ifndef RAVELIN_QT_CGFXQTOBSERVERBRIDGE_H
#define RAVELIN_QT_CGFXQTOBSERVERBRIDGE_H

#include "ravelin/IGfxDataObservable.h"

#include "IGfxDataObserver.h"

#include <QObject>

#include <atomic>

class CGfxQtBridgeAnchor;

class CGfxQtObserverBridge : public QObject, private IGfxDataObserver
{
    Q_OBJECT

public:
    enum EDelivery
    {
        eDeliverOnThread,
        eDeliverQueued
    };
    Q_ENUM(EDelivery)

    // Registers with `observable`, which must outlive the bridge or see it
    // detached first (the opening comment says how).
    explicit CGfxQtObserverBridge(IGfxDataObservable& observable,
                                  EDelivery delivery = eDeliverOnThread, QObject* parent = nullptr);
    // Registers with the anchor's observable; the anchor's death detaches it.
    explicit CGfxQtObserverBridge(CGfxQtBridgeAnchor& anchor, EDelivery delivery = eDeliverOnThread,
                                  QObject* parent = nullptr);
    // Unregisters, if still attached.
    ~CGfxQtObserverBridge() override;

    CGfxQtObserverBridge(const CGfxQtObserverBridge&) = delete;
    CGfxQtObserverBridge& operator=(const CGfxQtObserverBridge&) = delete;

    // Unregisters and forgets the observable (and the anchor); drops a
    // pending delivery. Does nothing when detached already.
    // NOTE: not from inside a pass of the observable (a direct slot): the
    // guard refuses the unregistration. A CGfxDataObservable can be asked,
    // so the refusal is reported through HmiAssertComment and the bridge
    // stays attached (isAttached() true, still emitting): detach again after
    // the pass. Destroyed there, the bridge reports that the observable keeps
    // a pointer to it, which its next notification uses after free. Detach
    // from a queued slot, or deleteLater().
    void detach();

    // Whether the bridge is registered with its observable. A
    // CGfxDataObservable is asked after each registration and
    // unregistration, so a bridge made inside one of its passes (refused by
    // its guard) is not attached, and one whose detach() was refused still
    // is. Another IGfxDataObservable cannot be asked (its operations return
    // nothing): for it this only says that the bridge registered and has not
    // detached since, and a refusal goes unseen.
    [[nodiscard]] bool isAttached() const noexcept { return m_observable != nullptr; }
    // Null once detached.
    [[nodiscard]] IGfxDataObservable* observable() const noexcept { return m_observable; }
    [[nodiscard]] EDelivery delivery() const noexcept { return m_delivery; }

signals:
    void dataChanged();

private:
    friend class CGfxQtBridgeAnchor;

    void attach();
    // Unregisters; false when the observable still holds the bridge after
    // it, which is then attached still.
    bool unregister();
    void leaveAnchor();
    void onDataChanged() override;
    void post();
    void deliver();

    IGfxDataObservable* m_observable;
    CGfxQtBridgeAnchor* m_anchor;
    const EDelivery m_delivery;
    bool m_registering;
    // Set from whichever thread notifies; cleared on the bridge's thread.
    std::atomic<bool> m_pending;
};

#endif
