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

#include <functional>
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

// Runs an action from inside each notification.
class CActingObserver : public IGfxDataObserver
{
public:
    void onDataChanged() override
    {
        if (action)
            action();
    }
    std::function<void()> action;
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
    void insideAPassTheBridgeTellsTheTruth();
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

// Made, detached or destroyed inside a pass of its CGfxDataObservable, the
// bridge's registration or unregistration is refused by the guard: the
// bridge says whether it is attached, and reports what it cannot undo. The
// test stops short of the use after free that a destroyed bridge leaves.
void CGfxQtObserverBridgeTest::insideAPassTheBridgeTellsTheTruth()
{
    const std::string detachRefused =
        "[CGfxQtObserverBridge::detach] detached inside a pass of its observable: the "
        "unregistration is refused and the bridge stays attached";
    const std::string destroyRefused =
        "[CGfxQtObserverBridge::~CGfxQtObserverBridge] destroyed inside a pass of its observable: "
        "the unregistration is refused and the observable keeps a pointer to the destroyed bridge";
    for (bool anchored : {false, true})
    {
        // Made inside a pass: refused, so not attached, and neither detach()
        // nor the destructor unregisters.
        {
            ReportRecorder recorder;
            TLog log;
            CRecordingModel model(log);
            CGfxQtBridgeAnchor anchor(model);
            CActingObserver maker;
            std::unique_ptr<CGfxQtObserverBridge> made;
            model.registerListener(&maker);
            maker.action = [&] {
                made = anchored ? std::make_unique<CGfxQtObserverBridge>(anchor)
                                : std::make_unique<CGfxQtObserverBridge>(model);
            };
            model.trigger();
            maker.action = nullptr;
            QCOMPARE(recorder.reports.size(), 1u);
            QCOMPARE(recorder.reports[0].function, std::string("registerListener"));
            QVERIFY(!made->isAttached());
            QVERIFY(made->observable() == nullptr);
            QCOMPARE(anchor.bridgeCount(), 0u);
            made->detach();
            made.reset();
            QCOMPARE(recorder.reports.size(), 1u);
            QCOMPARE(log, (TLog{"register", "register"}));
            model.unregisterListener(&maker);
        }
        // Detached inside a pass: reported, and still attached, so a detach
        // after the pass succeeds.
        {
            ReportRecorder recorder;
            CGfxDataObservable model;
            CGfxQtBridgeAnchor anchor(model);
            CGfxQtObserverBridge* const bridge =
                anchored ? new CGfxQtObserverBridge(anchor) : new CGfxQtObserverBridge(model);
            const std::unique_ptr<CGfxQtObserverBridge> owner(bridge);
            QObject::connect(bridge, &CGfxQtObserverBridge::dataChanged, [&] { bridge->detach(); });
            model.trigger();
            QCOMPARE(recorder.reports.size(), 2u); // the guard's, then the bridge's
            QCOMPARE(recorder.reports[0].function, std::string("unregisterListener"));
            QCOMPARE(recorder.reports[1].function, std::string("detach"));
            QCOMPARE(recorder.reports[1].message, detachRefused);
            QVERIFY(bridge->isAttached());
            QCOMPARE(bridge->observable(), static_cast<IGfxDataObservable*>(&model));
            QCOMPARE(anchor.bridgeCount(), anchored ? 1u : 0u);
            QCOMPARE(model.listeners().size(), 1u);
            QObject::disconnect(bridge, &CGfxQtObserverBridge::dataChanged, nullptr, nullptr);
            bridge->detach();
            QCOMPARE(recorder.reports.size(), 2u);
            QVERIFY(!bridge->isAttached());
            QVERIFY(model.listeners().empty());
            QCOMPARE(anchor.bridgeCount(), 0u);
        }
        // Destroyed inside a pass: reported; the anchor lets go of it, the
        // observable cannot. Its dangling pointer is taken out unused.
        {
            ReportRecorder recorder;
            CGfxDataObservable model;
            CGfxQtBridgeAnchor anchor(model);
            CGfxQtObserverBridge* bridge =
                anchored ? new CGfxQtObserverBridge(anchor) : new CGfxQtObserverBridge(model);
            IGfxDataObserver* const held = *model.listeners().begin();
            QObject::connect(bridge, &CGfxQtObserverBridge::dataChanged, [&] {
                delete bridge;
                bridge = nullptr;
            });
            model.trigger();
            QVERIFY(bridge == nullptr);
            QCOMPARE(recorder.reports.size(), 2u);
            QCOMPARE(recorder.reports[0].function, std::string("unregisterListener"));
            QCOMPARE(recorder.reports[1].function, std::string("~CGfxQtObserverBridge"));
            QCOMPARE(recorder.reports[1].message, destroyRefused);
            QCOMPARE(anchor.bridgeCount(), 0u);
            QVERIFY(model.listeners().contains(held));
            model.unregisterListener(held);
        }
    }
}

QTEST_GUILESS_MAIN(CGfxQtObserverBridgeTest)
#include "CGfxQtObserverBridgeTest.moc"
