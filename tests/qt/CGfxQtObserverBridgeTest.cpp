// The bridge: where and when dataChanged() comes, the guard during a pass,
// and both destruction orders of a bridge and its observable.
#include "ravelin-qt/CGfxQtObserverBridge.h"
#include "ravelin-qt/CGfxQtBridgeAnchor.h"

#include "ravelin/CGfxDataObservable.h"

#include "ReportRecorder.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Logs the calls the bridges make, and its own death, into a log that
// outlives it.
class CRecordingModel : public CGfxDataObservable
{
public:
    explicit CRecordingModel(std::vector<std::string>& log) : m_log(log) {}
    ~CRecordingModel() override { m_log.push_back("destroyed"); }

    void registerListener(IGfxDataObserver* listener) override
    {
        m_log.push_back("register");
        CGfxDataObservable::registerListener(listener);
    }
    void unregisterListener(IGfxDataObserver* listener) override
    {
        m_log.push_back("unregister");
        CGfxDataObservable::unregisterListener(listener);
    }

private:
    std::vector<std::string>& m_log;
};

class CCountingObserver : public IGfxDataObserver
{
public:
    void onDataChanged() override { ++notifications; }
    int notifications = 0;
};

// The failing setup of a panel: bridges as QObject children of the object
// that holds the model as a member. The model is on the heap, so that a call
// into it after its death is a use after free the sanitizers see.
class CPanel : public QObject
{
public:
    explicit CPanel(std::vector<std::string>& log)
        : m_model(std::make_unique<CRecordingModel>(log)), m_anchor(*m_model)
    {
        onThread = new CGfxQtObserverBridge(m_anchor, CGfxQtObserverBridge::eDeliverOnThread, this);
        queued = new CGfxQtObserverBridge(m_anchor, CGfxQtObserverBridge::eDeliverQueued, this);
    }

    CRecordingModel& model() { return *m_model; }
    CGfxQtBridgeAnchor& anchor() { return m_anchor; }

    CGfxQtObserverBridge* onThread = nullptr;
    CGfxQtObserverBridge* queued = nullptr;

private:
    std::unique_ptr<CRecordingModel> m_model;
    CGfxQtBridgeAnchor m_anchor; // after the model: dies first
};

using TLog = std::vector<std::string>;

const CGfxQtObserverBridge::EDelivery s_deliveries[] = {CGfxQtObserverBridge::eDeliverOnThread,
                                                        CGfxQtObserverBridge::eDeliverQueued};

} // namespace

class CGfxQtObserverBridgeTest : public QObject
{
    Q_OBJECT

private slots:
    void onThreadIsDirectAndQueuedLeavesThePass();
    void theRegistrationIsNotPassedOn();
    void queuedDeliveriesCoalesce();
    void anotherThreadIsQueuedToTheBridgesThread();
    void aSlotMayRegisterOnlyOutsideThePass();
    void theObservableDiesFirst();
    void theBridgesDieFirst();
    void detachDropsAPendingDelivery();
};

void CGfxQtObserverBridgeTest::onThreadIsDirectAndQueuedLeavesThePass()
{
    struct Case
    {
        CGfxQtObserverBridge::EDelivery delivery;
        int duringTrigger;
    };
    const Case cases[] = {{CGfxQtObserverBridge::eDeliverOnThread, 1},
                          {CGfxQtObserverBridge::eDeliverQueued, 0}};
    for (const Case& c : cases)
    {
        CGfxDataObservable model;
        CGfxQtObserverBridge bridge(model, c.delivery);
        QCOMPARE(bridge.delivery(), c.delivery);
        QSignalSpy spy(&bridge, &CGfxQtObserverBridge::dataChanged);
        model.trigger();
        QCOMPARE(spy.count(), c.duringTrigger);
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 1);
    }
}

void CGfxQtObserverBridgeTest::theRegistrationIsNotPassedOn()
{
    for (CGfxQtObserverBridge::EDelivery delivery : s_deliveries)
    {
        CGfxDataObservable model;
        int emitted = 0;
        CGfxQtObserverBridge bridge(model, delivery);
        QObject::connect(&bridge, &CGfxQtObserverBridge::dataChanged, [&] { ++emitted; });
        QCoreApplication::processEvents();
        QCOMPARE(emitted, 0);
        QVERIFY(bridge.isAttached());
        QCOMPARE(bridge.observable(), static_cast<IGfxDataObservable*>(&model));
        QCOMPARE(model.listeners().size(), 1u);
    }
}

void CGfxQtObserverBridgeTest::queuedDeliveriesCoalesce()
{
    CGfxDataObservable model;
    CGfxQtObserverBridge bridge(model, CGfxQtObserverBridge::eDeliverQueued);
    QSignalSpy spy(&bridge, &CGfxQtObserverBridge::dataChanged);
    model.trigger();
    model.trigger();
    model.trigger();
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 1);
    // A slot's own change comes again, once.
    bool again = true;
    QObject::connect(&bridge, &CGfxQtObserverBridge::dataChanged, [&] {
        if (again)
        {
            again = false;
            model.trigger();
        }
    });
    model.trigger();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 3);
    // A frozen batch is one notification, so one signal in either mode.
    for (CGfxQtObserverBridge::EDelivery delivery : s_deliveries)
    {
        CGfxQtObserverBridge batch(model, delivery);
        QSignalSpy batchSpy(&batch, &CGfxQtObserverBridge::dataChanged);
        model.freeze();
        model.trigger();
        model.trigger();
        QCoreApplication::processEvents();
        QCOMPARE(batchSpy.count(), 0);
        model.unfreeze();
        QCoreApplication::processEvents();
        QCOMPARE(batchSpy.count(), 1);
    }
}

void CGfxQtObserverBridgeTest::anotherThreadIsQueuedToTheBridgesThread()
{
    for (CGfxQtObserverBridge::EDelivery delivery : s_deliveries)
    {
        CGfxDataObservable model;
        CGfxQtObserverBridge bridge(model, delivery);
        std::vector<QThread*> slotThreads;
        QObject::connect(&bridge, &CGfxQtObserverBridge::dataChanged,
                         [&] { slotThreads.push_back(QThread::currentThread()); });
        // The observable is used by one thread at a time: the worker's
        // triggers end before the test thread looks.
        std::thread worker([&] {
            model.trigger();
            model.trigger();
        });
        worker.join();
        QVERIFY(slotThreads.empty());
        QCoreApplication::processEvents();
        QCOMPARE(slotThreads.size(), 1u);
        QCOMPARE(slotThreads.front(), QThread::currentThread());
    }
}

void CGfxQtObserverBridgeTest::aSlotMayRegisterOnlyOutsideThePass()
{
    struct Case
    {
        CGfxQtObserverBridge::EDelivery delivery;
        std::size_t guardReports;
        int lateNotifications; // the late listener's, from its registration
    };
    const Case cases[] = {{CGfxQtObserverBridge::eDeliverOnThread, 1, 0},
                          {CGfxQtObserverBridge::eDeliverQueued, 0, 1}};
    for (const Case& c : cases)
    {
        ReportRecorder recorder;
        CGfxDataObservable model;
        CCountingObserver late;
        CGfxQtObserverBridge bridge(model, c.delivery);
        QObject::connect(&bridge, &CGfxQtObserverBridge::dataChanged,
                         [&] { model.registerListener(&late); });
        model.trigger();
        QCoreApplication::processEvents();
        QCOMPARE(recorder.reports.size(), c.guardReports);
        QCOMPARE(late.notifications, c.lateNotifications);
        model.unregisterListener(&late);
    }
}

void CGfxQtObserverBridgeTest::theObservableDiesFirst()
{
    // The panel's members die before ~QObject deletes the bridges: the
    // anchor, declared after the model, detaches them while the model lives.
    TLog log;
    auto* panel = new CPanel(log);
    panel->model().trigger(); // leaves a queued delivery pending
    QPointer<CGfxQtObserverBridge> queued = panel->queued;
    delete panel;
    QVERIFY(queued.isNull());
    QCOMPARE(log, (TLog{"register", "register", "unregister", "unregister", "destroyed"}));
    QCoreApplication::processEvents();
}

void CGfxQtObserverBridgeTest::theBridgesDieFirst()
{
    TLog log;
    CPanel panel(log);
    delete panel.onThread;
    QCOMPARE(panel.anchor().bridgeCount(), 1u);
    {
        // A member bridge declared after the model, without an anchor.
        CGfxQtObserverBridge member(panel.model());
        QCOMPARE(panel.model().listeners().size(), 2u);
    }
    QCOMPARE(panel.model().listeners().size(), 1u);
    delete panel.queued;
    QCOMPARE(panel.anchor().bridgeCount(), 0u);
    QVERIFY(panel.model().listeners().empty());
    QCOMPARE(log,
             (TLog{"register", "register", "unregister", "register", "unregister", "unregister"}));
}

void CGfxQtObserverBridgeTest::detachDropsAPendingDelivery()
{
    TLog log;
    CPanel panel(log);
    QSignalSpy spy(panel.queued, &CGfxQtObserverBridge::dataChanged);
    panel.model().trigger();
    panel.queued->detach();
    panel.queued->detach(); // a second detach does nothing
    QVERIFY(!panel.queued->isAttached());
    QVERIFY(panel.queued->observable() == nullptr);
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(panel.anchor().bridgeCount(), 1u);
    QCOMPARE(panel.model().listeners().size(), 1u);
}

QTEST_GUILESS_MAIN(CGfxQtObserverBridgeTest)
#include "CGfxQtObserverBridgeTest.moc"
