// The observable under arbitrary sequences of register, unregister, trigger,
// freeze, unfreeze, transfer, copy and assignment, on three observables and
// six listeners that themselves call back into the observables from their
// notifications, checked against a model of the documented behaviour.
//
// The model keeps, per observable, the registered listeners, the freeze
// count, the owed pass and the two guards. The observables derive from
// CGfxDataObservable and override its six operations only to tell the model
// that a call begins and ends, so the calls the library makes itself through
// the interface (unfreeze's trigger, the registrations of a transfer or an
// assignment) reach the model too. Each call opens a frame that says what it
// must do directly: which listeners it notifies and how often, which reports
// it makes, which registrations it makes on which observable. A notification
// counts against the innermost open frame, so one that comes from the wrong
// call, comes twice or never comes fails at once, and after every step the
// listener sets, freeze counts and owed passes must equal the model's.
//
// Iteration order is not modelled: the listeners take their actions in the
// order the library notifies them, and the model follows because it reacts
// to each call as it happens.
//
// Notifications are synchronous: a trigger that is not frozen runs its pass,
// nested or not, inside its own frame, so a pass that is put off, cut short
// or run while frozen fails there. On top of that each observable counts its
// triggers as changes, and every listener notes the count of the observable
// that notified it: at rest, every listener of an observable that is neither
// frozen nor owes a pass has seen its last change. Listeners act at most
// s_maxActingDepth deep and s_maxActionsPerStep times a step, far from the
// observable's bounds on depth and storms.
//
// The bounds have an operation of their own: a fourth observable, which
// lives for the whole input, runs chains, bursts and endless storms that
// reach and pass both bounds, each as one more outermost pass, repeated, and
// their costs are checked against those the header documents.
#include "ravelin/CGfxDataObservable.h"

#include "HmiPlatformSeam.h"
#include "IGfxDataObserver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr unsigned int s_observableCount = 3;
constexpr unsigned int s_listenerCount = 6;
// Notifications that act, nested: enough to reach nested passes, copies made
// inside passes and transfers during walks, small enough to stay fast.
constexpr unsigned int s_maxActingDepth = 3;
// Actions taken from inside notifications during one step: enough for
// bursts of nested passes and triggers of passes nested in them.
constexpr unsigned int s_maxActionsPerStep = 40;
static_assert(s_maxActingDepth + 1 < CGfxDataObservable::s_maxNestedDepth &&
                  s_maxActionsPerStep < CGfxDataObservable::s_maxLoopTriggers,
              "the model has no bounds on depth or storms");

const std::string s_guardReport = "m_listenersGuard == false";
const std::string s_loopReport = "!m_loopGuard";
const std::string s_loopBacktrace = "ASSERTION FAILED: !m_loopGuard";
const std::string s_freezeLimitReport = "m_frozen < std::numeric_limits<Int8>::max()";
const std::string s_unfreezeReport = "m_frozen > 0";

std::size_t s_step = 0;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz_observable: %s (step %zu)\n", what.c_str(), s_step);
    std::abort();
}

class CListener : public IGfxDataObserver
{
public:
    void onDataChanged() override;
};

CListener s_listeners[s_listenerCount];

std::string nameOf(const IGfxDataObserver* listener)
{
    for (unsigned int i = 0; i < s_listenerCount; ++i)
    {
        if (listener == &s_listeners[i])
            return "listener " + std::to_string(i);
    }
    return listener == nullptr ? "null" : "an unknown pointer";
}

// --- the model ---------------------------------------------------------------

struct SModel
{
    std::set<IGfxDataObserver*> listeners;
    int frozen = 0;
    bool pending = false;
    bool loopGuard = false;
    bool listenersGuard = false;
    // Triggers so far: the changes its listeners must have seen at rest.
    unsigned int changes = 0;
};

enum EFrame
{
    eAction,     // a call the target makes itself
    eRegister,   // registerListener
    eUnregister, // unregisterListener
    eTrigger,    // trigger
    eTransfer,   // transferObservers
    eFreeze,     // freeze
    eUnfreeze,   // unfreeze
    eAssign,     // operator=
    eCopy,       // copy construction
    eDestroy     // destruction
};

struct SFrame
{
    EFrame kind = eAction;
    const CGfxDataObservable* observable = nullptr;
    // Notifications this call must make directly: listener to count left.
    std::map<IGfxDataObserver*, int> notifications;
    // Registrations this call must make directly, all on `registrationTarget`.
    std::multiset<IGfxDataObserver*> registrations;
    const CGfxDataObservable* registrationTarget = nullptr;
    // Report expressions this call must make directly, and those it made.
    std::multiset<std::string> expectedReports;
    std::vector<hmiplatform::AssertReport> reports;
    int backtraces = 0;
    bool owesTrigger = false; // an unfreeze that must call trigger()
    bool pass = false;        // a trigger that runs a pass
    // What a pass or a walk found and puts back.
    bool savedLoopGuard = false;
    bool savedListenersGuard = false;
    const CGfxDataObservable* walked = nullptr;
    bool keeps = false; // a transfer whose target refuses every listener
};

std::map<const CGfxDataObservable*, SModel> s_models;
std::vector<SFrame> s_frames;
// For each listener, the changes of each observable it was last told of.
std::map<const IGfxDataObserver*, std::map<const CGfxDataObservable*, unsigned int>> s_seen;
bool s_quiet = false; // listeners only count, they do not act
unsigned int s_actingDepth = 0;
unsigned int s_actionsLeft = 0;

SModel& modelOf(const CGfxDataObservable* observable)
{
    const auto found = s_models.find(observable);
    if (found == s_models.end())
        fail("a call on an observable the model does not know");
    return found->second;
}

const char* frameName(EFrame kind)
{
    static const char* const s_names[] = {"an action",  "registerListener",  "unregisterListener",
                                          "trigger",    "transferObservers", "freeze",
                                          "unfreeze",   "operator=",         "copy construction",
                                          "destruction"};
    return s_names[kind];
}

SFrame& push(EFrame kind, const CGfxDataObservable* observable)
{
    SFrame frame;
    frame.kind = kind;
    frame.observable = observable;
    s_frames.push_back(frame);
    return s_frames.back();
}

// Closes the innermost frame, which must be of `kind`, and checks that it did
// all it had to do directly.
SFrame pop(EFrame kind)
{
    if (s_frames.empty() || s_frames.back().kind != kind)
        fail(std::string("frames out of order closing ") + frameName(kind));
    SFrame frame = s_frames.back();
    s_frames.pop_back();

    int missing = 0;
    for (const auto& entry : frame.notifications)
        missing += entry.second;
    std::multiset<std::string> reports;
    for (const hmiplatform::AssertReport& report : frame.reports)
    {
        if (frame.expectedReports.count(report.expression) > reports.count(report.expression))
            reports.insert(report.expression);
        else
            fail(std::string(frameName(kind)) + " made the unexpected report " + report.expression +
                 " in " + report.function);
    }
    if (missing != 0)
        fail(std::string(frameName(kind)) + " left " + std::to_string(missing) +
             " notifications out");
    if (reports != frame.expectedReports)
        fail(std::string(frameName(kind)) + " left out a report it must make");
    if (frame.backtraces != static_cast<int>(reports.count(s_loopReport)))
        fail(std::string(frameName(kind)) + " wrote " + std::to_string(frame.backtraces) +
             " backtraces for " + std::to_string(reports.count(s_loopReport)) + " loop reports");
    if (!frame.registrations.empty())
        fail(std::string(frameName(kind)) + " left out the registration of " +
             nameOf(*frame.registrations.begin()));
    if (frame.owesTrigger)
        fail("unfreeze reached 0 with a pass owed and did not call trigger()");
    return frame;
}

// --- the observables ---------------------------------------------------------

class CObservable : public CGfxDataObservable
{
public:
    CObservable() = default;
    CObservable(const CObservable& other) = default;
    CObservable& operator=(const CObservable& other);
    ~CObservable() override = default;

    void registerListener(IGfxDataObserver* listener) override;
    void unregisterListener(IGfxDataObserver* listener) override;
    void trigger() const override;
    void transferObservers(IGfxDataObservable* target) override;
    void freeze() override;
    void unfreeze() override;
};

// A call the library makes on `observable` itself must be one that the
// innermost frame expects; a call the target makes comes from an action.
void checkCaller(const CGfxDataObservable* observable, IGfxDataObserver* listener, EFrame kind)
{
    if (s_frames.empty())
        fail(std::string(frameName(kind)) + " outside every frame");
    SFrame& caller = s_frames.back();
    if (caller.kind == eAction)
        return;
    if (kind == eRegister && (caller.kind == eTransfer || caller.kind == eAssign) &&
        caller.registrationTarget == observable)
    {
        const auto found = caller.registrations.find(listener);
        if (found == caller.registrations.end())
            fail(std::string(frameName(caller.kind)) + " registered " + nameOf(listener) +
                 " once too often");
        caller.registrations.erase(found);
        return;
    }
    if (kind == eTrigger && caller.kind == eUnfreeze && caller.observable == observable &&
        caller.owesTrigger)
    {
        caller.owesTrigger = false;
        return;
    }
    fail(std::string(frameName(caller.kind)) + " called " + frameName(kind));
}

void CObservable::registerListener(IGfxDataObserver* listener)
{
    checkCaller(this, listener, eRegister);
    SFrame& frame = push(eRegister, this);
    SModel& model = modelOf(this);
    if (model.listenersGuard)
        frame.expectedReports.insert(s_guardReport);
    else if (listener != nullptr)
    {
        model.listeners.insert(listener);
        if (model.frozen != 0)
            model.pending = true;
        else
            frame.notifications[listener] = 1;
    }
    CGfxDataObservable::registerListener(listener);
    pop(eRegister);
}

void CObservable::unregisterListener(IGfxDataObserver* listener)
{
    checkCaller(this, listener, eUnregister);
    SFrame& frame = push(eUnregister, this);
    SModel& model = modelOf(this);
    if (model.listenersGuard)
        frame.expectedReports.insert(s_guardReport);
    else if (listener != nullptr)
        model.listeners.erase(listener);
    CGfxDataObservable::unregisterListener(listener);
    pop(eUnregister);
}

void startPass(SFrame& frame, SModel& model)
{
    frame.pass = true;
    frame.savedLoopGuard = model.loopGuard;
    frame.savedListenersGuard = model.listenersGuard;
    model.loopGuard = true;
    model.listenersGuard = true;
    for (IGfxDataObserver* listener : model.listeners)
        frame.notifications[listener] = 1;
}

void CObservable::trigger() const
{
    checkCaller(this, nullptr, eTrigger);
    SFrame& frame = push(eTrigger, this);
    SModel& model = modelOf(this);
    ++model.changes;
    if (model.frozen != 0)
        model.pending = true;
    else
    {
        if (model.loopGuard)
            frame.expectedReports.insert(s_loopReport);
        startPass(frame, model);
    }
    CGfxDataObservable::trigger();
    const SFrame done = pop(eTrigger);
    if (done.pass)
    {
        // After a nested pass the outer pass's guards stay raised.
        SModel& after = modelOf(this);
        after.loopGuard = done.savedLoopGuard;
        after.listenersGuard = done.savedListenersGuard;
    }
}

void CObservable::transferObservers(IGfxDataObservable* target)
{
    checkCaller(this, nullptr, eTransfer);
    SFrame& frame = push(eTransfer, this);
    SModel& model = modelOf(this);
    // Every target here is one of this target's observables.
    const CGfxDataObservable* const to = static_cast<CObservable*>(target);
    if (model.listenersGuard)
        frame.expectedReports.insert(s_guardReport);
    else if (target != nullptr && to != this)
    {
        // A busy target refuses each listener, which then stays here.
        frame.keeps = modelOf(to).listenersGuard;
        frame.walked = this;
        frame.savedListenersGuard = model.listenersGuard;
        model.listenersGuard = true;
        frame.registrationTarget = to;
        frame.registrations.insert(model.listeners.begin(), model.listeners.end());
    }
    CGfxDataObservable::transferObservers(target);
    const SFrame done = pop(eTransfer);
    if (done.walked != nullptr)
    {
        SModel& after = modelOf(this);
        after.listenersGuard = done.savedListenersGuard;
        if (!done.keeps)
            after.listeners.clear();
    }
}

void CObservable::freeze()
{
    checkCaller(this, nullptr, eFreeze);
    SFrame& frame = push(eFreeze, this);
    SModel& model = modelOf(this);
    if (model.frozen == 127)
        frame.expectedReports.insert(s_freezeLimitReport);
    else
        ++model.frozen;
    CGfxDataObservable::freeze();
    pop(eFreeze);
}

void CObservable::unfreeze()
{
    checkCaller(this, nullptr, eUnfreeze);
    SFrame& frame = push(eUnfreeze, this);
    SModel& model = modelOf(this);
    if (model.frozen <= 0)
        frame.expectedReports.insert(s_unfreezeReport);
    if (model.frozen != -128)
        --model.frozen;
    if (model.frozen == 0 && model.pending)
    {
        model.pending = false;
        frame.owesTrigger = true;
    }
    CGfxDataObservable::unfreeze();
    pop(eUnfreeze);
}

CObservable& CObservable::operator=(const CObservable& other)
{
    SFrame& frame = push(eAssign, this);
    SModel& model = modelOf(this);
    if (model.listenersGuard)
        frame.expectedReports.insert(s_guardReport);
    else if (&other != this)
    {
        model.listeners.clear();
        SModel& source = modelOf(&other);
        frame.walked = &other;
        frame.savedListenersGuard = source.listenersGuard;
        source.listenersGuard = true;
        frame.registrationTarget = this;
        frame.registrations.insert(source.listeners.begin(), source.listeners.end());
    }
    CGfxDataObservable::operator=(other);
    const SFrame done = pop(eAssign);
    if (done.walked != nullptr)
        modelOf(done.walked).listenersGuard = done.savedListenersGuard;
    return *this;
}

// A copy, made and destroyed under frames of its own. The copy notifies each
// listener of the source once, through its own registerListener, which no
// override reaches during construction.
void makeCopy(std::optional<CObservable>& copy, const CObservable& source)
{
    SFrame& frame = push(eCopy, &source);
    SModel& model = modelOf(&source);
    frame.savedListenersGuard = model.listenersGuard;
    model.listenersGuard = true;
    for (IGfxDataObserver* listener : model.listeners)
        frame.notifications[listener] = 1;
    const std::set<IGfxDataObserver*> listeners = model.listeners;
    copy.emplace(source);
    const SFrame done = pop(eCopy);
    modelOf(&source).listenersGuard = done.savedListenersGuard;
    SModel fresh;
    fresh.listeners = listeners;
    s_models[&*copy] = fresh;
}

void destroy(std::optional<CObservable>& observable)
{
    push(eDestroy, &*observable);
    const CGfxDataObservable* const gone = &*observable;
    observable.reset();
    pop(eDestroy);
    s_models.erase(gone);
}

std::optional<CObservable> s_observables[s_observableCount];

void create(unsigned int k)
{
    s_observables[k].emplace();
    s_models[&*s_observables[k]] = SModel();
}

// --- the storms ----------------------------------------------------------------
//
// One more observable, which lives for the whole input, and three listeners
// b, a and c of it, in that iteration order, run programs that reach the
// bounds on depth and storms, each as an outermost pass of its own. The
// costs that the header's NOTE gives are checked: notification counts, the
// values each listener last saw, loop reports with their backtraces and the
// report lines. The count of each kind of storm is kept from its first run
// in an input, so a storm that costs otherwise later (a bound that carries
// over from one outermost pass to the next) fails.

enum EStorm
{
    eStormChain,   // a changes and triggers on each of its first n notifications
    eStormBurst,   // a changes and triggers n times from its first notification
    eStormEndless, // the first k of b, a, c change and trigger from every notification
    eStormKinds
};

class CStormListener : public IGfxDataObserver
{
public:
    void onDataChanged() override;

    unsigned int index = 0;
    unsigned int calls = 0;
    unsigned int seen = 0;
};

struct SStormRun
{
    EStorm kind = eStormChain;
    unsigned int n = 0;
    unsigned int value = 0;
    bool running = false;
    // What the run reported, outside the frames of the model.
    unsigned int loopReports = 0;
    unsigned int backtraces = 0;
    std::vector<std::string> lines;
};

CGfxDataObservable* s_stormObservable = nullptr;
CStormListener s_stormListeners[3];
SStormRun s_storm;
// The endless storm's costs on its first run in this input, for 1 to 3
// listeners: notifications of each listener.
std::map<unsigned int, std::vector<unsigned int>> s_endlessCosts;

void CStormListener::onDataChanged()
{
    ++calls;
    seen = s_storm.value;
    if (!s_storm.running)
        return;
    bool change = false;
    switch (s_storm.kind)
    {
    case eStormChain:
        change = index == 1 && calls <= s_storm.n;
        break;
    case eStormBurst:
        if (index == 1 && calls == 1)
        {
            for (unsigned int k = 0; k < s_storm.n; ++k)
            {
                ++s_storm.value;
                s_stormObservable->trigger();
            }
        }
        break;
    default:
        change = index < s_storm.n;
        break;
    }
    if (change)
    {
        ++s_storm.value;
        s_stormObservable->trigger();
    }
}

const std::string s_depthLine = "m_nestedDepth < s_maxNestedDepth";
const std::string s_stormLine = "m_loopTriggers < s_maxLoopTriggers";

std::string pastDepthLine(unsigned int n)
{
    return s_depthLine + ": loop in observable detected " + std::to_string(n) +
           " more times past the nesting depth, taken as repeated walks";
}
const std::string s_stoppedLine =
    s_stormLine + ": too many nested notification passes: storm stopped, one last pass follows";
const std::string s_leftOutLine =
    s_stormLine + ": too many nested notification passes: a trigger from inside the last pass "
                  "is left out, listeners may not have seen its change";

void stormFail(const std::string& what)
{
    fail("storm " + std::to_string(s_storm.kind) + " of " + std::to_string(s_storm.n) + ": " +
         what);
}

void checkStorm(const std::vector<unsigned int>& calls, const std::vector<unsigned int>& seen,
                unsigned int loopReports, const std::vector<std::string>& lines)
{
    for (unsigned int i = 0; i < 3; ++i)
    {
        if (s_stormListeners[i].calls != calls[i])
            stormFail("listener " + std::to_string(i) + " notified " +
                      std::to_string(s_stormListeners[i].calls) + " times, model " +
                      std::to_string(calls[i]));
        if (s_stormListeners[i].seen != seen[i])
            stormFail("listener " + std::to_string(i) + " last saw " +
                      std::to_string(s_stormListeners[i].seen) + ", model " +
                      std::to_string(seen[i]));
    }
    if (s_storm.loopReports != loopReports || s_storm.backtraces != loopReports)
        stormFail(std::to_string(s_storm.loopReports) + " loop reports and " +
                  std::to_string(s_storm.backtraces) + " backtraces, model " +
                  std::to_string(loopReports));
    for (std::size_t i = 0; i < std::max(lines.size(), s_storm.lines.size()); ++i)
    {
        const std::string none = "nothing";
        const std::string& made = i < s_storm.lines.size() ? s_storm.lines[i] : none;
        const std::string& model = i < lines.size() ? lines[i] : none;
        if (made != model)
            stormFail("report line " + std::to_string(i) + " is " + made + ", model " + model);
    }
}

// One program, as one outermost pass, checked against what the bounds let
// through: below them a plain recursive observable's answers, past them
// the documented departures.
void runStorm(EStorm kind, unsigned int n)
{
    const unsigned int depth = CGfxDataObservable::s_maxNestedDepth;
    const unsigned int total = CGfxDataObservable::s_maxLoopTriggers;
    s_storm = SStormRun();
    s_storm.kind = kind;
    s_storm.n = n;
    for (CStormListener& listener : s_stormListeners)
    {
        listener.calls = 0;
        listener.seen = 0;
    }
    s_storm.running = true;
    s_stormObservable->trigger();
    s_storm.running = false;
    if (s_stormObservable->isTriggerPending() || s_stormObservable->freezeCount() != 0)
        stormFail("a pass is owed");

    const unsigned int v = s_storm.value;
    std::vector<std::string> lines;
    switch (kind)
    {
    case eStormChain:
    {
        if (n <= total)
        {
            if (n > depth)
                lines.push_back(pastDepthLine(n - depth));
            checkStorm({n + 1, n + 1, n + 1}, {n, n, n}, std::min(n, depth), lines);
            break;
        }
        // The 4001st trigger stops the storm; a changes once more in the last
        // pass if it still may, which only c sees.
        const bool leftOut = n > total + 1;
        lines.push_back(s_stoppedLine);
        lines.push_back(pastDepthLine(total - depth));
        if (leftOut)
            lines.push_back(s_leftOutLine);
        const unsigned int last = total + 1;
        checkStorm({last + 1, last + 1, last + 1}, {last, last, leftOut ? last + 1 : last}, depth,
                   lines);
        if (v != (leftOut ? last + 1 : last))
            stormFail("the value is " + std::to_string(v));
        break;
    }
    case eStormBurst:
    {
        const unsigned int taken = std::min(n, total);
        const unsigned int calls = taken + 1 + (n > total ? 1 : 0);
        if (n > total)
            lines.push_back(s_stoppedLine);
        checkStorm({calls, calls, calls}, {n, n, n}, taken, lines);
        break;
    }
    default:
    {
        // k listeners that never stop: at most 4002 notifications of each
        // listener and 4001 + 33 k in all, the same on every run.
        const unsigned int k = n;
        std::vector<unsigned int> calls;
        unsigned int all = 0;
        for (const CStormListener& listener : s_stormListeners)
        {
            calls.push_back(listener.calls);
            all += listener.calls;
            if (listener.calls > total + 2)
                stormFail("a listener notified " + std::to_string(listener.calls) + " times");
        }
        // The total holds when every listener triggers; one that does not is
        // notified in every walk, up to 4002 times too.
        if (k == 3 && all > total + 1 + (depth + 2) * k)
            stormFail(std::to_string(all) + " notifications in all");
        const auto first = s_endlessCosts.emplace(k, calls).first;
        // In the last pass each listener sees the changes of those before it.
        std::vector<unsigned int> seen;
        for (unsigned int i = 0; i < 3; ++i)
            seen.push_back(v - k + std::min(i, k));
        lines.push_back(s_stoppedLine);
        lines.push_back(pastDepthLine(total - depth));
        lines.push_back(s_leftOutLine);
        checkStorm(first->second, seen, depth, lines);
        break;
    }
    }
}

// The storm operation: a program of the storm kind and size that `o` picks,
// repeated, each time as a new outermost pass.
void storm(std::uint8_t a, std::uint8_t o)
{
    static const unsigned int s_sizes[] = {1, 5, 30, 31, 32, 33, 100, 3999, 4000, 4001, 4002, 5000};
    constexpr unsigned int s_sizeCount = sizeof(s_sizes) / sizeof(s_sizes[0]);
    const EStorm kind = static_cast<EStorm>(o % eStormKinds);
    const unsigned int n = kind == eStormEndless ? 1 + (o / eStormKinds) % 3
                                                 : s_sizes[(o / eStormKinds) % s_sizeCount];
    for (unsigned int r = 1 + (a >> 6); r > 0; --r)
        runStorm(kind, n);
}

std::optional<CGfxDataObservable> s_stormHolder;

void createStormObservable()
{
    s_stormHolder.emplace();
    s_stormObservable = &*s_stormHolder;
    s_endlessCosts.clear();
    for (unsigned int i = 0; i < 3; ++i)
    {
        s_stormListeners[i].index = i;
        s_stormObservable->registerListener(&s_stormListeners[i]);
    }
}

// --- the script --------------------------------------------------------------

struct SScript
{
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;

    bool next(std::uint8_t& a, std::uint8_t& o)
    {
        if (pos + 1 >= size)
            return false;
        a = data[pos];
        o = data[pos + 1];
        pos += 2;
        return true;
    }
};

SScript s_script;

IGfxDataObserver* listenerFor(std::uint8_t o)
{
    const unsigned int k = (o / s_observableCount) % (s_listenerCount + 1);
    return k == s_listenerCount ? nullptr : &s_listeners[k];
}

// One action: a = operation, o = operands.
void act(std::uint8_t a, std::uint8_t o)
{
    CObservable& observable = *s_observables[o % s_observableCount];
    CObservable& other = *s_observables[(o / s_observableCount) % s_observableCount];
    IGfxDataObservable& asInterface = observable;
    push(eAction, nullptr);
    switch (a % 10)
    {
    case 0:
        asInterface.registerListener(listenerFor(o));
        break;
    case 1:
        asInterface.unregisterListener(listenerFor(o));
        break;
    case 2:
        asInterface.trigger();
        break;
    case 3:
    case 4:
        // Operands from 0xC0 up repeat the call 64 times, to reach the limits
        // of the freeze count.
        for (int k = o >= 0xC0 ? 64 : 1; k > 0; --k)
        {
            if (a % 10 == 3)
                asInterface.freeze();
            else
                asInterface.unfreeze();
        }
        break;
    case 5:
    {
        // Onto another observable, onto itself, or onto null.
        const unsigned int k = (o / s_observableCount) % (s_observableCount + 1);
        asInterface.transferObservers(k == s_observableCount ? nullptr : &*s_observables[k]);
        break;
    }
    case 6:
    {
        std::optional<CObservable> copy;
        makeCopy(copy, observable);
        if (a & 0x10)
            copy->trigger();
        if (a & 0x20)
            copy->transferObservers(&other);
        destroy(copy);
        break;
    }
    case 7:
        observable = other; // self-assignment included
        break;
    case 8:
    {
        // A fresh observable, frozen or not, assigned to and transferring
        // back before it dies.
        std::optional<CObservable> copy;
        copy.emplace();
        s_models[&*copy] = SModel();
        if (a & 0x10)
            copy->freeze();
        *copy = observable;
        if (a & 0x20)
            copy->unfreeze();
        copy->transferObservers(&other);
        destroy(copy);
        break;
    }
    default:
        // Replacing an observable, and a storm's outermost pass, are only
        // sound outside every notification.
        if (s_actingDepth != 0)
            break;
        if ((a & 0x30) == 0x30)
            storm(a, o);
        else
        {
            destroy(s_observables[o % s_observableCount]);
            create(o % s_observableCount);
        }
        break;
    }
    if (s_frames.empty() || s_frames.back().kind != eAction)
        fail("frames out of order after an action");
    s_frames.pop_back();
}

void CListener::onDataChanged()
{
    if (s_frames.empty())
        fail(nameOf(this) + " notified outside every call");
    SFrame& frame = s_frames.back();
    const auto found = frame.notifications.find(this);
    if (found == frame.notifications.end() || found->second == 0)
        fail(std::string(frameName(frame.kind)) + " notified " + nameOf(this) +
             (found == frame.notifications.end() ? " unexpectedly" : " twice"));
    --found->second;
    // A copy's registrations are its own, made before the model knows it.
    if (frame.kind != eCopy)
        s_seen[this][frame.observable] = modelOf(frame.observable).changes;

    if (s_quiet || s_actingDepth >= s_maxActingDepth || s_actionsLeft == 0)
        return;
    std::uint8_t a;
    std::uint8_t o;
    if (!s_script.next(a, o))
        return;
    --s_actionsLeft;
    ++s_actingDepth;
    act(a, o);
    --s_actingDepth;
}

// After a step: the observables hold what the model holds, and at rest no
// guard is left raised (a null unregistration reports only under a raised
// guard) and a trigger notifies every listener exactly once.
void checkAtRest()
{
    if (!s_frames.empty())
        fail("a frame left open after a step");
    for (std::optional<CObservable>& slot : s_observables)
    {
        CObservable& observable = *slot;
        const SModel& model = modelOf(&observable);
        std::set<IGfxDataObserver*> seen;
        for (CGfxDataObservable::TObserverSet::const_iterator it = observable.listeners().begin();
             it != observable.listeners().end(); it.incToNextNonNull())
        {
            if (model.listeners.count(*it) == 0)
                fail("an observable holds " + nameOf(*it) + ", which the model does not");
            if (!seen.insert(*it).second)
                fail("an observable holds " + nameOf(*it) + " twice");
        }
        if (seen.size() != model.listeners.size())
            fail("an observable lacks a listener that the model holds");
        if (observable.listeners().count() != model.listeners.size())
            fail("the listener count differs from the model");
        if (observable.freezeCount() != model.frozen)
            fail("freeze count " + std::to_string(observable.freezeCount()) + ", model " +
                 std::to_string(model.frozen));
        if (observable.isTriggerPending() != model.pending)
            fail(model.pending ? "the owed pass was lost" : "a pass is owed that the model lacks");
        if (model.loopGuard || model.listenersGuard)
            fail("the model left a guard raised");
        if (model.frozen == 0 && !model.pending)
        {
            for (IGfxDataObserver* listener : model.listeners)
            {
                if (s_seen[listener][&observable] != model.changes)
                    fail(nameOf(listener) + " has not seen the last change of its observable");
            }
        }

        s_quiet = true;
        push(eAction, nullptr);
        IGfxDataObservable& asInterface = observable;
        asInterface.unregisterListener(nullptr);
        if (model.frozen == 0)
            asInterface.trigger();
        s_frames.pop_back();
        s_quiet = false;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    hmiplatform::setAssertReceiver([](const hmiplatform::AssertReport& report) {
        if (s_storm.running)
        {
            if (report.expression == s_loopReport &&
                report.message == "loop in observable detected")
                ++s_storm.loopReports;
            else
                s_storm.lines.push_back(report.expression + ": " + report.message);
            return;
        }
        if (s_frames.empty())
            fail("report outside every call: " + report.expression);
        s_frames.back().reports.push_back(report);
    });
    // The backtraces are counted, not written: a storm makes thousands.
    hmiplatform::setBacktraceReceiver([](const std::string& header) {
        if (s_storm.running && header == s_loopBacktrace)
        {
            ++s_storm.backtraces;
            return;
        }
        if (s_frames.empty() || header != s_loopBacktrace)
            fail("unexpected backtrace: " + header);
        ++s_frames.back().backtraces;
    });
    hmiplatform::setConsoleReceiver([](const std::string&) {});
    hmiplatform::setTraceReceiver([](const char*, const std::string&) {});
    return 0;
}

// Input: pairs of bytes (operation a, operands o), as steps and as the actions
// of notified listeners, in the order they are taken. a % 10 is the operation;
// o % 3 the observable, (o / 3) % 7 the listener (6: null) or (o / 3) % 3 the
// other observable. a % 10 == 9 with a & 0x30 set is a storm: o % 3 its kind,
// o / 3 its size, a >> 6 the repetitions after the first.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    s_models.clear();
    s_frames.clear();
    s_seen.clear();
    for (unsigned int k = 0; k < s_observableCount; ++k)
        create(k);
    createStormObservable();
    s_script = SScript{data, size, 0};
    s_step = 0;
    std::uint8_t a;
    std::uint8_t o;
    while (s_script.next(a, o))
    {
        s_actionsLeft = s_maxActionsPerStep;
        act(a, o);
        checkAtRest();
        ++s_step;
    }
    for (std::optional<CObservable>& observable : s_observables)
        destroy(observable);
    return 0;
}
