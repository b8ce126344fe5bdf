/*
 * Checks when CGfxDataObservable notifies its listeners, which changes it accepts in the middle of
 * a walk, and what it reports when it refuses one. CProbe listeners count their notifications and
 * can run an action from inside one, which is how the tests re-enter the observable, while a
 * ReportRecorder collects the assertion reports and backtraces this causes. Registration itself
 * notifies, so counts are usually set back to zero, and actions installed, after the listeners are
 * registered and before the step under test. The expectations then compare the counts, the
 * listener set, the freeze state and the reports, and often end with a further registration or
 * trigger to show that no guard stayed raised.
 */
#include "ObservableTestSupport.h"

#include "ravelin/CGfxDataObservable.h"

#include "ReportRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace observable_test;

namespace
{

::testing::AssertionResult isReport(const hmiplatform::AssertReport& r,
                                    const std::string& expression, const std::string& function,
                                    const std::string& message)
{
    // A match needs more than the three texts: the flag must be false, a message must be present
    // and the trailing argument must be 0.
    if (r.expression != expression || r.function != function || r.flag || !r.hasMessage ||
        r.message != message || r.trailingArgument != 0)
    {
        // Shows the values that were received; the expected ones are known to the caller.
        return ::testing::AssertionFailure()
               << "got \"" << r.expression << "\" in " << r.function << ": \"" << r.message
               << "\" (flag " << r.flag << ", trailing " << r.trailingArgument << ")";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult isGuardReport(const hmiplatform::AssertReport& r,
                                         const std::string& function)
{
    // The function name is checked twice, as the reported function and inside the message: for
    // "trigger" the text would have to start with "[CGfxDataObservable::trigger]".
    return isReport(r, "m_listenersGuard == false", function,
                    "[CGfxDataObservable::" + function + "] listener guard active.");
}

::testing::AssertionResult isLoopReport(const hmiplatform::AssertReport& r)
{
    return isReport(r, "!m_loopGuard", "trigger", "loop in observable detected");
}

// Matches on the expression alone, so that loop reports and guard reports can be counted
// separately when one recording mixes them.
std::size_t countReports(const ReportRecorder& recorder, const std::string& expression)
{
    std::size_t n = 0;
    for (const hmiplatform::AssertReport& r : recorder.reports)
        n += r.expression == expression ? 1 : 0;
    return n;
}

// An observable with two listeners registered and their registration
// notifications forgotten.
class ObservableFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters to the tests: m_a comes before m_b in a pass, so an action on m_a runs
        // while m_b is still waiting for its notification.
        m_observable.registerListener(&m_a);
        m_observable.registerListener(&m_b);
        // Registration has already notified both probes once; from here on a count is the number
        // of notifications made by the test body.
        m_a.calls = 0;
        m_b.calls = 0;
    }

    // Members are destroyed in reverse order, so the observable goes first, while the probes it
    // points to and the recorder still exist. Keep it declared last.
    ReportRecorder m_recorder;
    CProbe m_a;
    CProbe m_b;
    CGfxDataObservable m_observable;
};

} // namespace

// ---- registration -------------------------------------------------------

TEST(ObservableRegistration, NotifiesAtOnceAndAgainWhenRepeated)
{
    ReportRecorder recorder;
    CGfxDataObservable observable;
    CProbe a;
    observable.registerListener(&a);
    EXPECT_EQ(a.calls, 1);
    // A repeated registration notifies again but adds no second entry, so the count stays at 1 and
    // a single unregistration is enough to empty the set.
    observable.registerListener(&a);
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(observable.listeners().count(), 1u);
    observable.unregisterListener(&a);
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(observable.listeners().count(), 0u);
    observable.trigger();
    EXPECT_EQ(a.calls, 2);
    EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(ObservableFixture, NullAndUnknownListenersAreIgnoredSilently)
{
    // Never registered, so it must be neither removed from the set nor notified.
    CProbe stranger;
    struct Case
    {
        const char* name;
        std::function<void(CGfxDataObservable&)> call;
    };
    // clang-format off
    const Case cases[] = {
        {"register null", [](CGfxDataObservable& o) { o.registerListener(nullptr); }},
        {"unregister null", [](CGfxDataObservable& o) { o.unregisterListener(nullptr); }},
        {"unregister unknown", [&stranger](CGfxDataObservable& o) { o.unregisterListener(&stranger); }},
        {"transfer to null", [](CGfxDataObservable& o) { o.transferObservers(nullptr); }},
    };
    // clang-format on
    const std::vector<IGfxDataObserver*> before = listenersOf(m_observable);
    // The cases can share one observable because none of them may change it; the name tells which
    // call did if one does.
    for (const Case& c : cases)
    {
        c.call(m_observable);
        EXPECT_EQ(listenersOf(m_observable), before) << c.name;
    }
    EXPECT_EQ(m_a.calls + m_b.calls + stranger.calls, 0);
    EXPECT_TRUE(m_recorder.reports.empty());
}

// The immediate notification of a registration raises no guard.
TEST_F(ObservableFixture, RegistrationNotificationMayChangeTheSetAndTrigger)
{
    CProbe c;
    CProbe d;
    // The trigger below notifies c again, so the action runs its changes on the first call only.
    // Without that check each pass would start another one.
    c.action = [&](CProbe& self) {
        if (self.calls != 1)
            return;
        m_observable.registerListener(&d);
        m_observable.unregisterListener(&m_b);
        m_observable.trigger();
    };
    m_observable.registerListener(&c);
    EXPECT_TRUE(m_recorder.reports.empty()); // a normal pass, no loop
    // Compared in sorted order because removing m_b lets the last listener take its place, which
    // makes the iteration order differ from the order of registration.
    std::vector<IGfxDataObserver*> expected = {&m_a, &c, &d};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedListenersOf(m_observable), expected);
    EXPECT_EQ(m_a.calls, 1); // the pass
    EXPECT_EQ(m_b.calls, 0);
    EXPECT_EQ(c.calls, 2); // registration, then the pass
    // Once for its own registration inside the action, once for the pass.
    EXPECT_EQ(d.calls, 2);
}

TEST(ObservableRegistration, PassesFollowTheIterationOrder)
{
    std::vector<const CProbe*> log;
    std::deque<CProbe> probes(6);
    CGfxDataObservable observable;
    for (CProbe& p : probes)
    {
        // Set before registering, so the log also receives the registration notifications; it is
        // cleared before the pass that is checked.
        p.log = &log;
        observable.registerListener(&p);
    }
    // Positions 0 1 2 3 4 5 become 0 5 2 3 4: the gap is filled from the end and the others keep
    // their places.
    observable.unregisterListener(&probes[1]); // the last one takes its place
    log.clear();
    observable.trigger();
    const std::vector<const CProbe*> expected = {&probes[0], &probes[5], &probes[2], &probes[3],
                                                 &probes[4]};
    EXPECT_EQ(log, expected);
}

// ---- freezing -----------------------------------------------------------

TEST_F(ObservableFixture, FreezingCoalescesTriggersIntoOnePass)
{
    // Each letter is one call. In "FFUTU" the count goes 2, 1, the trigger is owed, and the last
    // unfreeze reaches 0 and runs the one pass. In "FTUFU" the first unfreeze settles the debt, so
    // the second has nothing to run.
    struct Case
    {
        const char* calls; // F freeze, U unfreeze, T trigger
        int passes;
        int freezeCount; // afterwards
        bool pending;    // afterwards
    };
    // clang-format off
    const Case cases[] = {
        {"T", 1, 0, false},     {"FTTU", 1, 0, false},  {"FFTU", 0, 1, true},   {"FFTUU", 1, 0, false},
        {"FU", 0, 0, false},    {"FTUT", 2, 0, false},  {"FTUFU", 1, 0, false}, {"FFUTU", 1, 0, false},
        {"TFTTTU", 2, 0, false},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        // A new observable for each case, because a case such as "FFTU" ends frozen with a pass
        // still owed.
        CGfxDataObservable observable;
        observable.registerListener(&m_a);
        observable.registerListener(&m_b);
        m_a.calls = 0;
        m_b.calls = 0;
        for (const char* p = c.calls; *p != '\0'; ++p)
        {
            if (*p == 'F')
                observable.freeze();
            else if (*p == 'U')
                observable.unfreeze();
            else
                observable.trigger();
        }
        // Both listeners must have the same count: a pass reaches the whole set, however many
        // triggers it stands for.
        EXPECT_EQ(m_a.calls, c.passes) << c.calls;
        EXPECT_EQ(m_b.calls, c.passes) << c.calls;
        EXPECT_EQ(observable.freezeCount(), c.freezeCount) << c.calls;
        EXPECT_EQ(observable.isTriggerPending(), c.pending) << c.calls;
    }
    EXPECT_TRUE(m_recorder.reports.empty());
}

// While frozen, a registration adds the listener at once but delays its notification, which merges
// with the explicit trigger into a single owed pass.
TEST_F(ObservableFixture, RegistrationWhileFrozenOwesOnePassForAll)
{
    CProbe c;
    m_observable.freeze();
    m_observable.freeze();
    m_observable.registerListener(&c);
    m_observable.trigger();
    EXPECT_EQ(c.calls, 0);
    EXPECT_TRUE(m_observable.isTriggerPending());
    EXPECT_EQ(m_observable.listeners().count(), 3u);
    // Takes the count from 2 to 1, which is still frozen, so nobody is notified yet.
    m_observable.unfreeze();
    EXPECT_EQ(m_a.calls + m_b.calls + c.calls, 0);
    m_observable.unfreeze();
    // The owed pass is not limited to the new listener: m_a and m_b, registered before the freeze,
    // receive it too.
    EXPECT_EQ(m_a.calls, 1);
    EXPECT_EQ(m_b.calls, 1);
    EXPECT_EQ(c.calls, 1);
    EXPECT_FALSE(m_observable.isTriggerPending());
}

// The count is an Int8, so 127 is its highest value. One more freeze must report and leave it
// there; wrapping round would make it negative.
TEST_F(ObservableFixture, FreezeCountStaysAt127AfterItsReport)
{
    for (int i = 0; i < 127; ++i)
        m_observable.freeze();
    EXPECT_TRUE(m_recorder.reports.empty());
    EXPECT_EQ(m_observable.freezeCount(), 127);

    // The 128th freeze is reported but not counted.
    m_observable.freeze();
    ASSERT_EQ(m_recorder.reports.size(), 1u);
    EXPECT_TRUE(isReport(m_recorder.reports[0], "m_frozen < std::numeric_limits<Int8>::max()",
                         "freeze", "reached maximum of freeze count"));
    EXPECT_EQ(m_observable.freezeCount(), 127);

    // Still matched: 127 unfreezes thaw it.
    m_observable.trigger();
    // The trigger above is owed until the count is back to 0, so the pass runs on the last of
    // these calls and none of them is reported.
    for (int i = 0; i < 127; ++i)
        m_observable.unfreeze();
    EXPECT_EQ(m_observable.freezeCount(), 0);
    EXPECT_EQ(m_recorder.reports.size(), 1u);
    EXPECT_EQ(m_a.calls, 1);
}

// An unfreeze without a freeze is reported yet still counted, giving -1. A count other than 0
// holds passes back, so the trigger that follows is only owed.
TEST_F(ObservableFixture, UnfreezeWhenNotFrozenReportsAndCountsAsFrozen)
{
    m_observable.unfreeze();
    ASSERT_EQ(m_recorder.reports.size(), 1u);
    EXPECT_TRUE(isReport(m_recorder.reports[0], "m_frozen > 0", "unfreeze",
                         "trying to unfreeze data observable that is not frozen"));
    EXPECT_EQ(m_observable.freezeCount(), -1);
    m_observable.trigger();
    EXPECT_EQ(m_a.calls, 0);
    EXPECT_TRUE(m_observable.isTriggerPending());
}

// The lower end of the Int8 range: the count stops at -128, but unlike the freezes below 127, each
// of these calls reports because none has a matching freeze.
TEST_F(ObservableFixture, UnfreezeCountStaysAtMinus128AfterItsReport)
{
    for (int i = 0; i < 128; ++i)
        m_observable.unfreeze();
    EXPECT_EQ(m_observable.freezeCount(), -128);
    m_observable.unfreeze();
    // 128 calls that moved the count and one that could not.
    EXPECT_EQ(m_recorder.reports.size(), 129u);
    EXPECT_EQ(m_observable.freezeCount(), -128);
    // Counts back up from -128 to 0. No trigger was made in between, so no pass is owed and m_a
    // stays at 0.
    for (int i = 0; i < 128; ++i)
        m_observable.freeze();
    EXPECT_EQ(m_observable.freezeCount(), 0);
    EXPECT_EQ(m_a.calls, 0);
}

// ---- calls from inside a notification -----------------------------------

TEST_F(ObservableFixture, ChangesFromInsideAPassAreRefusedWithTheGuardReport)
{
    // Registered on the other observable only, so it would show up in m_observable, or be
    // notified, if the assignment got through.
    CProbe c;
    CGfxDataObservable other;
    other.registerListener(&c);
    c.calls = 0;
    struct Case
    {
        const char* function;
        std::function<void()> call;
    };
    // clang-format off
    const Case cases[] = {
        {"registerListener", [&] { m_observable.registerListener(&c); }},
        {"unregisterListener", [&] { m_observable.unregisterListener(&m_b); }},
        {"transferObservers", [&] { m_observable.transferObservers(&other); }},
        {"operator=", [&] { m_observable = other; }},
    };
    // clang-format on
    const std::vector<IGfxDataObserver*> before = listenersOf(m_observable);
    // Each call is made from m_a's notification while the pass is walking the set. It must produce
    // one report under its own name and leave both sets as they were.
    for (const Case& k : cases)
    {
        m_recorder.clear();
        m_a.calls = 0;
        m_b.calls = 0;
        m_a.action = [&](CProbe&) { k.call(); };
        m_observable.trigger();
        // Removed before the checks so that later triggers do not repeat the call.
        m_a.action = nullptr;
        ASSERT_EQ(m_recorder.reports.size(), 1u) << k.function;
        EXPECT_TRUE(isGuardReport(m_recorder.reports[0], k.function));
        EXPECT_EQ(listenersOf(m_observable), before) << k.function;
        EXPECT_EQ(listenersOf(other), std::vector<IGfxDataObserver*>{&c}) << k.function;
        EXPECT_EQ(m_a.calls, 1) << k.function;
        // m_b comes after m_a, so its count shows that the pass went on after the refusal, even
        // when the refused call was to unregister m_b.
        EXPECT_EQ(m_b.calls, 1) << k.function;
        EXPECT_EQ(c.calls, 0) << k.function;
    }
}

// A trigger inside a pass is reported but still runs. The outer pass reaches m_a, whose action
// starts the nested pass over m_a and m_b, and then the outer pass goes on to m_b: two calls each.
TEST_F(ObservableFixture, TriggerFromInsideAPassRunsOneNestedPass)
{
    m_a.action = [&](CProbe& self) {
        if (self.calls == 1)
            m_observable.trigger();
    };
    m_observable.trigger();
    ASSERT_EQ(m_recorder.reports.size(), 1u);
    EXPECT_TRUE(isLoopReport(m_recorder.reports[0]));
    EXPECT_EQ(m_recorder.backtraces, std::vector<std::string>{"ASSERTION FAILED: !m_loopGuard"});
    EXPECT_EQ(m_a.calls, 2);
    EXPECT_EQ(m_b.calls, 2);
}

TEST_F(ObservableFixture, FreezingFromInsideAPassIsAllowed)
{
    // Frozen, a trigger only owes a pass: no loop report.
    m_a.action = [&](CProbe& self) {
        if (self.calls != 1)
            return;
        m_observable.freeze();
        m_observable.trigger();
    };
    m_observable.trigger();
    EXPECT_TRUE(m_recorder.reports.empty());
    EXPECT_TRUE(m_observable.isTriggerPending());
    // The freeze does not stop the pass that is already running: m_b still gets its notification
    // from it.
    EXPECT_EQ(m_b.calls, 1);
    m_observable.unfreeze(); // outside the pass: a plain pass
    EXPECT_EQ(m_b.calls, 2);
    EXPECT_TRUE(m_recorder.reports.empty());

    // An unfreeze that runs the owed pass from inside is a nested trigger.
    m_a.calls = 0;
    m_b.calls = 0;
    // Same calls as before plus the unfreeze, which brings the count to 0 while the outer pass is
    // still walking, so the owed pass runs nested and is reported as a loop.
    m_a.action = [&](CProbe& self) {
        if (self.calls != 1)
            return;
        m_observable.freeze();
        m_observable.trigger();
        m_observable.unfreeze();
    };
    m_observable.trigger();
    ASSERT_EQ(m_recorder.reports.size(), 1u);
    EXPECT_TRUE(isLoopReport(m_recorder.reports[0]));
    EXPECT_EQ(m_a.calls, 2);
    EXPECT_EQ(m_b.calls, 2);
    // The nested pass has settled the debt, so nothing is left for later.
    EXPECT_FALSE(m_observable.isTriggerPending());
}

// After a nested pass, the outer pass still walks the set: it must stay
// guarded until the outer pass ends.
TEST_F(ObservableFixture, OuterPassStaysGuardedAfterANestedPass)
{
    CProbe c;
    m_a.action = [&](CProbe& self) {
        if (self.calls == 1)
            m_observable.trigger();
    };
    // Runs twice, first from the nested pass and then from the outer one. Each run attempts two
    // changes, which gives the four guard reports below. If the end of the nested pass lowered the
    // guard, the second run would change the set under the outer walk.
    m_b.action = [&](CProbe&) {
        m_observable.registerListener(&c);
        m_observable.unregisterListener(&m_a);
    };
    m_observable.trigger();
    EXPECT_EQ(countReports(m_recorder, "!m_loopGuard"), 1u);
    EXPECT_EQ(countReports(m_recorder, "m_listenersGuard == false"), 4u); // b, nested and outer
    EXPECT_EQ(m_b.calls, 2);
    EXPECT_EQ(c.calls, 0);
    EXPECT_EQ(m_observable.listeners().count(), 2u);

    // Once the outer pass is over, changes are accepted again.
    m_recorder.clear();
    m_b.action = nullptr;
    m_observable.registerListener(&c);
    EXPECT_TRUE(m_recorder.reports.empty());
    EXPECT_EQ(c.calls, 1);
}

// Listeners that each trigger from every notification: the outermost pass
// starts at most s_maxNestedPasses nested passes in all, so the storm ends
// with every pass notifying each listener once. Bound, for k listeners:
// (s_maxNestedPasses + 1) * k notifications, s_maxNestedPasses loop reports
// and backtraces, one report for the skipped triggers, and no more than
// s_maxNestedPasses + 1 notifications on the stack at once. Without the
// budget two listeners already make 262,142 notifications.
TEST(ObservableStorm, EveryListenerTriggeringCostsLinearWork)
{
    // Read from the class, so the expectations follow the limit when it is changed.
    const unsigned int budget = CGfxDataObservable::s_maxNestedPasses;
    const std::string skipped = "m_nestedPasses < s_maxNestedPasses";
    for (unsigned int k = 1; k <= 3; ++k)
    {
        ReportRecorder recorder;
        CGfxDataObservable observable;
        std::deque<CProbe> probes(k);
        for (CProbe& probe : probes)
            observable.registerListener(&probe);
        unsigned int onStack = 0;
        unsigned int deepest = 0;
        for (CProbe& probe : probes)
        {
            // Actions are installed only now, after all registrations; otherwise the notification
            // of a registration would already start the storm.
            probe.calls = 0;
            probe.action = [&](CProbe&) {
                // The counter goes up before the trigger and down after it, so it holds the number
                // of notifications currently on the stack. With one listener the chain is the
                // outermost notification plus one for each nested pass, which is budget + 1.
                deepest = std::max(deepest, ++onStack);
                observable.trigger();
                --onStack;
            };
        }

        // Twice: the second outermost pass gets a budget of its own.
        for (unsigned int round = 1; round <= 2; ++round)
        {
            // The recorder is cleared for each round, but the probe counts are not, which is why
            // the expected counts are multiplied by the round.
            recorder.clear();
            observable.trigger();
            int notifications = 0;
            for (const CProbe& probe : probes)
            {
                // One call from the outermost pass and one from each nested pass, whatever the
                // number of listeners. A second round left with a used-up budget would fall short
                // of twice that.
                EXPECT_EQ(probe.calls, static_cast<int>((budget + 1) * round)) << k;
                notifications += probe.calls;
            }
            EXPECT_LE(notifications, static_cast<int>((budget + 1) * k * round)) << k;
            EXPECT_LE(deepest, budget + 1) << k;
            EXPECT_EQ(countReports(recorder, "!m_loopGuard"), budget) << k;
            EXPECT_EQ(recorder.backtraces.size(), budget) << k;
            // Many triggers can be skipped in one storm, but only one report is made for them, so
            // the number of reports stays bounded as well.
            ASSERT_EQ(countReports(recorder, skipped), 1u) << k;
            EXPECT_EQ(recorder.reports.size(), budget + 1) << k;
            for (const hmiplatform::AssertReport& r : recorder.reports)
            {
                // The report is searched for by its expression, so the check does not depend on
                // where it stands among the loop reports.
                if (r.expression == skipped)
                {
                    EXPECT_TRUE(isReport(r, skipped, "trigger",
                                         "too many nested notification passes: further "
                                         "triggers skipped"));
                }
            }
        }

        // Afterwards the observable is as before.
        recorder.clear();
        for (CProbe& probe : probes)
        {
            probe.action = nullptr;
            probe.calls = 0;
        }
        CProbe late;
        observable.registerListener(&late);
        observable.trigger();
        EXPECT_TRUE(recorder.reports.empty()) << k;
        EXPECT_EQ(probes.front().calls, 1) << k;
        // Once on registration and once from the quiet pass; both would fail or report if a guard
        // had stayed raised after the storm.
        EXPECT_EQ(late.calls, 2) << k;
    }
}

// A finite burst: the writer, on its outermost notification, changes the
// value n times with a trigger after each; its nested notifications change
// nothing. Whatever n, the budget must not lose the last change: every
// listener, before and after the writer in iteration order, is notified after
// it. Only the storm report tells of skipped triggers, and a finite burst
// skips none.
TEST(ObservableStorm, FiniteBurstIsFollowedByAPassForEveryListener)
{
    // The burst sizes run from a single change to 200, and the expectations use the smaller of the
    // size and the budget, so they hold on either side of the limit.
    const unsigned int budget = CGfxDataObservable::s_maxNestedPasses;
    for (const unsigned int n : {1u, 16u, 17u, 40u, 200u})
    {
        ReportRecorder recorder;
        CGfxDataObservable observable;
        CProbe before;
        CProbe writer;
        CProbe after;
        observable.registerListener(&before);
        observable.registerListener(&writer);
        observable.registerListener(&after);
        // The test depends on these positions: one listener is reached before the writer and one
        // after it.
        ASSERT_EQ(listenersOf(observable),
                  (std::vector<IGfxDataObserver*>{&before, &writer, &after}));

        // Changes count from 1, so an observer that still holds 0, or anything below n, has missed
        // the last change.
        unsigned int value = 0;
        unsigned int seenBefore = 0;
        unsigned int seenAfter = 0;
        unsigned int seenWriter = 0;
        before.action = [&](CProbe&) { seenBefore = value; };
        after.action = [&](CProbe&) { seenAfter = value; };
        writer.calls = 0;
        after.calls = 0;
        // Its count was reset above, so 1 means the notification from the outermost pass. The
        // nested ones only note the value, which keeps the burst finite.
        writer.action = [&](CProbe& self) {
            seenWriter = value;
            if (self.calls != 1)
                return;
            for (unsigned int i = 1; i <= n; ++i)
            {
                value = i;
                observable.trigger();
            }
        };
        observable.trigger();
        // This is the demanding case: the outermost pass reached this listener before the writer
        // changed anything, so only a nested pass after the last change can show it n. The later
        // listener would see n from the outermost pass anyway.
        EXPECT_EQ(seenBefore, n) << n;
        EXPECT_EQ(seenWriter, n) << n;
        EXPECT_EQ(seenAfter, n) << n;
        EXPECT_EQ(countReports(recorder, "!m_loopGuard"), std::min(n, budget)) << n;
        EXPECT_EQ(recorder.backtraces.size(), std::min(n, budget)) << n;
        // The total equals the number of loop reports, so there is no report of skipped triggers
        // among them.
        EXPECT_EQ(recorder.reports.size(), std::min(n, budget)) << n;
        // The outermost pass, the nested passes run at once, and the one that
        // coalesced the rest.
        EXPECT_EQ(after.calls, static_cast<int>(1 + std::min(n, budget))) << n;

        // A quiet trigger afterwards is a plain pass.
        recorder.clear();
        writer.action = nullptr;
        after.calls = 0;
        observable.trigger();
        EXPECT_TRUE(recorder.reports.empty()) << n;
        EXPECT_EQ(after.calls, 1) << n;
    }
}

// The copy walks the source's set while an outer pass is walking it too. The end of the inner walk
// must not lower the guard that the outer one still needs.
TEST_F(ObservableFixture, CopyFromInsideAPassLeavesTheSourceGuarded)
{
    CProbe c;
    std::size_t copied = 0;
    m_a.action = [&](CProbe& self) {
        if (self.calls != 1)
            return;
        // Making the copy notifies both listeners, including m_a, whose action is running; the
        // check on the call count keeps it from copying again.
        const CGfxDataObservable copy(m_observable);
        copied = copy.listeners().count();
        // Must be refused: the copy is finished, but the pass that called this action is not.
        m_observable.registerListener(&c);
    };
    m_observable.trigger();
    EXPECT_EQ(copied, 2u);
    ASSERT_EQ(m_recorder.reports.size(), 1u);
    EXPECT_TRUE(isGuardReport(m_recorder.reports[0], "registerListener"));
    EXPECT_EQ(m_a.calls, 2); // the pass and the copy
    EXPECT_EQ(m_b.calls, 2);
    EXPECT_EQ(c.calls, 0);
}

// An exception from an observer passes to the caller and leaves no guard
// raised behind it.
TEST_F(ObservableFixture, ObserverExceptionLeavesNoGuardBehind)
{
    // Throws on the first notification only, so the later pass can run through and show the state
    // that was left behind.
    m_a.action = [](CProbe& self) {
        if (self.calls == 1)
            throw std::runtime_error("observer failed");
    };
    EXPECT_THROW(m_observable.trigger(), std::runtime_error);
    CProbe c;
    // A raised listener guard would refuse this registration, and a raised loop guard would make
    // the trigger after it report. Two calls and no reports show that both are down.
    m_observable.registerListener(&c);
    m_observable.trigger();
    EXPECT_TRUE(m_recorder.reports.empty());
    EXPECT_EQ(c.calls, 2);
}

// ---- walks of copy, assignment and transfer ------------------------------

// The copy constructor, assignment and transfer notify while they walk a
// listener set; a notification that tries to change that set must not make
// the walk crash, skip a listener or visit one twice.
TEST(ObservableWalks, ChangesOfTheWalkedSetDuringTheWalkAreRefused)
{
    enum EWalk
    {
        eCopy,
        eAssign,
        eTransfer
    };
    // The first three act on the source, which is being walked, and must be refused; the last acts
    // on the other set and must succeed.
    enum EChange
    {
        eRegisterMany, // enough to grow the set to a new block
        eUnregisterSelf,
        eUnregisterOthers,
        eRegisterOnDestination // allowed: that set is not being walked
    };
    struct Case
    {
        EWalk walk;
        EChange change;
        unsigned int size;
    };
    // Three walks with four changes, less the one pair left out, make 11 pairs; with three sizes
    // that is 33 cases.
    std::vector<Case> cases;
    for (EWalk walk : {eCopy, eAssign, eTransfer})
    {
        for (EChange change :
             {eRegisterMany, eUnregisterSelf, eUnregisterOthers, eRegisterOnDestination})
        {
            if (walk == eCopy && change == eRegisterOnDestination)
                continue; // the copy is not reachable from a notification
            // Three listeners fit in the four that need no heap, while 10 and 70 do not, so the
            // walks cover both kinds of storage.
            for (unsigned int size : {3u, 10u, 70u})
                cases.push_back({walk, change, size});
        }
    }

    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "walk " << c.walk << ", change " << c.change << ", "
                                          << c.size << " listeners");
        ReportRecorder recorder;
        std::deque<CProbe> originals(c.size);
        // For registrations on the destination there is one extra for each original, since each
        // original is notified once and takes the next. The other cases get a fixed 200, which the
        // mass registration goes round repeatedly.
        std::deque<CProbe> extras(c.change == eRegisterOnDestination ? c.size : 200);
        CGfxDataObservable source;
        CGfxDataObservable destination;
        CProbe previous; // assignment drops it without a notification
        for (CProbe& p : originals)
            source.registerListener(&p);
        destination.registerListener(&previous);
        for (CProbe& p : originals)
            p.calls = 0;
        previous.calls = 0;

        // Counts attempted changes that should be refused, to be compared with the number of
        // reports. With 10 listeners that each try to unregister the others, that is 10 times 9,
        // or 90.
        std::size_t refused = 0;
        unsigned int nextExtra = 0;
        for (CProbe& p : originals)
        {
            p.action = [&](CProbe& self) {
                switch (c.change)
                {
                case eRegisterMany:
                    for (unsigned int i = 0; i < 100; ++i)
                        source.registerListener(&extras[(nextExtra++) % extras.size()]);
                    refused += 100;
                    break;
                case eUnregisterSelf:
                    source.unregisterListener(&self);
                    refused += 1;
                    break;
                case eUnregisterOthers:
                    for (CProbe& other : originals)
                    {
                        if (&other != &self)
                            source.unregisterListener(&other);
                    }
                    refused += originals.size() - 1;
                    break;
                case eRegisterOnDestination:
                    // These listeners must survive the walk, so an assignment has to drop the old
                    // listeners before it starts notifying, not after.
                    destination.registerListener(&extras[nextExtra++]);
                    break;
                }
            };
        }

        const CGfxDataObservable* result = &destination;
        // Holds the copy outside the switch, so that it can be made in one branch and still be
        // examined after it.
        std::deque<CGfxDataObservable> copies;
        switch (c.walk)
        {
        case eCopy:
            copies.emplace_back(source);
            result = &copies.back();
            break;
        case eAssign:
            destination = source;
            break;
        case eTransfer:
            source.transferObservers(&destination);
            break;
        }

        // A count of 0 would be a skipped listener, 2 one that was visited twice.
        for (const CProbe& p : originals)
            ASSERT_EQ(p.calls, 1) << "listener " << (&p - &originals[0]);
        EXPECT_EQ(previous.calls, 0);
        // Each refused call makes exactly one report, and the changes allowed on the destination
        // make none.
        EXPECT_EQ(recorder.reports.size(), refused);
        for (const hmiplatform::AssertReport& r : recorder.reports)
        {
            EXPECT_TRUE(isGuardReport(r, c.change == eRegisterMany ? "registerListener"
                                                                   : "unregisterListener"));
        }

        std::vector<IGfxDataObserver*> expected;
        for (CProbe& p : originals)
            expected.push_back(&p);
        if (c.walk == eTransfer)
            expected.push_back(&previous); // a transfer adds to what the target has
        if (c.change == eRegisterOnDestination)
        {
            for (CProbe& p : extras)
            {
                expected.push_back(&p);
                EXPECT_EQ(p.calls, 1); // its own registration
            }
        }
        else
        {
            for (const CProbe& p : extras)
                EXPECT_EQ(p.calls, 0);
        }
        // Sorted because extras registered during the walk end up between the originals in the
        // destination.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sortedListenersOf(*result), expected);
        // Only a transfer empties the source; after a copy or an assignment it must still have its
        // full size despite the attempted changes.
        EXPECT_EQ(source.listeners().count(), c.walk == eTransfer ? 0u : c.size);

        // The walk is over: the source accepts changes again.
        recorder.clear();
        CProbe late;
        source.registerListener(&late);
        EXPECT_TRUE(recorder.reports.empty());
        EXPECT_EQ(late.calls, 1);
        source.unregisterListener(&late);
        for (CProbe& p : originals)
            p.action = nullptr;
    }
}

// ---- transfer -----------------------------------------------------------

TEST_F(ObservableFixture, TransferToAnUnfrozenTargetNotifiesEachOnce)
{
    m_observable.freeze();
    m_observable.trigger(); // owed here; the transfer must not settle it
    // The freeze state of the target decides whether the moved listeners are notified. This one is
    // not frozen, so they are notified at once even though the source is.
    CGfxDataObservable target;
    m_observable.transferObservers(&target);
    EXPECT_EQ(m_a.calls, 1);
    EXPECT_EQ(m_b.calls, 1);
    EXPECT_EQ(m_observable.listeners().count(), 0u);
    EXPECT_EQ(listenersOf(target), (std::vector<IGfxDataObserver*>{&m_a, &m_b}));
    // Only the listeners move. The source keeps its freeze count and its owed pass, now with
    // nobody registered to receive it.
    EXPECT_EQ(m_observable.freezeCount(), 1);
    EXPECT_TRUE(m_observable.isTriggerPending());
    EXPECT_TRUE(m_recorder.reports.empty());
}

// A frozen target takes the listeners without notifying them and owes one pass, which its own
// unfreeze then runs.
TEST_F(ObservableFixture, TransferToAFrozenTargetOwesAPass)
{
    CGfxDataObservable target;
    target.freeze();
    m_observable.transferObservers(&target);
    EXPECT_EQ(m_a.calls + m_b.calls, 0);
    EXPECT_TRUE(target.isTriggerPending());
    target.unfreeze();
    EXPECT_EQ(m_a.calls, 1);
    EXPECT_EQ(m_b.calls, 1);

    // Nothing moved: nothing owed.
    CGfxDataObservable empty;
    CGfxDataObservable frozen;
    frozen.freeze();
    // With no listener to register, the frozen target must not be left with a pass pending.
    empty.transferObservers(&frozen);
    EXPECT_FALSE(frozen.isTriggerPending());
}

// With source and target the same, the set must be neither emptied nor notified, and its order
// must stay.
TEST_F(ObservableFixture, TransferToItselfChangesNothing)
{
    m_observable.transferObservers(&m_observable);
    EXPECT_EQ(listenersOf(m_observable), (std::vector<IGfxDataObserver*>{&m_a, &m_b}));
    EXPECT_EQ(m_a.calls + m_b.calls, 0);
    EXPECT_TRUE(m_recorder.reports.empty());
}

// ---- copy, assignment, destruction --------------------------------------

TEST_F(ObservableFixture, CopyNotifiesEachListenerOnceAndStartsUnfrozen)
{
    std::vector<const CProbe*> log;
    m_a.log = &log;
    m_b.log = &log;
    m_observable.freeze();
    m_observable.trigger();
    const CGfxDataObservable copy(m_observable);
    // The log proves both the order of the walk and that each listener was notified once, although
    // the source is frozen.
    EXPECT_EQ(log, (std::vector<const CProbe*>{&m_a, &m_b}));
    // The copy takes over the listeners but not the freeze count of 1 or the owed pass, and the
    // source keeps both.
    EXPECT_EQ(copy.freezeCount(), 0);
    EXPECT_FALSE(copy.isTriggerPending());
    EXPECT_EQ(listenersOf(copy), listenersOf(m_observable));
    EXPECT_EQ(m_observable.freezeCount(), 1);
    EXPECT_TRUE(m_observable.isTriggerPending());
}

TEST_F(ObservableFixture, AssignmentReplacesTheListeners)
{
    CProbe x;
    CProbe y;
    CGfxDataObservable target;
    target.registerListener(&x);
    target.registerListener(&y);
    x.calls = 0;
    y.calls = 0;

    target = m_observable;
    // Listeners that an assignment drops are not told about it.
    EXPECT_EQ(x.calls + y.calls, 0);
    EXPECT_EQ(m_a.calls, 1);
    EXPECT_EQ(m_b.calls, 1);
    EXPECT_EQ(listenersOf(target), (std::vector<IGfxDataObserver*>{&m_a, &m_b}));
    EXPECT_EQ(target.freezeCount(), 0);

    // A frozen target owes the pass and stays frozen.
    CGfxDataObservable other;
    other.registerListener(&x);
    x.calls = 0;
    target.freeze();
    // The set is replaced at once, from m_a and m_b to x, but the notification waits because the
    // target is frozen. The target keeps its own freeze count and does not take the 0 of the
    // source.
    target = other;
    EXPECT_EQ(x.calls, 0);
    EXPECT_EQ(target.freezeCount(), 1);
    EXPECT_TRUE(target.isTriggerPending());
    target.unfreeze();
    EXPECT_EQ(x.calls, 1);
    // Still the one call from the first assignment: the owed pass goes to the listeners registered
    // when it runs, and m_a is no longer among them.
    EXPECT_EQ(m_a.calls, 1);
    EXPECT_TRUE(m_recorder.reports.empty());
}

TEST_F(ObservableFixture, SelfAssignmentChangesNothing)
{
    CGfxDataObservable& same = m_observable;
    m_observable = same;
    EXPECT_EQ(listenersOf(m_observable), (std::vector<IGfxDataObserver*>{&m_a, &m_b}));
    EXPECT_EQ(m_a.calls + m_b.calls, 0);
    EXPECT_TRUE(m_recorder.reports.empty());
}

// An owed pass is dropped with the observable: the single call for each probe comes from its
// registration.
TEST(ObservableLifetime, DestructionNotifiesNobody)
{
    ReportRecorder recorder;
    std::deque<CProbe> probes(70);
    {
        CGfxDataObservable observable;
        for (CProbe& p : probes)
            observable.registerListener(&p);
        observable.freeze();
        observable.trigger();
    }
    for (const CProbe& p : probes)
        EXPECT_EQ(p.calls, 1);
    EXPECT_TRUE(recorder.reports.empty());
}

// ---- calls that go through the interface --------------------------------

namespace
{
// Counts the calls that arrive through the virtual functions and passes them on to the base class.
// The qualified calls are needed, since an unqualified one would call the override again without
// end.
class CCountingObservable : public CGfxDataObservable
{
public:
    void registerListener(IGfxDataObserver* listener) override
    {
        ++registrations;
        CGfxDataObservable::registerListener(listener);
    }
    void trigger() const override
    {
        ++triggers;
        CGfxDataObservable::trigger();
    }

    int registrations = 0;
    // Mutable because trigger() is const and still has to count.
    mutable int triggers = 0;
};
} // namespace

TEST_F(ObservableFixture, InnerCallsReachTheOverrides)
{
    CCountingObservable derived;
    derived.freeze();
    derived.trigger();
    derived.unfreeze(); // calls trigger() through the interface
    // One direct call while frozen and one made by unfreeze() for the owed pass. A base class that
    // called its own version directly would leave this at 1.
    EXPECT_EQ(derived.triggers, 2);

    // The assignment goes through a base reference because the derived class's own implicit
    // assignment hides the base one and does not accept a plain CGfxDataObservable.
    CGfxDataObservable& asBase = derived;
    asBase = m_observable; // registers each listener through the interface
    EXPECT_EQ(derived.registrations, 2);

    CCountingObservable target;
    m_observable.transferObservers(&target); // the target's registerListener
    EXPECT_EQ(target.registrations, 2);
    // Once from the assignment to the derived observable and once from the transfer, which shows
    // that the overrides still led to the real registration.
    EXPECT_EQ(m_a.calls, 2);
}
