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

// ---- programs that trigger from inside passes ----------------------------

namespace
{

// Listeners of one observable that remember the value they last saw; the
// actor (and, in a cascade, the reactor) changes it from its notifications.
struct SProgramRun
{
    ReportRecorder recorder;
    CGfxDataObservable observable;
    CProbe before;
    CProbe actor;
    CProbe reactor;
    CProbe after;
    unsigned int value = 0;
    unsigned int seen[4] = {};
    int callsWhileFrozen[4] = {};

    explicit SProgramRun(bool withReactor)
    {
        CProbe* const order[] = {&before, &actor, &reactor, &after};
        for (unsigned int i = 0; i < 4; ++i)
        {
            if (order[i] == &reactor && !withReactor)
                continue;
            observable.registerListener(order[i]);
            order[i]->calls = 0;
        }
        before.action = [this](CProbe&) { note(0); };
        after.action = [this](CProbe&) { note(3); };
    }

    void note(unsigned int listener)
    {
        seen[listener] = value;
        callsWhileFrozen[listener] += observable.freezeCount() != 0 ? 1 : 0;
    }
    void change(unsigned int to)
    {
        value = to;
        observable.trigger();
    }
    std::size_t loopReports() const { return countReports(recorder, "!m_loopGuard"); }
};

} // namespace

// Every trigger from inside a pass runs its nested pass before it returns,
// so every listener, before and after the actor in iteration order, sees
// every change it is notified of and the last one. Past the depth bound a
// chain goes on as repeated walks of the innermost pass, reported once.
TEST(ObservablePrograms, EveryChangeReachesEveryListenerAtOnce)
{
    enum EProgram
    {
        eBurst,       // n changes from the actor's first notification
        eNestedBurst, // the same from its notification in a nested pass
        eChain,       // one change from each of the actor's first n notifications
        eFrozenBurst, // a burst, then freeze() and one more change
        eFrozenChain, // a chain past the depth whose last link then calls freeze()
        eCascade      // a burst; the reactor answers each change with one of its own
    };
    struct Case
    {
        EProgram program;
        unsigned int n;
        unsigned int value;      // at the end
        int calls;               // notifications of each listener
        std::size_t loopReports; // each with its backtrace
        unsigned int unreported; // triggers past the depth bound
    };
    const unsigned int depth = CGfxDataObservable::s_maxNestedDepth;
    // clang-format off
    const Case cases[] = {
        {eBurst, 1, 1, 2, 1, 0},             {eBurst, 15, 15, 16, 15, 0},
        {eBurst, 16, 16, 17, 16, 0},         {eBurst, 17, 17, 18, 17, 0},
        {eBurst, 40, 40, 41, 40, 0},         {eBurst, 200, 200, 201, 200, 0},
        {eBurst, 1000, 1000, 1001, 1000, 0},
        {eNestedBurst, 1, 1, 3, 2, 0},       {eNestedBurst, 15, 15, 17, 16, 0},
        {eNestedBurst, 16, 16, 18, 17, 0},   {eNestedBurst, 17, 17, 19, 18, 0},
        {eNestedBurst, 40, 40, 42, 41, 0},   {eNestedBurst, 200, 200, 202, 201, 0},
        {eNestedBurst, 1000, 1000, 1002, 1001, 0},
        {eChain, 1, 1, 2, 1, 0},             {eChain, 16, 16, 17, 16, 0},
        {eChain, 17, 17, 18, 17, 0},         {eChain, depth, depth, depth + 1, depth, 0},
        {eChain, depth + 1, depth + 1, depth + 2, depth, 1},
        {eChain, 40, 40, 41, depth, 40 - depth},
        {eChain, 100, 100, 101, depth, 100 - depth},
        {eFrozenBurst, 20, 21, 22, 20, 0},   {eFrozenBurst, 1000, 1001, 1002, 1000, 0},
        {eFrozenChain, 40, 40, 41, depth, 40 - depth},
        {eCascade, 16, 32, 33, 32, 0},       {eCascade, 1000, 2000, 2001, 2000, 0},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "program " << c.program << ", n " << c.n);
        SProgramRun run(c.program == eCascade);
        bool busy = false;
        run.actor.action = [&](CProbe& self) {
            run.note(1);
            if (c.program == eChain || c.program == eFrozenChain)
            {
                const int call = self.calls; // the nested passes count on
                if (call <= static_cast<int>(c.n))
                    run.change(run.value + 1);
                // Frozen, the walk that last change asked for is owed.
                if (c.program == eFrozenChain && call == static_cast<int>(c.n))
                    run.observable.freeze();
                return;
            }
            if (busy)
                return;
            if (c.program == eNestedBurst && self.calls == 1)
            {
                run.observable.trigger();
                return;
            }
            if (self.calls != (c.program == eNestedBurst ? 2 : 1))
                return;
            busy = true;
            for (unsigned int i = 1; i <= c.n; ++i)
                run.change(c.program == eCascade ? 2 * i - 1 : i);
            busy = false;
            if (c.program == eFrozenBurst)
            {
                run.observable.freeze();
                run.change(c.n + 1);
            }
        };
        unsigned int answered = 0;
        run.reactor.action = [&](CProbe&) {
            run.note(2);
            if (run.value % 2 == 1 && run.value != answered)
            {
                answered = run.value;
                run.change(run.value + 1);
            }
        };

        run.observable.trigger();
        if (c.program == eFrozenBurst || c.program == eFrozenChain)
        {
            // Only walks running already went on after the freeze: no pass,
            // nested or repeated, started.
            EXPECT_EQ(run.callsWhileFrozen[0] + run.callsWhileFrozen[1], 0);
            if (c.program == eFrozenBurst)
            {
                EXPECT_EQ(run.callsWhileFrozen[3], 1);
            }
            EXPECT_EQ(run.seen[0], c.value - 1);
            EXPECT_TRUE(run.observable.isTriggerPending());
            run.observable.unfreeze();
            EXPECT_FALSE(run.observable.isTriggerPending());
        }
        EXPECT_EQ(run.value, c.value);
        const bool present[] = {true, true, c.program == eCascade, true};
        const CProbe* const probes[] = {&run.before, &run.actor, &run.reactor, &run.after};
        for (unsigned int i = 0; i < 4; ++i)
        {
            if (!present[i])
                continue;
            EXPECT_EQ(run.seen[i], c.value) << "listener " << i;
            EXPECT_EQ(probes[i]->calls, c.calls) << "listener " << i;
        }
        EXPECT_EQ(run.loopReports(), c.loopReports);
        EXPECT_EQ(run.recorder.backtraces.size(), c.loopReports);
        ASSERT_EQ(run.recorder.reports.size(), c.loopReports + (c.unreported != 0 ? 1 : 0));
        if (c.unreported != 0)
        {
            EXPECT_TRUE(isReport(run.recorder.reports.back(), "m_nestedDepth < s_maxNestedDepth",
                                 "trigger",
                                 "loop in observable detected " + std::to_string(c.unreported) +
                                     " more times past the nesting depth, taken as repeated "
                                     "walks"));
        }

        // A quiet trigger afterwards is a plain pass.
        run.recorder.clear();
        run.actor.action = nullptr;
        run.reactor.action = nullptr;
        const int calls = run.after.calls;
        run.observable.trigger();
        EXPECT_TRUE(run.recorder.reports.empty());
        EXPECT_EQ(run.after.calls, calls + 1);
    }
}

// k listeners that each change the value and trigger from every
// notification: the storm is stopped after s_maxLoopTriggers triggers, with
// at most s_maxNestedDepth + 1 passes on the stack, s_maxNestedDepth loop
// reports in full and three lines more; its last pass tells every listener of
// the last change before it, and says that the changes made inside it are
// not delivered. Without the bounds two listeners never end.
TEST(ObservableStorm, AnEndlessStormCostsLinearWorkAndEndsWithAPassForAll)
{
    const unsigned int depth = CGfxDataObservable::s_maxNestedDepth;
    const unsigned int triggers = CGfxDataObservable::s_maxLoopTriggers;
    struct Case
    {
        unsigned int listeners;
        bool frozenAtTheEnd; // a listener freezes once the storm is stopped
    };
    const Case cases[] = {{1, false}, {2, false}, {3, false}, {2, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << c.listeners << " listeners, frozen " << c.frozenAtTheEnd);
        ReportRecorder recorder;
        CGfxDataObservable observable;
        std::deque<CProbe> probes(c.listeners);
        for (CProbe& probe : probes)
            observable.registerListener(&probe);
        unsigned int value = 0;
        std::vector<unsigned int> seen(c.listeners);
        unsigned int onStack = 0;
        unsigned int deepest = 0;
        bool frozenOnce = false;
        const auto arm = [&](bool storm) {
            for (unsigned int i = 0; i < c.listeners; ++i)
            {
                probes[i].action = [&, i, storm](CProbe&) {
                    seen[i] = value;
                    if (!storm)
                        return;
                    // Once the storm is reported stopped.
                    if (c.frozenAtTheEnd && !frozenOnce && recorder.reports.size() > depth)
                    {
                        frozenOnce = true;
                        observable.freeze();
                    }
                    deepest = std::max(deepest, ++onStack);
                    ++value;
                    observable.trigger();
                    --onStack;
                };
            }
        };
        for (CProbe& probe : probes)
            probe.calls = 0;
        arm(true);

        std::vector<int> firstStorm;
        for (unsigned int round = 1; round <= 2; ++round)
        {
            SCOPED_TRACE(round);
            recorder.clear();
            frozenOnce = false;
            std::vector<int> callsBefore;
            for (const CProbe& probe : probes)
                callsBefore.push_back(probe.calls);
            observable.trigger();
            if (c.frozenAtTheEnd)
            {
                // The last pass is owed to the unfreeze, and runs there once.
                EXPECT_TRUE(observable.isTriggerPending());
                std::vector<int> callsFrozen;
                for (const CProbe& probe : probes)
                    callsFrozen.push_back(probe.calls);
                arm(false);
                observable.unfreeze();
                EXPECT_FALSE(observable.isTriggerPending());
                for (unsigned int i = 0; i < c.listeners; ++i)
                {
                    EXPECT_EQ(probes[i].calls, callsFrozen[i] + 1) << "listener " << i;
                    EXPECT_EQ(seen[i], value) << "listener " << i;
                }
                arm(true);
            }
            else
            {
                // The last pass: each listener once, in order, after the
                // last change made before it.
                for (unsigned int i = 0; i < c.listeners; ++i)
                    EXPECT_EQ(seen[i], value - c.listeners + i) << "listener " << i;
            }
            std::vector<int> calls;
            for (unsigned int i = 0; i < c.listeners; ++i)
            {
                calls.push_back(probes[i].calls - callsBefore[i]);
                EXPECT_LE(calls.back(), static_cast<int>(triggers + 2)) << "listener " << i;
            }
            if (round == 1)
                firstStorm = calls;
            else
                EXPECT_EQ(calls, firstStorm); // the next storm costs the same
            EXPECT_EQ(deepest, depth + 1);
            EXPECT_EQ(countReports(recorder, "!m_loopGuard"), depth);
            EXPECT_EQ(recorder.backtraces.size(), depth);
            // Each listener triggers from the last pass too, which is said
            // once; frozen, the last pass is owed instead.
            ASSERT_EQ(recorder.reports.size(), depth + (c.frozenAtTheEnd ? 2 : 3));
            EXPECT_LE(recorder.reports.size() + recorder.backtraces.size(), 256u);
            EXPECT_TRUE(isReport(recorder.reports[depth], "m_loopTriggers < s_maxLoopTriggers",
                                 "trigger",
                                 "too many nested notification passes: storm stopped, one last "
                                 "pass follows"));
            EXPECT_TRUE(isReport(recorder.reports[depth + 1], "m_nestedDepth < s_maxNestedDepth",
                                 "trigger",
                                 "loop in observable detected " + std::to_string(triggers - depth) +
                                     " more times past the nesting depth, taken as repeated "
                                     "walks"));
            if (!c.frozenAtTheEnd)
            {
                EXPECT_TRUE(isReport(recorder.reports[depth + 2],
                                     "m_loopTriggers < s_maxLoopTriggers", "trigger",
                                     "too many nested notification passes: a trigger from inside "
                                     "the last pass is left out, listeners may not have seen its "
                                     "change"));
            }
        }

        // A quiet trigger afterwards is a plain pass.
        recorder.clear();
        for (CProbe& probe : probes)
        {
            probe.action = nullptr;
            probe.calls = 0;
        }
        observable.trigger();
        EXPECT_TRUE(recorder.reports.empty());
        for (const CProbe& probe : probes)
            EXPECT_EQ(probe.calls, 1);
    }
}

// ---- where the bounds bite ----------------------------------------------

// Programs of one observable with the listeners b, a and c, in that
// iteration order, that end by themselves yet reach a bound, next to the
// program one step short of it. `a` changes the value and triggers; each
// listener notes the value it is notified with. Counts, last values seen and
// every report line are those the header's NOTE gives.
TEST(ObservableBounds, ProgramsThatReachABoundSeeTheDocumentedDepartures)
{
    enum EProgram
    {
        eChain,           // a changes and triggers on each of its first n notifications
        eBurstAtDepth,    // a chains d deep, then changes and triggers n times at once
        eReRegistration,  // a registers itself again from each of its first n
                          // registration notifications
        eRegisteredChain, // a re-registers to be d deep in registration notifications,
                          // then chains n nested triggers from the innermost
    };
    struct Case
    {
        const char* what;
        EProgram program;
        unsigned int d;
        unsigned int n;
        unsigned int value;
        int calls[3];         // of b, a and c
        unsigned int seen[3]; // the last value each was notified with
        std::size_t loopReports;
        unsigned int pastDepth;  // triggers taken as repeated walks, reported once
        bool stopped;            // the storm's stop
        bool leftOut;            // a trigger from inside the last pass left out
        bool notNotified;        // a registration past the depth
        unsigned int maxOnStack; // passes and registration notifications of a on the stack
    };
    // clang-format off
    const Case cases[] = {
        // 31 nested triggers nest; the 32nd runs as a walk of the 31st pass.
        {"chain of 31", eChain, 0, 31, 31, {32, 32, 32}, {31, 31, 31}, 31, 0, false, false, false, 32},
        {"chain of 32", eChain, 0, 32, 32, {33, 33, 33}, {32, 32, 32}, 31, 1, false, false, false, 32},
        // At the depth bound the 10 triggers of a burst are one walk.
        {"burst 30 deep", eBurstAtDepth, 30, 10, 40, {41, 41, 41}, {40, 40, 40}, 40, 0, false, false, false, 32},
        {"burst 31 deep", eBurstAtDepth, 31, 10, 41, {33, 33, 33}, {41, 41, 41}, 31, 10, false, false, false, 32},
        // The 31st nested registration notification is not made.
        {"30 nested registration notifications", eReRegistration, 0, 29, 0, {0, 30, 0}, {0, 0, 0}, 0, 0, false, false, false, 30},
        {"31 nested registration notifications", eReRegistration, 0, 30, 0, {0, 30, 0}, {0, 0, 0}, 0, 0, false, false, true, 30},
        // Registration notifications use up the passes' depth (c before a
        // here: a registers last).
        {"chain 1 deep in registrations", eRegisteredChain, 1, 5, 6, {6, 7, 6}, {6, 6, 6}, 5, 0, false, false, false, 7},
        {"chain 29 deep in registrations", eRegisteredChain, 29, 5, 6, {6, 35, 6}, {6, 6, 6}, 2, 3, false, false, false, 32},
        // The total bound: 4000 triggers are taken, the next stops the storm.
        {"burst of 4000", eBurstAtDepth, 0, 4000, 4000, {4001, 4001, 4001}, {4000, 4000, 4000}, 4000, 0, false, false, false, 2},
        {"burst of 5000", eBurstAtDepth, 0, 5000, 5000, {4002, 4002, 4002}, {5000, 5000, 5000}, 4000, 0, true, false, false, 2},
        // The last pass's own change reaches only c; it is reported.
        {"chain of 5000", eChain, 0, 5000, 4002, {4002, 4002, 4002}, {4001, 4001, 4002}, 31, 3969, true, true, false, 32},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReportRecorder recorder;
        CGfxDataObservable observable;
        CProbe b;
        CProbe a;
        CProbe after; // c
        CProbe* const probes[] = {&b, &a, &after};
        unsigned int value = 0;
        unsigned int seen[3] = {};
        unsigned int onStack = 0;
        unsigned int maxOnStack = 0;
        bool registering = false; // a's notifications are registration notifications
        // The registration programs start with a's registration, after b's
        // and c's.
        registering = c.program == eReRegistration || c.program == eRegisteredChain;
        observable.registerListener(&b);
        if (!registering)
            observable.registerListener(&a);
        observable.registerListener(&after);
        for (CProbe* probe : probes)
            probe->calls = 0;

        for (unsigned int i = 0; i < 3; ++i)
            probes[i]->action = [&, i](CProbe&) { seen[i] = value; };
        const auto change = [&] {
            ++value;
            observable.trigger();
        };
        a.action = [&](CProbe& self) {
            seen[1] = value;
            maxOnStack = std::max(maxOnStack, ++onStack);
            const unsigned int call = static_cast<unsigned int>(self.calls);
            switch (c.program)
            {
            case eChain:
                if (call <= c.n)
                    change();
                break;
            case eBurstAtDepth:
                if (call <= c.d)
                    change();
                else if (call == c.d + 1)
                {
                    for (unsigned int k = 0; k < c.n; ++k)
                        change();
                }
                break;
            case eReRegistration:
                if (call <= c.n)
                    observable.registerListener(&a);
                break;
            case eRegisteredChain:
                if (registering && call < c.d)
                    observable.registerListener(&a);
                else if (registering)
                {
                    registering = false;
                    change(); // a pass, not nested in a pass
                }
                else if (call <= c.d + c.n)
                    change();
                break;
            }
            --onStack;
        };
        if (registering)
            observable.registerListener(&a);
        else
            observable.trigger();

        EXPECT_EQ(value, c.value);
        for (unsigned int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(probes[i]->calls, c.calls[i]) << "listener " << i;
            EXPECT_EQ(seen[i], c.seen[i]) << "listener " << i;
        }
        EXPECT_EQ(maxOnStack, c.maxOnStack);
        EXPECT_EQ(countReports(recorder, "!m_loopGuard"), c.loopReports);
        EXPECT_EQ(recorder.backtraces.size(), c.loopReports);
        std::vector<std::string> lines;
        for (const hmiplatform::AssertReport& r : recorder.reports)
        {
            if (r.expression != "!m_loopGuard")
                lines.push_back(r.expression + " in " + r.function + ": " + r.message);
        }
        std::vector<std::string> expected;
        if (c.notNotified)
            expected.push_back("m_nestedDepth + 1 < s_maxNestedDepth in registerListener: "
                               "registration notifications nested too deep: registered, not "
                               "notified");
        if (c.stopped)
            expected.push_back("m_loopTriggers < s_maxLoopTriggers in trigger: too many nested "
                               "notification passes: storm stopped, one last pass follows");
        if (c.pastDepth != 0)
            expected.push_back("m_nestedDepth < s_maxNestedDepth in trigger: loop in observable "
                               "detected " +
                               std::to_string(c.pastDepth) +
                               " more times past the nesting depth, taken as repeated walks");
        if (c.leftOut)
            expected.push_back("m_loopTriggers < s_maxLoopTriggers in trigger: too many nested "
                               "notification passes: a trigger from inside the last pass is "
                               "left out, listeners may not have seen its change");
        EXPECT_EQ(lines, expected);
    }
}

// The bounds are per observable and per outermost pass: observables that
// trigger each other each get them in full, so their costs multiply. No
// bound can span observables, since the library keeps no state beyond them.
// Report and backtrace counts only, without keeping them.
TEST(ObservableBounds, ObservablesThatTriggerEachOtherMultiplyTheBounds)
{
    const unsigned long depth = CGfxDataObservable::s_maxNestedDepth;
    enum EProgram
    {
        eMutual,      // x, of X, triggers Y; y, of Y, triggers X: each from every notification
        eNestedStorm, // x triggers Y, then X; y triggers Y: a storm of Y in each x notification
        eRing         // n observables, each one's listener triggers the next, the last the first
    };
    struct Case
    {
        EProgram program;
        unsigned int n;
        unsigned long notifications; // in all
        unsigned long backtraces;    // one with each loop report
        unsigned long stormsStopped;
        unsigned long onStack; // the most notifications on the stack at once
    };
    // clang-format off
    const Case cases[] = {
        // 31 loop reports of one and 4000 of the other, whose storm stops.
        {eMutual, 2, 8004, 4031, 1, 2 * (depth + 1)},
        // A full storm of Y in each of the 4002 notifications of X's storm.
        {eNestedStorm, 2, 4002ul * 4003, 31ul * 4003, 4003, 2 * (depth + 1)},
        // 32 rounds of the ring on the stack; nearly every trigger is a loop
        // report, about 3960 for each observable.
        {eRing, 100, 400200, 396031, 1, 100 * (depth + 1)},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "program " << c.program);
        const ReportRecorder recorder; // puts the receivers back
        unsigned long backtraces = 0;
        unsigned long stormsStopped = 0;
        hmiplatform::setAssertReceiver([&](const hmiplatform::AssertReport& r) {
            stormsStopped += r.message.find("storm stopped") != std::string::npos ? 1 : 0;
        });
        hmiplatform::setBacktraceReceiver([&](const std::string&) { ++backtraces; });
        std::deque<CGfxDataObservable> observables(c.n);
        std::deque<CProbe> listeners(c.n);
        unsigned long notifications = 0;
        unsigned long onStack = 0;
        unsigned long deepest = 0;
        for (unsigned int i = 0; i < c.n; ++i)
        {
            observables[i].registerListener(&listeners[i]);
            const bool storming = c.program == eNestedStorm;
            listeners[i].action = [&, i, storming](CProbe&) {
                ++notifications;
                deepest = std::max(deepest, ++onStack);
                if (!storming || i == 0)
                    observables[(i + 1) % c.n].trigger();
                if (storming)
                    observables[i].trigger();
                --onStack;
            };
        }
        observables[0].trigger();
        EXPECT_EQ(notifications, c.notifications);
        EXPECT_EQ(backtraces, c.backtraces);
        EXPECT_EQ(stormsStopped, c.stormsStopped);
        EXPECT_EQ(deepest, c.onStack);
    }
}

// A listener that registers from its own registration notification, which
// runs unguarded: nested registration notifications stop one short of the
// depth bound (kept for a pass started from the innermost one), where the
// registration is made and notifies nobody, with a report.
TEST(ObservableRegistration, ReRegistrationFromItsNotificationIsBounded)
{
    const int bound = CGfxDataObservable::s_maxNestedDepth - 1;
    struct Case
    {
        int reRegistrations; // -1: from every notification
        int calls;
        std::size_t reports;
    };
    const Case cases[] = {
        {0, 1, 0}, {5, 6, 0}, {bound - 1, bound, 0}, {bound, bound, 1}, {-1, bound, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reRegistrations);
        ReportRecorder recorder;
        CGfxDataObservable observable;
        CProbe other;
        observable.registerListener(&other);
        CProbe self;
        self.action = [&](CProbe& probe) {
            if (c.reRegistrations < 0 || probe.calls <= c.reRegistrations)
                observable.registerListener(&probe);
        };
        observable.registerListener(&self);
        EXPECT_EQ(self.calls, c.calls);
        EXPECT_EQ(other.calls, 1);
        ASSERT_EQ(recorder.reports.size(), c.reports);
        if (c.reports != 0)
        {
            EXPECT_TRUE(isReport(recorder.reports[0], "m_nestedDepth + 1 < s_maxNestedDepth",
                                 "registerListener",
                                 "registration notifications nested too deep: registered, not "
                                 "notified"));
        }
        EXPECT_EQ(observable.listeners().count(), 2u);

        // Afterwards a registration notifies at once again.
        recorder.clear();
        self.action = nullptr;
        observable.registerListener(&self);
        EXPECT_EQ(self.calls, c.calls + 1);
        EXPECT_TRUE(recorder.reports.empty());
    }
}

// From a notification of a busy target, a transfer into it is refused by the
// target, listener by listener, with its guard report: the listeners stay
// with the source instead of being lost.
TEST(ObservableWalks, TransferIntoABusyTargetKeepsTheListeners)
{
    enum EBusy
    {
        eInAPass, // the target runs a pass
        eInACopy  // the target is the source of a copy being made
    };
    struct Case
    {
        EBusy busy;
        unsigned int size;
    };
    const Case cases[] = {
        {eInAPass, 1}, {eInAPass, 5}, {eInAPass, 130}, {eInACopy, 1}, {eInACopy, 70}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "busy " << c.busy << ", " << c.size << " listeners");
        ReportRecorder recorder;
        CGfxDataObservable source;
        CGfxDataObservable target;
        std::deque<CProbe> moving(c.size);
        for (CProbe& p : moving)
            source.registerListener(&p);
        const std::vector<IGfxDataObserver*> held = sortedListenersOf(source);
        CProbe mover;
        target.registerListener(&mover);
        bool moved = false;
        mover.action = [&](CProbe&) {
            if (moved)
                return;
            moved = true;
            source.transferObservers(&target);
        };
        for (CProbe& p : moving)
            p.calls = 0;
        recorder.clear();
        if (c.busy == eInAPass)
            target.trigger();
        else
            const CGfxDataObservable copy(target);
        EXPECT_TRUE(moved);
        ASSERT_EQ(recorder.reports.size(), c.size);
        for (const hmiplatform::AssertReport& r : recorder.reports)
            EXPECT_TRUE(isGuardReport(r, "registerListener"));
        EXPECT_EQ(sortedListenersOf(source), held);
        EXPECT_EQ(listenersOf(target), std::vector<IGfxDataObserver*>{&mover});
        for (const CProbe& p : moving)
            EXPECT_EQ(p.calls, 0);

        // Once the target is at rest the transfer goes through.
        recorder.clear();
        source.transferObservers(&target);
        EXPECT_TRUE(recorder.reports.empty());
        EXPECT_EQ(source.listeners().count(), 0u);
        EXPECT_EQ(target.listeners().count(), c.size + 1);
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
