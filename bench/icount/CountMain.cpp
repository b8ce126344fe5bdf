// A fixed amount of work per benchmark case, for instruction counts: the same
// operations, peers and inputs as the timed benchmarks, without Google
// Benchmark's adaptive loop, so that a case runs exactly as many rounds as it
// is told. Built for every target (qemu-user with a counting plugin on ARM,
// cachegrind on x86-64); the count of a whole process includes its start-up,
// so scripts/bench-icount runs each case with two round counts and divides the
// difference.
//
//   ravelin_icount --list            every case: name, operations per round
//   ravelin_icount CASE ROUNDS       the case's set-up, one warm-up round,
//                                    then ROUNDS rounds (1 to 9)
//
// Each case does everything but its rounds the same way whatever ROUNDS is:
// set-up and checks happen once, and what the rounds leave behind is never
// destroyed, so that no clean-up grows with the round count. Round counts of
// one digit keep even the parsing of the argument alike.
#include "BenchLimits.h"
#include "GeometryInputs.h"
#include "ListenerSetPeers.h"
#include "RegistryInputs.h"
#include "TextInputs.h"

#include "ravelin/CGfxDataObservable.h"
#include "ravelin/CHmiAxisAlignedBoundingBox.h"
#include "ravelin/CHmiPlane.h"
#include "ravelin/HmiMathStreams.h"

#include "HmiPlatformSeam.h"

#include <boost/unordered/unordered_flat_set.hpp>

#if defined(RAVELIN_ICOUNT_LLVM)
#include <llvm/ADT/SmallPtrSet.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{

using benchpeers::CLimitArray;
using benchpeers::CRavelinSet;
using benchpeers::CVectorSet;
using benchpeers::Element;
using benchpeers::SetOps;
using benchsupport::CObserverPool;
using benchsupport::keep;

// The erase case sizes its array of sets from this, with one more for the warm-up round. main
// accepts a single digit from 1 to 9, so the two limits have to change together.
constexpr long kMaxRounds = 9;

// What a case's set-up hands back: the round, and a check that runs once
// after all rounds, at the same cost whatever their number, and returns
// false when the work was not done right.
struct SRun
{
    // main calls this once more than ROUNDS says, on one object. What a round changes sits behind
    // a captured pointer or reference, because the lambdas are not mutable and their own copies
    // are const.
    std::function<void()> round;
    // May be empty, for cases with nothing to verify; main tests for that before calling it.
    std::function<bool()> check;
};

// One case: `prepare` does the set-up.
struct SCase
{
    std::string name;
    // Printed by --list as the divisor that turns a count per round into a count per operation. It
    // is 1 where the whole round is the unit, as in a trigger or a construction.
    double operationsPerRound;
    // Called once, for the chosen case alone, so the other cases' set-ups add nothing to the
    // process.
    std::function<SRun()> prepare;
};

// The one list that add fills and main reads. Its order is the order of registration, which --list
// prints and the search follows; of two cases with the same name, the search would run the first.
std::vector<SCase>& cases()
{
    static std::vector<SCase> all;
    return all;
}

void add(std::string name, double operationsPerRound, std::function<SRun()> prepare)
{
    cases().push_back({std::move(name), operationsPerRound, std::move(prepare)});
}

// ---- listener set ----------------------------------------------------------

const int kListenerSizes[] = {1, 2, 4, 5, 8, 16, 32, 64, 65, 128, 1024};

// Each round starts from an empty set and destroys it on return, so the figure covers
// construction, any growth and destruction as well as the insertions.
template <class Set>
[[gnu::noinline]] void insertRound(const std::vector<Element>& elements)
{
    Set set;
    for (Element element : elements)
        SetOps<Set>::insert(set, element);
    // The set is used after the last insertion and before its destructor; with no use at all, the
    // compiler would be free to drop work whose result nobody reads.
    keep(&set);
}

// Inserts what the set already holds, so the search for a duplicate is what gets counted. The
// caller must have filled the set with `elements`; the contents then stay the same from round to
// round and one set serves them all.
template <class Set>
[[gnu::noinline]] void insertHeldRound(Set& set, const std::vector<Element>& elements,
                                       const std::vector<Element>& probes)
{
    // An array without a search cannot find the element itself, so it is told the position. The
    // branch is settled at compile time, so SetOps of the other sets needs no insertHeld.
    if constexpr (std::is_same<Set, CLimitArray>::value)
    {
        for (std::size_t i = 0; i < elements.size(); ++i)
            SetOps<Set>::insertHeld(set, elements[i], i);
    }
    else
    {
        // The probes come in another order than the insertions, so a set that keeps insertion
        // order is not simply walked in step with them.
        for (Element element : probes)
            SetOps<Set>::insert(set, element);
    }
    keep(&set);
}

// Uses its set up: a second call on the same set would count failed searches instead of erasures,
// so each round must be given a full set.
template <class Set>
[[gnu::noinline]] void eraseRound(Set& set, const std::vector<Element>& order)
{
    for (Element element : order)
        SetOps<Set>::erase(set, element);
    keep(&set);
}

// Adds up the addresses as unsigned integers. The sum wraps without harm and does not depend on
// the order of the visit, so hash sets and arrays can be checked against the same expected value.
template <class Set>
[[gnu::noinline]] std::uintptr_t iterateRound(const Set& set)
{
    std::uintptr_t sum = 0;
    SetOps<Set>::forEach(
        set, [&sum](Element element) { sum += reinterpret_cast<std::uintptr_t>(element); });
    return sum;
}

// Counts through forEach, which SetOps offers for every variant, so the set types need no common
// size function. Used in the checks, outside the rounds.
template <class Set>
std::size_t sizeOf(const Set& set)
{
    std::size_t count = 0;
    SetOps<Set>::forEach(set, [&count](Element) { ++count; });
    return count;
}

// Registers four cases for each size, with one operation per element: size 4 of "ravelin" gives
// "listener/insert/ravelin/4" and its three siblings, each with 4 operations per round. A new set
// type needs a SetOps with insert, erase and forEach.
template <class Set>
void addListenerVariant(const std::string& variant)
{
    // Lets the unsearched array pass the checks that count elements; the sum check of the iterate
    // case applies to it too.
    const bool limit = std::is_same<Set, CLimitArray>::value;
    for (int size : kListenerSizes)
    {
        const std::size_t n = static_cast<std::size_t>(size);
        const std::string suffix = "/" + variant + "/" + std::to_string(size);
        const double ops = static_cast<double>(n);
        add("listener/insert" + suffix, ops, [n]() -> SRun {
            // The vector is copied into the closure during set-up, so a round reads it without
            // copying or allocating it.
            const auto elements = CObserverPool::instance().take(n);
            return {[elements] { insertRound<Set>(elements); }, nullptr};
        });
        add("listener/insert_held" + suffix, ops, [n, limit]() -> SRun {
            const auto elements = CObserverPool::instance().take(n);
            const auto probes = CObserverPool::instance().takeReordered(n);
            // Never destroyed, like every set the cases fill.
            Set* const set = new Set();
            // Filling belongs to the set-up: even the warm-up round finds every element present.
            for (Element element : elements)
                SetOps<Set>::insert(*set, element);
            // The size shows that no duplicate got in: with n = 4, ROUNDS 3 makes 16 further
            // insertions, warm-up included, and the set must still hold 4.
            return {[set, elements, probes] { insertHeldRound<Set>(*set, elements, probes); },
                    [set, n, limit] { return limit || sizeOf(*set) == n; }};
        });
        // Erasure needs full sets: one for each round, all filled before the
        // first round whatever the round count, emptied one per round.
        add("listener/erase" + suffix, ops, [n, limit]() -> SRun {
            const auto elements = CObserverPool::instance().take(n);
            const auto order = CObserverPool::instance().takeReordered(n);
            // Ten sets, with indices 0 to 9: one for the warm-up and one for each of at most nine
            // rounds. All are filled even for ROUNDS 1, so the set-up costs the same for every
            // round count.
            Set* const sets = new Set[kMaxRounds + 1];
            for (long r = 0; r <= kMaxRounds; ++r)
                for (Element element : elements)
                    SetOps<Set>::insert(sets[r], element);
            // Index of the next full set. The warm-up takes sets[0], round 1 takes sets[1] and so
            // on; there is no bounds test, so the round may be called at most kMaxRounds + 1
            // times. Being shared, the index survives a copy of the closure.
            auto next = std::make_shared<long>(0);
            return {[sets, order, next] { eraseRound<Set>(sets[(*next)++], order); },
                    [sets, n, limit] {
                        return limit || (sizeOf(sets[0]) == 0 && sizeOf(sets[kMaxRounds]) == n);
                    }};
        });
        add("listener/iterate" + suffix, ops, [n]() -> SRun {
            const auto elements = CObserverPool::instance().take(n);
            Set* const set = new Set();
            for (Element element : elements)
                SetOps<Set>::insert(*set, element);
            // Taken from the input and not from the set, so an element missed or visited twice by
            // forEach shows up as a different sum.
            std::uintptr_t expected = 0;
            for (Element element : elements)
                expected += reinterpret_cast<std::uintptr_t>(element);
            // Each round overwrites this value, so the check judges the last round and costs the
            // same after one round as after nine.
            auto last = std::make_shared<std::uintptr_t>(0);
            return {[set, last] { *last = iterateRound<Set>(*set); },
                    [last, expected] { return *last == expected; }};
        });
    }
}

// ---- notification ----------------------------------------------------------

[[gnu::noinline]] void triggerRound(const CGfxDataObservable& observable)
{
    observable.trigger();
}

// One operation here is a whole trigger, not one listener's call, so the figures grow with the
// number of listeners.
void addNotification()
{
    for (int size : {1, 4, 16, 128})
    {
        const std::size_t n = static_cast<std::size_t>(size);
        const std::string suffix = "/" + std::to_string(size);
        add("notify/trigger/ravelin" + suffix, 1, [n]() -> SRun {
            const auto observers = CObserverPool::instance().take(n);
            // Left allocated on purpose: destroying it would add clean-up work to the process.
            auto* const observable = new CGfxDataObservable();
            for (IGfxDataObserver* observer : observers)
                observable->registerListener(observer);
            // The counters belong to the observers and need not start at zero, so the check works
            // with differences from this snapshot, taken after registration and before the
            // warm-up.
            auto before = std::make_shared<std::vector<std::uint64_t>>();
            for (IGfxDataObserver* observer : observers)
                before->push_back(benchobservers::callsOf(observer));
            // Every listener notified as often as the first, at least once.
            return {[observable] { triggerRound(*observable); },
                    [observers, before] {
                        // The first listener sets the measure for the rest: if each trigger
                        // notifies it once, ROUNDS 3 gives 4 with the warm-up. Reading
                        // observers[0] needs at least one observer, which the smallest size, 1,
                        // provides.
                        const std::uint64_t passes =
                            benchobservers::callsOf(observers[0]) - (*before)[0];
                        for (std::size_t i = 0; i < observers.size(); ++i)
                            if (benchobservers::callsOf(observers[i]) - (*before)[i] != passes)
                                return false;
                        return passes >= 1;
                    }};
        });
        // The lower bound to compare with: the same number of observers in a plain vector, with no
        // observable and no registration.
        add("notify/trigger/limit:vector of pointers" + suffix, 1, [n]() -> SRun {
            const auto observers = CObserverPool::instance().take(n);
            return {[observers] { benchlimits::notifyAll(observers); }, nullptr};
        });
    }
}

// ---- registry --------------------------------------------------------------

using CRegistry = CGfxIdentifierRegistry;
using benchregistry::SLookupData;

// `lookup` is a template parameter and not a std::function, so the indirect call is paid once per
// round and not once per key. Each result is passed to keep, so no lookup counts as unused.
template <class Keys, class Lookup>
[[gnu::noinline]] void lookupRound(const Keys& keys, Lookup lookup)
{
    for (const auto& key : keys)
        keep(lookup(key));
}

// The peers' maps, each filled with the static names and ids on first use.
template <class Map, bool ByName>
const Map& peerMap()
{
    // Built on the first call, which the set-up makes, so filling does not count towards a round.
    // Each pair of Map and ByName has a map of its own, and a reference to it stays valid until
    // the program ends.
    static const Map map = [] {
        Map m;
        for (const auto& s : SLookupData::instance().statics)
        {
            // Must be decided at compile time: for a given Map only one of the two assignments has
            // the right key and value types.
            if constexpr (ByName)
                m[s.name] = s.id;
            else
                m[s.id] = s.name;
        }
        return m;
    }();
    return map;
}

using CStdNameMap = std::unordered_map<std::string, std::uint32_t>;
using CBareIdMap = boost::unordered_map<unsigned int, const char*>;
using CStdIdMap = std::unordered_map<std::uint32_t, const char*>;

// The name lookups: every key of `keys` once per round; `lookup` gets the
// key and what `context` made in the set-up.
template <class Context, class Lookup>
void addNameLookup(const std::string& name, const std::vector<std::string>& keys, Context context,
                   Lookup lookup)
{
    // `keys` is held by reference, so it must outlive the list of cases. Calling `context` here
    // moves any first-use construction into the set-up.
    add(name, static_cast<double>(keys.size()), [&keys, context, lookup]() -> SRun {
        // `context` must return a reference to something lasting. A value returned here would live
        // only until the set-up ends, and the round would then read a dead object.
        const auto& made = context();
        return {[&keys, &made, lookup] {
                    lookupRound(keys, [&made, lookup](const std::string& key) {
                        return lookup(made, key);
                    });
                },
                nullptr};
    });
}

// Registers three groups: names to ids, with keys that are found and keys that are not; ids to
// names; and the construction of the tables for all types.
void addRegistry()
{
    const SLookupData& data = SLookupData::instance();
    const std::pair<const char*, const std::vector<std::string>*> keySets[] = {
        {"getIdForName_hit", &data.hits}, {"getIdForName_miss", &data.misses}};
    for (const auto& keySet : keySets)
    {
        const std::string base = std::string("registry/") + keySet.first + "/";
        const std::vector<std::string>& keys = *keySet.second;
        addNameLookup(
            base + "ravelin", keys,
            []() -> const CRegistry& { return CRegistry::getInstance(eGfxIdParameter); },
            [](const CRegistry& registry, const std::string& key) {
                // Every variant starts from the bare character pointer, so none gains from the
                // length that the std::string already knows.
                return registry.getIdForName(key.c_str());
            });
        addNameLookup(base + "bare boost::unordered_map", keys,
                      &peerMap<benchregistry::CBareNameMap, true>,
                      [](const benchregistry::CBareNameMap& map, const std::string& key) {
                          auto found = map.find(key.c_str());
                          // A missed key ends in INVALID_GFXID instead of reading through end(),
                          // so the test for a miss is part of the cost for hits and misses alike.
                          return found == map.end() ? CRegistry::INVALID_GFXID : found->second;
                      });
        // A caller holding a const char* pays the std::string it builds.
        addNameLookup(base + "std::unordered_map", keys, &peerMap<CStdNameMap, true>,
                      [](const CStdNameMap& map, const std::string& key) {
                          auto found = map.find(std::string(key.c_str()));
                          return found == map.end() ? CRegistry::INVALID_GFXID : found->second;
                      });
        addNameLookup(
            base + "limit:hash only", keys,
            []() -> const int& {
                // Hashing needs no table, but addNameLookup wants a lasting reference from its
                // context, and this static supplies one.
                static const int none = 0;
                return none;
            },
            [](const int&, const std::string& key) { return benchlimits::hashName(key.c_str()); });
    }

    const std::string base = "registry/getRegisteredName/";
    const std::vector<std::uint32_t>& ids = data.ids;
    const double count = static_cast<double>(ids.size());
    add(base + "ravelin", count, [&ids]() -> SRun {
        const CRegistry& registry = CRegistry::getInstance(eGfxIdParameter);
        return {[&ids, &registry] {
                    lookupRound(ids, [&registry](std::uint32_t id) {
                        return registry.getRegisteredName(id);
                    });
                },
                nullptr};
    });
    // Here and in the std::unordered_map case the result of find is used without a test against
    // end(), so every id in `ids` must also occur among the static entries that fill the map.
    add(base + "bare boost::unordered_map", count, [&ids]() -> SRun {
        const CBareIdMap& map = peerMap<CBareIdMap, false>();
        return {[&ids, &map] {
                    lookupRound(ids, [&map](std::uint32_t id) { return map.find(id)->second; });
                },
                nullptr};
    });
    add(base + "std::unordered_map", count, [&ids]() -> SRun {
        const CStdIdMap& map = peerMap<CStdIdMap, false>();
        return {[&ids, &map] {
                    lookupRound(ids, [&map](std::uint32_t id) { return map.find(id)->second; });
                },
                nullptr};
    });

    // Construction of all twenty. What a round builds is kept, never
    // destroyed: the figure is the construction alone.
    static std::vector<const char*> prefixes;
    for (unsigned int type = 0; type < eGfxIdTypeCount; ++type)
        prefixes.push_back(CRegistry::s_typePrefixes[type]);
    add("registry/construct/ravelin/all20", 1, []() -> SRun {
        return {[] {
                    for (const char* prefix : prefixes)
                        keep(new CRegistry(prefix));
                },
                nullptr};
    });
    add("registry/construct/bare boost::unordered_map/all20", 1, []() -> SRun {
        return {[] {
                    // One map per prefix, created up front so that the index p given by the scan
                    // is valid from the start.
                    auto* const maps =
                        new std::vector<benchregistry::CBareNameMap>(prefixes.size());
                    benchregistry::scanInto(prefixes,
                                            [maps](std::size_t p, const char* name,
                                                   std::uint32_t id) { (*maps)[p][name] = id; });
                    keep(maps);
                },
                nullptr};
    });
    add("registry/construct/limit:hash names/all20", 1, []() -> SRun {
        return {[] {
                    // The sum gives the hashes a use. Nothing is stored, so this bounds from below
                    // what any table that hashes the same names must spend.
                    std::uint32_t sum = 0;
                    for (const char* prefix : prefixes)
                        sum += benchlimits::hashTypeNames(prefix);
                    keep(sum);
                },
                nullptr};
    });
}

// ---- geometry --------------------------------------------------------------

template <class Items, class Op>
[[gnu::noinline]] void perItemRound(const Items& items, Op op)
{
    // `op` is a copy of the caller's lambda, but those lambdas capture by reference, so hit counts
    // and distances still reach the caller's variables.
    for (const auto& item : items)
        op(item);
}

void addGeometry()
{
    using benchgeometry::SPlaneCase;
    using benchgeometry::SRay;
    const double rays = static_cast<double>(benchgeometry::rays().size());
    add("geometry/ray_box/ravelin", rays, []() -> SRun {
        // Holds the hits of the latest round, not a running total, which is why the check can ask
        // for exactly 512 whatever ROUNDS is.
        auto hits = std::make_shared<int>(0);
        return {[hits] {
                    // Built inside the round, so one construction of the box is shared out over
                    // all the rays.
                    const CHmiAxisAlignedBoundingBox box(benchgeometry::kBoxMin,
                                                         benchgeometry::kBoxMax);
                    float distance = 0.0f;
                    int roundHits = 0;
                    perItemRound(benchgeometry::rays(), [&](const SRay& ray) {
                        roundHits += box.intersectsWithRay(ray.origin, ray.direction, &distance);
                    });
                    *hits = roundHits;
                    keep(distance);
                },
                [hits] { return *hits == 512; }};
    });
    using TRayLimit =
        bool (*)(const glm::vec3&, const glm::vec3&, const glm::vec3&, const glm::vec3&, float*);
    // Both limits run the same round and differ only in the function called through the captured
    // pointer.
    const std::pair<const char*, TRayLimit> limits[] = {
        {"geometry/ray_box/limit:branchless slab", &benchlimits::raySlab},
        {"geometry/ray_box/limit:slab, branch on the store", &benchlimits::raySlabBranchingStore}};
    for (const auto& limit : limits)
    {
        const TRayLimit test = limit.second;
        add(limit.first, rays, [test]() -> SRun {
            return {[test] {
                        // Passed to keep with the hit count, so that writing the distance counts
                        // as needed work too.
                        float distance = 0.0f;
                        int hits = 0;
                        perItemRound(benchgeometry::rays(), [&](const SRay& ray) {
                            hits += test(benchgeometry::kBoxMin, benchgeometry::kBoxMax, ray.origin,
                                         ray.direction, &distance);
                        });
                        keep(hits);
                        keep(distance);
                    },
                    nullptr};
        });
    }

    const double planes = static_cast<double>(benchgeometry::planeCases().size());
    add("geometry/plane_line/ravelin", planes, []() -> SRun {
        // The planes are built in the set-up, leaving the intersection tests to the rounds. They
        // stand in the order of planeCases(), on which the index in the round relies.
        auto planeObjects = std::make_shared<std::vector<CHmiPlane>>();
        for (const SPlaneCase& c : benchgeometry::planeCases())
            planeObjects->emplace_back(c.normal, c.distance);
        return {[planeObjects] {
                    glm::vec3 result(0.0f);
                    int hits = 0;
                    // Starts at zero in every round and moves in step with perItemRound, pairing
                    // plane i with the line of case i.
                    std::size_t i = 0;
                    perItemRound(benchgeometry::planeCases(), [&](const SPlaneCase& c) {
                        hits += (*planeObjects)[i++].IsIntersectingLine(result, c.first, c.second);
                    });
                    keep(hits);
                    keep(result);
                },
                nullptr};
    });
    add("geometry/plane_line/limit:one sqrt two divisions", planes, []() -> SRun {
        return {[] {
                    glm::vec3 result(0.0f);
                    int hits = 0;
                    perItemRound(benchgeometry::planeCases(), [&](const SPlaneCase& c) {
                        hits += benchlimits::planeLine(result, c.normal, c.distance, c.first,
                                                       c.second, 1.1920929e-7f);
                    });
                    keep(hits);
                    keep(result);
                },
                nullptr};
    });
}

// ---- text ------------------------------------------------------------------

template <class Write>
[[gnu::noinline]] void writeRound(std::ostringstream& os, Write write)
{
    // Going back to the start makes each round overwrite the same characters. Without it the text
    // would grow with every round, and reallocation would make later rounds dearer than earlier
    // ones.
    os.seekp(0);
    write(os);
    keep(&os);
}

// Returns whether the stream is still good after the read.
template <class Read>
[[gnu::noinline]] bool readRound(std::istringstream& is, Read read)
{
    // A read that reaches the end of the text leaves eofbit set, and a failed one failbit, with
    // which seekg would not move. Clearing has to come before the seek.
    is.clear();
    is.seekg(0);
    read(is);
    // fail() is asked rather than good(), because reaching the end of the text on the last number
    // is normal and sets eofbit alone.
    return !is.fail();
}

// The stream is shared because std::function needs a closure that can be copied, and a stream
// cannot be. One stream for all rounds also keeps its construction out of the count.
template <class Write>
SRun writeCase(Write write)
{
    auto os = std::make_shared<std::ostringstream>();
    return {[os, write] { writeRound(*os, write); }, nullptr};
}

template <class Read>
SRun readCase(const std::string& text, Read read)
{
    // The text is parsed again from the same stream in every round; `good` is overwritten each
    // time and so reports on the last read.
    auto is = std::make_shared<std::istringstream>(text);
    auto good = std::make_shared<bool>(false);
    return {[is, read, good] { *good = readRound(*is, read); }, [good] { return *good; }};
}

// Registers a write and a read, each by the library and by plain stream operators. `components`
// must hold as many floats as `value` describes, since writeFlat gets just a pointer.
template <class T>
void addTextValue(const benchtext::SValue& value, const T& subject,
                  const std::vector<float>& components)
{
    const std::string name = value.name;
    add("text/write_" + name + "/ravelin", 1,
        [subject]() -> SRun { return writeCase([subject](std::ostream& s) { s << subject; }); });
    add("text/write_" + name + "/stream:ostream <<", 1, [components, value]() -> SRun {
        return writeCase([components, value](std::ostream& s) {
            benchtext::writeFlat(s, components.data(), value);
        });
    });
    // The text is made once with the library's own operator, and both readers parse that same
    // text, so their counts differ by the parsing alone.
    std::ostringstream text;
    text << subject;
    const std::string written = text.str();
    add("text/read_" + name + "/ravelin", 1, [written]() -> SRun {
        return readCase(written, [](std::istream& s) {
            T target{};
            s >> target;
            keep(&target);
        });
    });
    add("text/read_" + name + "/stream:istream >>", 1, [written, value]() -> SRun {
        return readCase(written, [value](std::istream& s) {
            // Room for the largest value registered, the matrix with its 16 components; a larger
            // one would need a larger array.
            float out[16];
            benchtext::readFlat(s, out, value);
            keep(out);
        });
    });
}

void addText()
{
    static const glm::mat4 m = benchtext::makeMat4();
    static const glm::vec3 v = benchtext::makeVec3();
    static const CHmiAxisAlignedBoundingBox box = benchtext::makeBox();
    // The counts must match the shapes: 16 floats for the 4 by 4 matrix, 3 for the vector and 6
    // for the box.
    addTextValue(benchtext::kMat4, m, benchtext::randomComponents(16));
    addTextValue(benchtext::kVec3, v, benchtext::randomComponents(3));
    addTextValue(benchtext::kBox, box, benchtext::randomComponents(6));

    const CHmiColor colour(0xFF, 0x80, 0x00, 0x40);
    const std::uint32_t packed = benchtext::packedColour(colour);
    std::ostringstream text;
    text << colour;
    const std::string written = text.str();
    add("text/write_colour/ravelin", 1,
        [colour]() -> SRun { return writeCase([colour](std::ostream& s) { s << colour; }); });
    add("text/write_colour/stream:ostream <<", 1, [packed]() -> SRun {
        return writeCase([packed](std::ostream& s) {
            // The width lasts for one insertion and is needed each round, whereas hex and the fill
            // character stay set on the stream. Padding keeps leading zeros: 0xff comes out as
            // 000000ff.
            s << std::hex << std::setfill('0') << std::setw(8) << packed;
        });
    });
    add("text/read_colour/ravelin", 1, [written]() -> SRun {
        return readCase(written, [](std::istream& s) {
            CHmiColor target;
            s >> target;
            keep(&target);
        });
    });
    add("text/read_colour/stream:istream >>", 1, [written]() -> SRun {
        return readCase(written, [](std::istream& s) {
            std::uint32_t value = 0;
            // Reads the digits as one number, which unpackedColour then turns into a colour, so
            // the conversion is counted with the parsing.
            s >> std::hex >> value;
            keep(benchtext::unpackedColour(value));
        });
    });
}

// Must run once, before the list is printed or searched. The order of the calls is the order of
// the listing.
void addAll()
{
    addListenerVariant<CRavelinSet>("ravelin");
#if defined(RAVELIN_ICOUNT_LLVM)
    addListenerVariant<llvm::SmallPtrSet<Element, 4>>("llvm::SmallPtrSet");
#endif
    addListenerVariant<std::unordered_set<Element>>("std::unordered_set");
    addListenerVariant<boost::unordered_flat_set<Element>>("boost::unordered_flat_set");
    addListenerVariant<CVectorSet>("std::vector");
    addListenerVariant<CLimitArray>("limit:unsearched array");
    addNotification();
    addRegistry();
    addGeometry();
    addText();
}

} // namespace

int main(int argc, char** argv)
{
    // Empty receivers, installed before any case is registered or set up, so that reports from the
    // library cause no output that would be counted.
    hmiplatform::setTraceReceiver([](const char*, const std::string&) {});
    hmiplatform::setConsoleReceiver([](const std::string&) {});
    hmiplatform::setAssertReceiver([](const hmiplatform::AssertReport&) {});

    if (argc == 2 && std::strcmp(argv[1], "--list") == 0)
    {
        // Listing makes no inputs: the cases' closures build them on demand.
        addAll();
        // Name and count are separated by a tab because names contain spaces; 17 significant
        // digits print a double without loss.
        for (const SCase& c : cases())
            std::printf("%s\t%.17g\n", c.name.c_str(), c.operationsPerRound);
        return 0;
    }
    // The order of the tests matters: argv[2] is read only when it exists, and its second
    // character only after a valid first one. "7" passes, while "0", "10" and an empty argument do
    // not.
    const bool roundsValid =
        argc == 3 && argv[2][0] >= '1' && argv[2][0] <= '9' && argv[2][1] == '\0';
    if (!roundsValid)
    {
        std::fprintf(stderr, "usage: %s --list | CASE ROUNDS (ROUNDS 1 to 9)\n", argv[0]);
        return 2;
    }
    addAll();
    const long rounds = argv[2][0] - '0';
    for (const SCase& c : cases())
    {
        if (c.name != argv[1])
            continue;
        const SRun run = c.prepare();
        // Starts at 0 and includes `rounds`, so the warm-up is the extra pass: ROUNDS 3 calls the
        // round four times.
        for (long r = 0; r <= rounds; ++r)
            run.round();
        // An empty check counts as passed; calling an empty std::function would throw. The exit
        // status is 1 for a failed check and 2 for a wrong command line or an unknown case.
        if (run.check && !run.check())
        {
            std::fprintf(stderr, "ravelin_icount: %s: the rounds did not do their work\n",
                         c.name.c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "ravelin_icount: no case '%s' (see --list)\n", argv[1]);
    return 2;
}
