// Registry family, on the reference table: lookups by name (hit and miss),
// by id, dynamic ids for new names, and the construction of each type's
// registry and of all twenty. Lookups cycle through every static name of the
// largest type (eGfxIdParameter) in a shuffled order, from the caller's own
// copies of the texts, so that the registry cannot win by pointer identity.
#include "BenchLimits.h"
#include "RegistryInputs.h"

#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/GfxIdentifiers.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>
#include <boost/unordered_map.hpp>
#include <llvm/ADT/DenseMap.h>
#include <llvm/ADT/StringMap.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{

using CRegistry = CGfxIdentifierRegistry;
using benchregistry::CBareNameMap;
using CBareIdMap = boost::unordered_map<unsigned int, const char*>;
using benchregistry::scanInto;
using benchregistry::SLookupData;
using benchregistry::SStaticName;
using benchregistry::staticNamesOf;

// The peers, each filled with the same static names and ids.
struct SPeers
{
    // Owns a std::string copy of every name, unlike abslMap, whose string_view keys point at the
    // texts of the statics and need them to stay alive.
    std::unordered_map<std::string, std::uint32_t> stdMap;
    absl::flat_hash_map<std::string_view, std::uint32_t> abslMap;
    // StringMap copies each key into its own entry, so it does not depend on the source text
    // either.
    llvm::StringMap<std::uint32_t> llvmMap;
    CBareNameMap bareMap;

    std::unordered_map<std::uint32_t, const char*> stdIdMap;
    absl::flat_hash_map<std::uint32_t, const char*> abslIdMap;
    // DenseMap reserves the top values of uint32_t as its empty and erased markers, so no id may
    // take one of them.
    llvm::DenseMap<std::uint32_t, const char*> llvmIdMap;
    CBareIdMap bareIdMap;

    // Filled on the first call and shared afterwards. The benchmarks call it before entering their
    // timed loop, so the cost of filling never shows up in a lookup time.
    static const SPeers& instance()
    {
        static const SPeers peers = [] {
            SPeers p;
            // Assignment through operator[] means that a name or id occurring twice would keep its
            // last entry.
            for (const SStaticName& s : SLookupData::instance().statics)
            {
                p.stdMap[s.name] = s.id;
                p.abslMap[s.name] = s.id;
                p.llvmMap[s.name] = s.id;
                p.bareMap[s.name] = s.id;
                p.stdIdMap[s.id] = s.name;
                p.abslIdMap[s.id] = s.name;
                p.llvmIdMap[s.id] = s.name;
                p.bareIdMap[s.id] = s.name;
            }
            return p;
        }();
        return peers;
    }
};

// Runs `lookup` on each key in turn, one lookup per iteration.
template <class Keys, class Lookup>
void cycle(benchmark::State& state, const Keys& keys, Lookup lookup)
{
    // The index wraps by comparison, which avoids a division in the timed loop. With three keys it
    // runs 0, 1, 2, 0. keys must not be empty, since keys[0] is read before any size check.
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(lookup(keys[i]));
        if (++i == keys.size())
            i = 0;
    }
    state.counters["per_iter"] = 1;
}

// Only registers closures; they run later, after this function has returned. Whatever they capture
// by reference must therefore have static lifetime or belong to the SLookupData instance.
void registerLookups()
{
    const auto& data = SLookupData::instance();
    // Static because the closures below keep a reference to it. A vector of one key lets cycle()
    // repeat the same lookup in every iteration.
    static const std::vector<std::string> one53(1, data.hit53);

    struct SKeySet
    {
        const char* op;
        const std::vector<std::string>* keys;
    };
    // clang-format off
    const SKeySet keySets[] = {
        {"getIdForName_hit", &data.hits},
        {"getIdForName_hit53", &one53},
        {"getIdForName_miss", &data.misses},
    };
    // clang-format on
    for (const SKeySet& set : keySets)
    {
        // Capturing this reference by reference binds to the vector itself, not to the local
        // keySets array, so the closures stay valid once the array is gone.
        const std::vector<std::string>& keys = *set.keys;
        const std::string base = std::string("registry/") + set.op + "/";
        benchmark::RegisterBenchmark((base + "ravelin").c_str(), [&keys](benchmark::State& state) {
            // The instance is fetched ahead of cycle(), so only getIdForName() is timed.
            const CRegistry& registry = CRegistry::getInstance(eGfxIdParameter);
            cycle(state, keys, [&registry](const std::string& key) {
                return registry.getIdForName(key.c_str());
            });
        });
        benchmark::RegisterBenchmark(
            (base + "std::unordered_map").c_str(), [&keys](benchmark::State& state) {
                const auto& map = SPeers::instance().stdMap;
                // A caller holding a const char* pays the std::string it builds.
                cycle(state, keys, [&map](const std::string& key) {
                    auto found = map.find(std::string(key.c_str()));
                    // A miss returns INVALID_GFXID instead of dereferencing end(), so one lambda
                    // serves both the hit and the miss keys.
                    return found == map.end() ? CRegistry::INVALID_GFXID : found->second;
                });
            });
        benchmark::RegisterBenchmark(
            (base + "absl::flat_hash_map").c_str(), [&keys](benchmark::State& state) {
                const auto& map = SPeers::instance().abslMap;
                cycle(state, keys, [&map](const std::string& key) {
                    // Going through c_str() discards the length that the std::string knows. The
                    // view has to measure the text again, as it would for a caller holding only a
                    // const char*.
                    auto found = map.find(std::string_view(key.c_str()));
                    return found == map.end() ? CRegistry::INVALID_GFXID : found->second;
                });
            });
        benchmark::RegisterBenchmark(
            (base + "llvm::StringMap").c_str(), [&keys](benchmark::State& state) {
                const auto& map = SPeers::instance().llvmMap;
                cycle(state, keys, [&map](const std::string& key) {
                    // The conversion to StringRef measures the text as well, so this variant pays
                    // for the length like the others.
                    auto found = map.find(key.c_str());
                    return found == map.end() ? CRegistry::INVALID_GFXID : found->second;
                });
            });
        benchmark::RegisterBenchmark(
            (base + "bare boost::unordered_map").c_str(), [&keys](benchmark::State& state) {
                const auto& map = SPeers::instance().bareMap;
                cycle(state, keys, [&map](const std::string& key) {
                    auto found = map.find(key.c_str());
                    return found == map.end() ? CRegistry::INVALID_GFXID : found->second;
                });
            });
        benchmark::RegisterBenchmark(
            (base + "limit:hash only").c_str(), [&keys](benchmark::State& state) {
                // Hashes the name and probes no table, which gives a floor to compare the lookups
                // against.
                cycle(state, keys,
                      [](const std::string& key) { return benchlimits::hashName(key.c_str()); });
            });
    }

    // Refers to a member of the SLookupData instance, not to a local, so the closures may keep it
    // after this function returns.
    const std::vector<std::uint32_t>& ids = data.ids;
    const std::string base = "registry/getRegisteredName/";
    benchmark::RegisterBenchmark((base + "ravelin").c_str(), [&ids](benchmark::State& state) {
        const CRegistry& registry = CRegistry::getInstance(eGfxIdParameter);
        cycle(state, ids, [&registry](std::uint32_t id) { return registry.getRegisteredName(id); });
    });
    benchmark::RegisterBenchmark(
        (base + "std::unordered_map").c_str(), [&ids](benchmark::State& state) {
            const auto& map = SPeers::instance().stdIdMap;
            // There is no check for end(), here or in the id lookups below: every id in data.ids
            // has to be present in the SPeers maps. A new id that is not among the statics would
            // need a check first.
            cycle(state, ids, [&map](std::uint32_t id) { return map.find(id)->second; });
        });
    benchmark::RegisterBenchmark(
        (base + "absl::flat_hash_map").c_str(), [&ids](benchmark::State& state) {
            const auto& map = SPeers::instance().abslIdMap;
            cycle(state, ids, [&map](std::uint32_t id) { return map.find(id)->second; });
        });
    benchmark::RegisterBenchmark(
        (base + "llvm::DenseMap").c_str(), [&ids](benchmark::State& state) {
            const auto& map = SPeers::instance().llvmIdMap;
            cycle(state, ids, [&map](std::uint32_t id) { return map.find(id)->second; });
        });
    benchmark::RegisterBenchmark(
        (base + "bare boost::unordered_map").c_str(), [&ids](benchmark::State& state) {
            const auto& map = SPeers::instance().bareIdMap;
            cycle(state, ids, [&map](std::uint32_t id) { return map.find(id)->second; });
        });
}

// New names, made once: "dynamic/<n>/" and a tail of the average name length.
const std::vector<std::string>& newNames()
{
    // The full i in the widget part makes every name distinct, while the screen part repeats after
    // 64. For i = 70 the text is "Dynamic|Screen6|Widget_70:Label Text". The vector is static and
    // const, so the c_str() pointers stay valid throughout.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        for (int i = 0; i < 4096; ++i)
            result.push_back("Dynamic|Screen" + std::to_string(i % 64) + "|Widget_" +
                             std::to_string(i) + ":Label Text");
        return result;
    }();
    return names;
}

// One iteration hands out dynamic ids for 4096 new names in a fresh
// container; building and destroying the container is not timed.
template <class Make, class Create>
void createNew(benchmark::State& state, Make make, Create create)
{
    // Fetched before the loop, so building the 4096 strings on first use is not timed.
    const auto& names = newNames();
    for (auto _ : state)
    {
        // A new container is needed each time, because after one pass all names are known and
        // create would only find them. It is destroyed at the end of the loop body, after the time
        // has been reported.
        auto container = make();
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& name : names)
            benchmark::DoNotOptimize(create(*container, name.c_str()));
        benchmark::ClobberMemory();
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    state.counters["per_iter"] = static_cast<double>(names.size());
}

// What a caller builds around a bare map to hand out dynamic ids: the copy of
// the name that the map keys on, and the counter.
template <class Map>
struct SOwningMap
{
    Map map;
    // Filled only by the variants whose map does not copy its keys. Those keys point into these
    // arrays, so the two members must live together. Growth of the vector moves the unique_ptrs
    // but not the arrays, so the keys stay valid.
    std::vector<std::unique_ptr<char[]>> copies;
    // Id for the next new name, advanced only after an insertion: the first name gets 10000000 and
    // the last of the 4096 gets 10004095.
    std::uint32_t next = 10000000u;
};

// Appends an owned copy of the text and returns a pointer to it, valid for as long as copies keeps
// that entry. The size includes the terminating zero, which memcpy carries over: a text of 36
// characters takes 37 bytes.
const char* copyName(std::vector<std::unique_ptr<char[]>>& copies, const char* name)
{
    const std::size_t size = std::strlen(name) + 1;
    copies.emplace_back(new char[size]);
    std::memcpy(copies.back().get(), name, size);
    return copies.back().get();
}

void registerCreate()
{
    const std::string base = "registry/getOrCreateId_new/";
    // The registry is constructed directly rather than taken from getInstance(), so each iteration
    // starts without the dynamic names. Its constructor runs inside make, outside the timed part.
    benchmark::RegisterBenchmark((base + "ravelin").c_str(), [](benchmark::State& state) {
        createNew(
            state, [] { return std::make_unique<CRegistry>("eGfxIdLayoutType"); },
            [](CRegistry& registry, const char* name) { return registry.getOrCreateId(name); });
    })->UseManualTime();
    benchmark::RegisterBenchmark((base + "std::unordered_map").c_str(), [](benchmark::State&
                                                                               state) {
        using Map = SOwningMap<std::unordered_map<std::string, std::uint32_t>>;
        createNew(
            state, [] { return std::make_unique<Map>(); },
            [](Map& m, const char* name) {
                // emplace builds the std::string key from the name. The id is used up only if the
                // insertion happened; a known name returns its stored id and leaves next alone.
                return m.map.emplace(name, m.next).second ? m.next++ : m.map[name];
            });
    })->UseManualTime();
    benchmark::RegisterBenchmark((base + "absl::flat_hash_map").c_str(), [](benchmark::State&
                                                                                state) {
        using Map = SOwningMap<absl::flat_hash_map<std::string_view, std::uint32_t>>;
        createNew(
            state, [] { return std::make_unique<Map>(); },
            [](Map& m, const char* name) {
                // Looks up with the caller's text first, so that a copy is made only for a name
                // that is really new.
                auto found = m.map.find(std::string_view(name));
                if (found != m.map.end())
                    return found->second;
                // The key must view the copy, not the caller's text, because the map keeps the
                // view. This is a second hash and probe after find(), and it is part of the
                // measured cost.
                m.map.emplace(copyName(m.copies, name), m.next);
                return m.next++;
            });
    })->UseManualTime();
    benchmark::RegisterBenchmark((base + "llvm::StringMap").c_str(), [](benchmark::State& state) {
        using Map = SOwningMap<llvm::StringMap<std::uint32_t>>;
        createNew(
            state, [] { return std::make_unique<Map>(); },
            [](Map& m, const char* name) {
                // One call both searches and inserts, and StringMap stores the key text itself, so
                // copies stays empty here.
                auto inserted = m.map.try_emplace(name, m.next);
                return inserted.second ? m.next++ : inserted.first->second;
            });
    })->UseManualTime();
    benchmark::RegisterBenchmark((base + "bare boost::unordered_map").c_str(),
                                 [](benchmark::State& state) {
                                     using Map = SOwningMap<CBareNameMap>;
                                     createNew(
                                         state, [] { return std::make_unique<Map>(); },
                                         [](Map& m, const char* name) {
                                             auto found = m.map.find(name);
                                             if (found != m.map.end())
                                                 return found->second;
                                             // As with the string_view map, the key handed over is
                                             // the owned copy, and a new name costs a find and an
                                             // insertion.
                                             m.map.emplace(copyName(m.copies, name), m.next);
                                             return m.next++;
                                         });
                                 })
        ->UseManualTime();
}

// Construction: what each variant builds from the table for one type. The
// object is built on the heap inside the timed part and destroyed outside it:
// registries from getInstance() are never destroyed.
template <class Build>
void construct(benchmark::State& state, const std::vector<const char*>& prefixes, Build build)
{
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        // build returns a smart pointer, so everything it made is released at the end of the loop
        // body, after the clock has stopped.
        auto built = build(prefixes);
        benchmark::DoNotOptimize(built.get());
        benchmark::ClobberMemory();
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    // Counted after the loop so that the scan does not disturb the timing. Since per_iter is 1,
    // the time is per whole construction, and this counter allows a cost per name to be derived.
    std::size_t names = 0;
    for (const char* prefix : prefixes)
        names += staticNamesOf(prefix).size();
    state.counters["names"] = static_cast<double>(names);
    state.counters["per_iter"] = 1;
}

// Holds one map per prefix, in the order of the prefixes, and gives construct() a single heap
// object to own.
template <class Map>
struct SMaps
{
    std::vector<Map> maps;
};

template <class Map, class Insert>
std::unique_ptr<SMaps<Map>> buildMaps(const std::vector<const char*>& prefixes, Insert insert)
{
    auto result = std::make_unique<SMaps<Map>>();
    // All maps must exist before the scan, because the callback picks one by its index p and never
    // adds any.
    result->maps.resize(prefixes.size());
    // One scanInto() call serves all prefixes. The names are passed on as bare pointers, so maps
    // that do not copy their keys depend on those texts staying alive.
    scanInto(prefixes, [&](std::size_t p, const char* name, std::uint32_t id) {
        insert(result->maps[p], name, id);
    });
    return result;
}

// Registers the variants for one set of prefixes, with size as the last part of the benchmark
// name. allPeers adds the three library maps between the bare map and the limit.
void registerConstructionVariants(const std::string& size, const std::vector<const char*>& prefixes,
                                  bool allPeers)
{
    const std::string base = "registry/construct/";
    // A generic lambda, because every closure passed in has its own type.
    auto add = [&](const std::string& variant, auto function) {
        benchmark::RegisterBenchmark((base + variant + "/" + size).c_str(), function)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    };
    // prefixes is captured by value: the caller may pass a temporary such as {prefix}, which is
    // gone by the time the benchmark runs.
    add("ravelin", [prefixes](benchmark::State& state) {
        construct(state, prefixes, [](const std::vector<const char*>& ps) {
            auto registries = std::make_unique<std::vector<std::unique_ptr<CRegistry>>>();
            // Each prefix costs a separate constructor call, whereas buildMaps() hands all
            // prefixes to one scan. The unique_ptrs let the vector grow without moving a registry.
            for (const char* prefix : ps)
                registries->push_back(std::make_unique<CRegistry>(prefix));
            return registries;
        });
    });
    add("bare boost::unordered_map", [prefixes](benchmark::State& state) {
        construct(state, prefixes, [](const std::vector<const char*>& ps) {
            return buildMaps<CBareNameMap>(
                ps, [](CBareNameMap& map, const char* name, std::uint32_t id) { map[name] = id; });
        });
    });
    if (allPeers)
    {
        add("std::unordered_map", [prefixes](benchmark::State& state) {
            construct(state, prefixes, [](const std::vector<const char*>& ps) {
                using Map = std::unordered_map<std::string, std::uint32_t>;
                return buildMaps<Map>(ps, [](Map& map, const char* name, std::uint32_t id) {
                    // emplace keeps the first id if a name comes twice, while the assignment in
                    // the bare map variant keeps the last.
                    map.emplace(name, id);
                });
            });
        });
        add("absl::flat_hash_map", [prefixes](benchmark::State& state) {
            construct(state, prefixes, [](const std::vector<const char*>& ps) {
                using Map = absl::flat_hash_map<std::string_view, std::uint32_t>;
                return buildMaps<Map>(ps, [](Map& map, const char* name, std::uint32_t id) {
                    map.emplace(name, id);
                });
            });
        });
        add("llvm::StringMap", [prefixes](benchmark::State& state) {
            construct(state, prefixes, [](const std::vector<const char*>& ps) {
                using Map = llvm::StringMap<std::uint32_t>;
                return buildMaps<Map>(ps, [](Map& map, const char* name, std::uint32_t id) {
                    map.try_emplace(name, id);
                });
            });
        });
    }
    add("limit:hash names", [prefixes](benchmark::State& state) {
        construct(state, prefixes, [](const std::vector<const char*>& ps) {
            // The sum lives on the heap only so that construct() can treat it like the other
            // results through get(). It may wrap, as its value is never interpreted.
            auto sum = std::make_unique<std::uint32_t>(0);
            for (const char* prefix : ps)
                *sum += benchlimits::hashTypeNames(prefix);
            return sum;
        });
    });
}

// Registers every type on its own with three variants (registry, bare map, limit), then all
// prefixes together with all six.
void registerConstruction()
{
    std::vector<const char*> all;
    // Relies on s_typePrefixes having an entry for every value below eGfxIdTypeCount.
    for (unsigned int type = 0; type < eGfxIdTypeCount; ++type)
    {
        const char* prefix = CRegistry::s_typePrefixes[type];
        all.push_back(prefix);
        registerConstructionVariants(prefix, {prefix}, false);
    }
    // The label is fixed text and does not follow eGfxIdTypeCount, so it has to be changed by hand
    // along with the number of types.
    registerConstructionVariants("all20", all, true);
}

// Registration runs during static initialization. It already builds SLookupData and reads
// s_typePrefixes, so that table must not wait for a dynamic initializer in another source file,
// whose order is not fixed. The SPeers maps are still built only when a benchmark first asks for
// them.
const bool s_registered = [] {
    registerLookups();
    registerCreate();
    registerConstruction();
    return true;
}();

} // namespace
