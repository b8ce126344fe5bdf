#include "ravelin-qt/CGfxQtObserverBridge.h"

#include "ravelin-qt/CGfxQtBridgeAnchor.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>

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
    detach();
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
}

void CGfxQtObserverBridge::detach()
{
    if (m_anchor != nullptr)
    {
        std::vector<CGfxQtObserverBridge*>& bridges = m_anchor->m_bridges;
        bridges.erase(std::remove(bridges.begin(), bridges.end(), this), bridges.end());
        m_anchor = nullptr;
    }
    if (m_observable != nullptr)
    {
        IGfxDataObservable* observable = m_observable;
        m_observable = nullptr;
        observable->unregisterListener(this);
    }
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
