#include "ravelin-qt/CGfxQtObserverBridge.h"

#include "ravelin-qt/CGfxQtBridgeAnchor.h"

#include "ravelin/CGfxDataObservable.h"

#include "HmiDiagnostics.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>

namespace
{

// Whether the observable answers that it holds `listener`, and whether it
// can be asked at all: only a CGfxDataObservable can.
bool canAsk(const IGfxDataObservable& observable)
{
    return dynamic_cast<const CGfxDataObservable*>(&observable) != nullptr;
}
bool holds(const IGfxDataObservable& observable, IGfxDataObserver* listener)
{
    const CGfxDataObservable* const known = dynamic_cast<const CGfxDataObservable*>(&observable);
    return known != nullptr && known->listeners().contains(listener);
}

} // namespace

CGfxQtObserverBridge::CGfxQtObserverBridge(IGfxDataObservable& observable, EDelivery delivery,
                                           QObject* parent)
    : QObject(parent),
      m_observable(&observable),
      m_anchor(nullptr),
      m_delivery(delivery),
      m_registering(false),
      m_pending(false)
{
    attach();
}

CGfxQtObserverBridge::CGfxQtObserverBridge(CGfxQtBridgeAnchor& anchor, EDelivery delivery,
                                           QObject* parent)
    : QObject(parent),
      m_observable(&anchor.observable()),
      m_anchor(&anchor),
      m_delivery(delivery),
      m_registering(false),
      m_pending(false)
{
    anchor.m_bridges.push_back(this);
    try
    {
        attach();
    }
    catch (...)
    {
        anchor.m_bridges.pop_back();
        throw;
    }
}

CGfxQtObserverBridge::~CGfxQtObserverBridge()
{
    // Refused, the observable keeps a pointer to this dying bridge: said
    // here, before the next notification uses it. The anchor lets go anyway.
    if (!unregister())
    {
        HmiAssertComment("!observable.listeners().contains(bridge)", __FILE__, __LINE__,
                         "~CGfxQtObserverBridge", false,
                         "[CGfxQtObserverBridge::~CGfxQtObserverBridge] destroyed inside a pass "
                         "of its observable: the unregistration is refused and the observable "
                         "keeps a pointer to the destroyed bridge",
                         0);
    }
    leaveAnchor();
}

void CGfxQtObserverBridge::attach()
{
    m_registering = true;
    try
    {
        m_observable->registerListener(this);
    }
    catch (...)
    {
        m_registering = false;
        throw;
    }
    m_registering = false;
    // From inside a pass of its own the observable refuses, with its guard
    // report: the bridge is then not attached, and says so.
    if (canAsk(*m_observable) && !holds(*m_observable, this))
    {
        m_observable = nullptr;
        leaveAnchor();
    }
}

void CGfxQtObserverBridge::detach()
{
    if (!unregister())
    {
        HmiAssertComment("!observable.listeners().contains(bridge)", __FILE__, __LINE__, "detach",
                         false,
                         "[CGfxQtObserverBridge::detach] detached inside a pass of its "
                         "observable: the unregistration is refused and the bridge stays "
                         "attached",
                         0);
        return;
    }
    leaveAnchor();
}

bool CGfxQtObserverBridge::unregister()
{
    if (m_observable == nullptr)
        return true;
    IGfxDataObservable* const observable = m_observable;
    m_observable = nullptr;
    observable->unregisterListener(this);
    if (!holds(*observable, this))
        return true;
    m_observable = observable;
    return false;
}

void CGfxQtObserverBridge::leaveAnchor()
{
    if (m_anchor == nullptr)
        return;
    std::vector<CGfxQtObserverBridge*>& bridges = m_anchor->m_bridges;
    bridges.erase(std::remove(bridges.begin(), bridges.end(), this), bridges.end());
    m_anchor = nullptr;
}

void CGfxQtObserverBridge::onDataChanged()
{
    if (m_registering)
    {
        return;
    }
    if (m_delivery == eDeliverOnThread && QThread::currentThread() == thread())
    {
        emit dataChanged();
        return;
    }
    post();
}

void CGfxQtObserverBridge::post()
{
    // One delivery pending at a time: the notifications that come before it
    // runs join it.
    if (!m_pending.exchange(true))
    {
        QMetaObject::invokeMethod(this, &CGfxQtObserverBridge::deliver, Qt::QueuedConnection);
    }
}

void CGfxQtObserverBridge::deliver()
{
    // Cleared before the signal, so that a change a slot makes is delivered
    // again.
    m_pending.store(false);
    if (m_observable != nullptr)
    {
        emit dataChanged();
    }
}
