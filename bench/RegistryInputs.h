// The inputs of the registry benchmarks, shared by the timed benchmarks
// (RegistryBench.cpp) and the instruction-count driver (icount/): the static
// names of the largest type in a shuffled order, as the caller's own copies,
// and the same names made unknown by one appended byte.
#ifndef RAVELIN_BENCH_REGISTRYINPUTS_H
#define RAVELIN_BENCH_REGISTRYINPUTS_H

#include "BenchSupport.h"

#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/GfxIdentifiers.h"

#include <boost/unordered_map.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace benchregistry
{

inline const char* const kLookupType = "eGfxIdParameter";
inline const std::size_t kNameLength = 53;

struct SStaticName
{
    const char* name; // into the table, past the prefix and '_'
    std::uint32_t id;
};

inline std::vector<SStaticName> staticNamesOf(const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    std::vector<SStaticName> names;
    const std::uint32_t count = GfxIdentifiers::getStaticParameterIdCount();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const char* entry = GfxIdentifiers::getStaticParameterString(i);
        if (std::strlen(entry) > length && std::memcmp(entry, prefix, length) == 0 &&
            entry[length] == '_')
            names.push_back({entry + length + 1, i});
    }
    return names;
}

// The inputs of the lookup benchmarks, made once.
struct SLookupData
{
    std::vector<SStaticName> statics;
    std::vector<std::string> hits;   // copies, shuffled
    std::vector<std::string> misses; // the hits with one byte appended
    std::vector<std::uint32_t> ids;  // the hits' ids, in the same order
    std::string hit53;               // one name of 53 characters (or the nearest)

    static const SLookupData& instance()
    {
        static const SLookupData data = [] {
            SLookupData d;
            d.statics = staticNamesOf(kLookupType);
            std::vector<SStaticName> shuffled = d.statics;
            std::mt19937 rng(benchsupport::kSeed);
            std::shuffle(shuffled.begin(), shuffled.end(), rng);
            std::size_t bestDistance = SIZE_MAX;
            for (const SStaticName& s : shuffled)
            {
                d.hits.emplace_back(s.name);
                d.misses.emplace_back(std::string(s.name) + "~");
                d.ids.push_back(s.id);
                const std::size_t length = std::strlen(s.name);
                const std::size_t distance =
                    length > kNameLength ? length - kNameLength : kNameLength - length;
                if (distance < bestDistance)
                {
                    bestDistance = distance;
                    d.hit53 = s.name;
                }
            }
            return d;
        }();
        return data;
    }
};

// The map an engineer would use, with the registry's own hash and equality.
using CBareNameMap = boost::unordered_map<const char*, std::uint32_t, CGfxIdentifierRegistry::ihash,
                                          CGfxIdentifierRegistry::iequal_to>;

// The cheapest exact form of the membership test: strncmp stops at the
// entry's NUL, so an entry no longer than the prefix fails without a strlen.
inline bool belongs(const char* entry, const char* prefix, std::size_t length)
{
    return std::strncmp(entry, prefix, length) == 0 && entry[length] == '_';
}

// Scans the table once per prefix, as the registry does, and hands each name
// of the prefix's type with its id to `insert`.
template <class Insert>
inline void scanInto(const std::vector<const char*>& prefixes, Insert insert)
{
    const std::uint32_t count = GfxIdentifiers::getStaticParameterIdCount();
    for (std::size_t p = 0; p < prefixes.size(); ++p)
    {
        const char* prefix = prefixes[p];
        const std::size_t length = std::strlen(prefix);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const char* entry = GfxIdentifiers::getStaticParameterString(i);
            if (belongs(entry, prefix, length))
                insert(p, entry + length + 1, i);
        }
    }
}

} // namespace benchregistry

#endif
