// The identifier registry under arbitrary sequences of getIdForName,
// getOrCreateId, getOrCreateRegisteredName, registerName and
// getRegisteredName and findRegisteredName, on registries of four types
// built over the small table of fuzz/design/, and getInstance of every value
// the type enumeration can hold, checked against a std::map model after every
// call.
//
// The model learns the static names from the table itself, with its own
// reading of the entry rule (longer than the prefix, the prefix, then '_'),
// and then follows the documented behaviour: every name has one stored
// pointer, which stays the same and keeps its text for the registry's life;
// dynamic ids are handed out consecutively from 10,000,000 in the order of
// the first getOrCreateId of each new name; the two reports come exactly
// where they are due; each new dynamic id and each construction is traced
// once with the documented line.
//
// Names come from the table (the type's own, other types', whole entries
// with their prefix), from the input's bytes (high bytes included), as case
// variants and prefixes of known names, and the empty name. Each is passed in
// a buffer that is overwritten after the call, so a registry that kept the
// caller's pointer instead of a copy is caught. Ids come from the model,
// from the input (any 32-bit value) and from the edges of the ranges.
//
// The input may make a chosen allocation fail (the tests' countdown allocator
// replaces operator new in this binary): a construction that throws keeps
// nothing, and getInstance builds the registry at the next call; a name call
// that throws stores nothing and hands out no id, which the same call made
// again right after shows.
#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/GfxIdentifiers.h"

#include "FailingAllocator.h"
#include "HmiPlatformSeam.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr unsigned int s_firstDynamicId = 10000000u;
constexpr unsigned int s_invalidId = 0xFFFFFFFFu;

// Types with static names in the small table (eGfxIdWidget, whose prefix
// eGfxIdWidgetType extends; eGfxIdParameterValue, which extends
// eGfxIdParameter) and one without (eGfxIdLayoutType).
const char* const s_prefixes[] = {"eGfxIdWidget", "eGfxIdWidgetType", "eGfxIdParameterValue",
                                  "eGfxIdLayoutType"};
constexpr unsigned int s_registryCount = sizeof(s_prefixes) / sizeof(s_prefixes[0]);

std::size_t s_step = 0;

const char* const s_callNames[] = {"getIdForName", "getOrCreateId", "getOrCreateRegisteredName",
                                   "registerName"};
tagZRK_ScopeEntry* s_dynamicIdScope = nullptr;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz_registry: %s (step %zu)\n", what.c_str(), s_step);
    std::abort();
}

std::string shown(const std::string& name)
{
    std::string out = "\"";
    for (const char c : name)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\')
            out += c;
        else
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned int>(byte));
            out += escaped;
        }
    }
    return out + "\"";
}

struct SName
{
    const char* stored = nullptr;
    bool hasId = false;
    unsigned int id = 0;
};

struct SModel
{
    std::map<std::string, SName> names;
    std::map<unsigned int, std::string> ids;
    std::vector<std::string> staticNames;  // in index order
    std::vector<std::string> dynamicNames; // in the order stored
    unsigned int nextDynamicId = s_firstDynamicId;
    unsigned int lowest = s_firstDynamicId;
    unsigned int highest = 0;
};

SModel modelFor(const char* prefix)
{
    SModel model;
    const std::size_t length = std::strlen(prefix);
    const std::uint32_t count = GfxIdentifiers::getStaticParameterIdCount();
    for (std::uint32_t index = 0; index < count; ++index)
    {
        const char* const entry = GfxIdentifiers::getStaticParameterString(index);
        const std::string text(entry);
        if (text.size() > length && text.compare(0, length, prefix) == 0 && text[length] == '_')
        {
            const std::string name = text.substr(length + 1);
            SName& stored = model.names[name];
            stored.stored = entry + length + 1;
            stored.hasId = true;
            stored.id = index;
            model.ids[index] = name;
            model.staticNames.push_back(name);
            model.lowest = std::min(model.lowest, index);
            model.highest = std::max(model.highest, index);
        }
    }
    return model;
}

// What the platform received during one call.
std::vector<hmiplatform::AssertReport> s_reports;
std::vector<std::string> s_traces;

void expectReports(const char* call, const char* expression, const char* function)
{
    const std::size_t expected = expression == nullptr ? 0 : 1;
    if (s_reports.size() != expected || (expected == 1 && (s_reports[0].expression != expression ||
                                                           s_reports[0].function != function)))
    {
        std::string got;
        for (const hmiplatform::AssertReport& report : s_reports)
            got += " " + report.expression + " in " + report.function + ";";
        fail(std::string(call) + ": expected " +
             (expected == 0 ? std::string("no report")
                            : std::string(expression) + " in " + function) +
             ", got" + (got.empty() ? " none" : got));
    }
    s_reports.clear();
}

void expectTraces(const char* call, const std::vector<std::string>& expected)
{
    if (s_traces != expected)
        fail(std::string(call) + ": the trace lines differ from the documented ones");
    s_traces.clear();
}

struct SInput
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;

    bool more() const { return pos < size; }
    std::uint8_t byte() { return pos < size ? data[pos++] : 0; }
    std::uint32_t word()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return value;
    }
};

template <typename T>
const T& pick(const std::vector<T>& list, std::uint8_t k)
{
    return list[k % list.size()];
}

std::vector<std::string> s_allStaticNames; // of every type, for other registries
std::vector<std::string> s_entries;        // whole table entries, prefix included

std::string chooseName(SInput& in, const SModel& model)
{
    const std::uint8_t kind = in.byte();
    const std::uint8_t k = in.byte();
    switch (kind % 8)
    {
    case 0:
        if (!model.staticNames.empty())
            return pick(model.staticNames, k);
        break;
    case 1:
        return pick(s_entries, k);
    case 2:
        return pick(s_allStaticNames, k);
    case 3:
        if (!model.dynamicNames.empty())
            return pick(model.dynamicNames, k);
        break;
    case 5:
    {
        // A case variant of a known name.
        std::string name =
            model.staticNames.empty() ? pick(s_allStaticNames, k) : pick(model.staticNames, k);
        for (char& c : name)
        {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            else if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            else
                continue;
            break;
        }
        return name;
    }
    case 6:
        return std::string();
    case 7:
    {
        // A known name, one byte shorter or longer.
        std::string name = pick(s_allStaticNames, k);
        if ((k & 0x80) != 0 && !name.empty())
            name.pop_back();
        else
            name += static_cast<char>(in.byte() | 1);
        return name;
    }
    default:
        break;
    }
    // From the input: up to 40 bytes, no NUL (it would end the name).
    const unsigned int length = k % 41;
    std::string name;
    for (unsigned int i = 0; i < length && in.more(); ++i)
    {
        const std::uint8_t byte = in.byte();
        name += static_cast<char>(byte == 0 ? 0x80 : byte);
    }
    return name;
}

// The name in a buffer of its own, overwritten once the call is over.
class CCallerName
{
public:
    explicit CCallerName(const std::string& name) : m_buffer(new char[name.size() + 1])
    {
        std::memcpy(m_buffer.get(), name.c_str(), name.size() + 1);
    }
    ~CCallerName()
    {
        const std::size_t length = std::strlen(m_buffer.get());
        std::memset(m_buffer.get(), '#', length);
    }
    CCallerName(const CCallerName&) = delete;
    CCallerName& operator=(const CCallerName&) = delete;
    const char* get() const { return m_buffer.get(); }

private:
    std::unique_ptr<char[]> m_buffer;
};

void checkStored(const char* call, const std::string& name, const char* stored,
                 const CCallerName& passed)
{
    if (stored == nullptr)
        fail(std::string(call) + " returned a null name for " + shown(name));
    if (stored == passed.get())
        fail(std::string(call) + " returned the caller's own buffer for " + shown(name));
    if (std::strcmp(stored, name.c_str()) != 0)
        fail(std::string(call) + " returned " + shown(stored) + " for " + shown(name));
}

// A new name: stored as a copy, without an id.
const char* storeNew(SModel& model, const std::string& name, const char* stored)
{
    SName& entry = model.names[name];
    entry.stored = stored;
    model.dynamicNames.push_back(name);
    return stored;
}

// The registry's call alone with its `failAt`-th allocation failing (none
// for 0): the model's own work must not take part in the countdown.
template <typename Call>
auto armed(long failAt, Call call)
{
    failing_allocator::failAfter(failAt);
    try
    {
        auto result = call();
        failing_allocator::disarm();
        return result;
    }
    catch (...)
    {
        failing_allocator::disarm();
        throw;
    }
}

void nameCallChecked(unsigned int op, CGfxIdentifierRegistry& registry, SModel& model,
                     const std::string& name, std::map<std::string, SName>::iterator known,
                     const CCallerName& passed, long failAt)
{
    const bool traced = failAt == 0;
    switch (op)
    {
    case 0:
    {
        const unsigned int id = armed(failAt, [&] { return registry.getIdForName(passed.get()); });
        expectReports("getIdForName", nullptr, nullptr);
        const unsigned int expected =
            known != model.names.end() && known->second.hasId ? known->second.id : s_invalidId;
        if (id != expected)
            fail("getIdForName(" + shown(name) + ") is " + std::to_string(id) + ", model " +
                 std::to_string(expected));
        break;
    }
    case 1:
    {
        const unsigned int id = armed(failAt, [&] { return registry.getOrCreateId(passed.get()); });
        if (known != model.names.end() && known->second.hasId)
        {
            expectReports("getOrCreateId", nullptr, nullptr);
            expectTraces("getOrCreateId", {});
            if (id != known->second.id)
                fail("getOrCreateId(" + shown(name) + ") is " + std::to_string(id) + ", model " +
                     std::to_string(known->second.id));
            break;
        }
        // A name stored without an id is reported by registerName on the way.
        expectReports("getOrCreateId", known != model.names.end() ? "result.second" : nullptr,
                      "registerName");
        if (id != model.nextDynamicId)
            fail("getOrCreateId(" + shown(name) + ") handed out " + std::to_string(id) +
                 ", the next dynamic id is " + std::to_string(model.nextDynamicId));
        if (traced)
            expectTraces("getOrCreateId",
                         {"dynamic id: " + name + " " + std::to_string(static_cast<int>(id))});
        else
            expectTraces("getOrCreateId", {});
        const char* const stored = registry.getRegisteredName(id);
        expectReports("getRegisteredName", nullptr, nullptr);
        if (known != model.names.end())
        {
            if (stored != known->second.stored)
                fail("getOrCreateId(" + shown(name) + ") gave the id to another copy");
        }
        else
        {
            checkStored("getOrCreateId", name, stored, passed);
            storeNew(model, name, stored);
        }
        SName& entry = model.names[name];
        entry.hasId = true;
        entry.id = id;
        model.ids[id] = name;
        ++model.nextDynamicId;
        break;
    }
    case 2:
    {
        const char* const stored =
            armed(failAt, [&] { return registry.getOrCreateRegisteredName(passed.get()); });
        expectReports("getOrCreateRegisteredName", nullptr, nullptr);
        if (known != model.names.end())
        {
            if (stored != known->second.stored)
                fail("getOrCreateRegisteredName(" + shown(name) +
                     ") did not return the stored pointer");
        }
        else
        {
            checkStored("getOrCreateRegisteredName", name, stored, passed);
            storeNew(model, name, stored);
        }
        break;
    }
    default:
    {
        const char* const stored =
            armed(failAt, [&] { return registry.registerName(passed.get()); });
        if (known != model.names.end())
        {
            expectReports("registerName", "result.second", "registerName");
            if (stored != known->second.stored)
                fail("registerName(" + shown(name) + ") did not return the stored pointer");
        }
        else
        {
            expectReports("registerName", nullptr, nullptr);
            checkStored("registerName", name, stored, passed);
            storeNew(model, name, stored);
        }
        break;
    }
    }
    expectTraces("a registry call", {});
}

// One call that takes a name (op 0 to 3), checked against the model and
// entered into it. With `failAt`, the call runs with that allocation failing
// and without its trace line (an allocation that fails in the trace call is
// documented to leave the id given); false when it threw, the model as it was.
bool nameCall(unsigned int op, CGfxIdentifierRegistry& registry, SModel& model,
              const std::string& name, long failAt)
{
    const auto known = model.names.find(name);
    const CCallerName passed(name);
    if (failAt != 0)
    {
        s_dynamicIdScope->levelMask = 0;
        bool threw = false;
        try
        {
            nameCallChecked(op, registry, model, name, known, passed, failAt);
        }
        catch (const std::bad_alloc&)
        {
            threw = true;
        }
        s_dynamicIdScope->levelMask = ZRK_LEVEL_TRACE;
        if (!threw)
            return true;
        // What the platform got before the failure does not count.
        s_reports.clear();
        s_traces.clear();
        const unsigned int expected =
            known != model.names.end() && known->second.hasId ? known->second.id : s_invalidId;
        if (registry.getIdForName(passed.get()) != expected)
            fail(std::string(s_callNames[op]) + "(" + shown(name) +
                 ") threw and left the name with another id");
        return false;
    }
    nameCallChecked(op, registry, model, name, known, passed, 0);
    return true;
}

// Every stored name still reads as it did, no two share a pointer, and both
// lookups agree with the model.
void checkRegistry(const CGfxIdentifierRegistry& registry, const SModel& model, bool lookups)
{
    std::set<const char*> pointers;
    for (const auto& entry : model.names)
    {
        if (std::strcmp(entry.second.stored, entry.first.c_str()) != 0)
            fail("the stored " + shown(entry.first) + " now reads " + shown(entry.second.stored));
        if (!pointers.insert(entry.second.stored).second)
            fail("two names share the stored pointer of " + shown(entry.first));
        if (!lookups)
            continue;
        const unsigned int id = registry.getIdForName(entry.first.c_str());
        if (id != (entry.second.hasId ? entry.second.id : s_invalidId))
            fail("getIdForName(" + shown(entry.first) + ") is " + std::to_string(id));
    }
    if (!lookups)
        return;
    for (const auto& entry : model.ids)
    {
        if (registry.getRegisteredName(entry.first) != model.names.at(entry.second).stored)
            fail("getRegisteredName(" + std::to_string(entry.first) + ") differs from the model");
    }
    expectReports("the lookups of every name and id", nullptr, nullptr);
}

// An id for a lookup: a known one, the next dynamic one, 0, the invalid id,
// any 32-bit value, or one at an edge of the ids given or of the range.
unsigned int chooseId(SInput& in, const SModel& model)
{
    switch (in.byte() % 8)
    {
    case 0:
        if (!model.ids.empty())
        {
            auto it = model.ids.begin();
            std::advance(it, in.byte() % model.ids.size());
            return it->first;
        }
        return 0;
    case 1:
        return model.nextDynamicId;
    case 2:
        return 0;
    case 3:
        return s_invalidId;
    case 5:
        return model.nextDynamicId - 1; // the last one given, or the one below the first
    case 6:
        return model.highest + 1;
    case 7:
    {
        const unsigned int edges[] = {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, model.lowest - 1};
        return edges[in.byte() % 4];
    }
    default:
        return in.word();
    }
}

// getRegisteredName and findRegisteredName of `id`: the stored name, or the
// report and getInvalidName(), or null without a report.
void checkIdLookup(const CGfxIdentifierRegistry& registry, const SModel& model, unsigned int id)
{
    const char* const name = registry.getRegisteredName(id);
    const auto found = model.ids.find(id);
    const char* const stored =
        found == model.ids.end() ? nullptr : model.names.at(found->second).stored;
    if (stored == nullptr)
    {
        expectReports("getRegisteredName", "false", "getRegisteredName");
        if (name != CGfxIdentifierRegistry::getInvalidName())
            fail("getRegisteredName of the unknown id " + std::to_string(id) +
                 " did not return getInvalidName()");
    }
    else
    {
        expectReports("getRegisteredName", nullptr, nullptr);
        if (name != stored)
            fail("getRegisteredName(" + std::to_string(id) + ") did not return the stored " +
                 shown(found->second));
    }
    if (registry.findRegisteredName(id) != stored)
        fail("findRegisteredName(" + std::to_string(id) + ") differs from the model");
    expectReports("findRegisteredName", nullptr, nullptr);
}

// The registries of getInstance, the last slot for every value out of range.
// They live to the end of the process, so across inputs: only read here.
const CGfxIdentifierRegistry* s_instances[eGfxIdTypeCount + 1] = {};

// getInstance of any value the enumeration can hold: the 20 types and 20 to
// 31 beyond them. b >> 5, when not 0, chooses an allocation to fail; a
// construction that throws keeps nothing, and the next call builds it.
void instanceStep(SInput& in)
{
    const std::uint8_t b = in.byte();
    const unsigned int type = b % 32;
    const bool outOfRange = type >= eGfxIdTypeCount;
    const unsigned int slot = outOfRange ? eGfxIdTypeCount : type;
    const std::string prefix =
        outOfRange ? "<invalid type>" : CGfxIdentifierRegistry::s_typePrefixes[type];
    const std::string call = "getInstance(" + std::to_string(type) + ")";
    const bool built = s_instances[slot] != nullptr;
    const CGfxIdentifierRegistry* registry = nullptr;
    failing_allocator::failAfter(b >> 5);
    try
    {
        registry = &CGfxIdentifierRegistry::getInstance(static_cast<EGfxIdentifierType>(type));
    }
    catch (const std::bad_alloc&)
    {
        failing_allocator::disarm();
        // Out of range, the report comes first, and it may allocate.
        if (built && !outOfRange)
            fail(call + " threw, though its registry exists");
        s_reports.clear();
        s_traces.clear();
        return;
    }
    failing_allocator::disarm();
    if (outOfRange)
    {
        if (s_reports.size() == 1 &&
            s_reports[0].message != "identifier type " + std::to_string(type) + " out of range")
            fail(call + " reported \"" + s_reports[0].message + "\"");
        expectReports(call.c_str(), "type < eGfxIdTypeCount", "getInstance");
    }
    else
        expectReports(call.c_str(), nullptr, nullptr);
    const SModel model = modelFor(prefix.c_str());
    if (built)
    {
        if (registry != s_instances[slot])
            fail(call + " gave another registry than before");
        expectTraces(call.c_str(), {});
    }
    else
    {
        for (const CGfxIdentifierRegistry* other : s_instances)
        {
            if (other == registry)
                fail(call + " gave the registry of another type");
        }
        expectTraces(call.c_str(), {"GfxId registry: " + prefix + " " +
                                    std::to_string(static_cast<int>(model.lowest)) + " - " +
                                    std::to_string(static_cast<int>(model.highest))});
        s_instances[slot] = registry;
    }
    checkRegistry(*registry, model, true);
    checkIdLookup(*registry, model, chooseId(in, model));
}

// op % 6: 0 getIdForName, 1 getOrCreateId, 2 getOrCreateRegisteredName,
// 3 registerName (from 192 up with a failing allocation), 4 the id lookups,
// 5 getInvalidName or, for odd op / 6, instanceStep().
void step(SInput& in, CGfxIdentifierRegistry& registry, SModel& model)
{
    const std::uint8_t op = in.byte();
    if (op % 6 == 4)
    {
        const unsigned int id = chooseId(in, model);
        checkIdLookup(registry, model, id);
        return;
    }
    if (op % 6 == 5)
    {
        if ((op / 6) % 2 == 1)
        {
            instanceStep(in);
            return;
        }
        const char* const invalid = CGfxIdentifierRegistry::getInvalidName();
        if (invalid != CGfxIdentifierRegistry::getInvalidName() ||
            std::strcmp(invalid, "GFXIDENTIFIER_INVALID") != 0)
            fail("getInvalidName is not one constant text");
        return;
    }

    // From 192 up, the call runs with its ((op / 6) % 8) + 1-th allocation
    // failing; it must then store nothing and hand out no id, and the same
    // call made again must answer as if the failed one had never been.
    const std::string name = chooseName(in, model);
    const long failAt = op >= 192 ? (op / 6) % 8 + 1 : 0;
    if (!nameCall(op % 6, registry, model, name, failAt))
    {
        checkRegistry(registry, model, true);
        nameCall(op % 6, registry, model, name, 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    hmiplatform::setAssertReceiver(
        [](const hmiplatform::AssertReport& report) { s_reports.push_back(report); });
    hmiplatform::setConsoleReceiver([](const std::string& line) {
        std::fprintf(stderr, "fuzz_registry: unexpected console line %s\n", line.c_str());
        std::abort();
    });
    hmiplatform::setBacktraceReceiver([](const std::string&) {});
    hmiplatform::setTraceReceiver(
        [](const char*, const std::string& line) { s_traces.push_back(line); });
    // The dynamic-id line goes to the trace too, so that each new id is seen.
    s_dynamicIdScope = hmiplatform::findScopeEntry("Ravelin_CGfxIdentifierRegistry_getOrCreateId");
    if (s_dynamicIdScope == nullptr)
    {
        std::fprintf(stderr, "fuzz_registry: no trace scope for getOrCreateId\n");
        std::abort();
    }
    s_dynamicIdScope->levelMask = ZRK_LEVEL_TRACE;

    const std::uint32_t count = GfxIdentifiers::getStaticParameterIdCount();
    for (std::uint32_t index = 0; index < count; ++index)
    {
        const std::string entry = GfxIdentifiers::getStaticParameterString(index);
        s_entries.push_back(entry);
        const std::size_t underscore = entry.find('_', 1);
        if (index != 0 && underscore != std::string::npos)
            s_allStaticNames.push_back(entry.substr(underscore + 1));
    }
    return 0;
}

// Input: byte 0 chooses which registries are built (bit k: type k of
// s_prefixes; none set builds all; its high half, the allocation that fails
// in the first construction), then steps: one byte choosing the registry,
// then the call (byte % 6) and its operands (see step()).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    SInput in{data, size};
    const std::uint8_t first = in.byte();
    unsigned int chosen = first & ((1u << s_registryCount) - 1u);
    // The first construction's (first >> 4)-th allocation fails, if not 0: it
    // must keep nothing (the leak check sees it), and a second one follows.
    long constructionFailAt = first >> 4;
    if (chosen == 0)
        chosen = (1u << s_registryCount) - 1u;

    std::vector<std::unique_ptr<CGfxIdentifierRegistry>> registries;
    std::vector<SModel> models;
    s_reports.clear();
    s_traces.clear();
    for (unsigned int k = 0; k < s_registryCount; ++k)
    {
        if ((chosen & (1u << k)) == 0)
            continue;
        if (constructionFailAt != 0)
        {
            failing_allocator::failAfter(constructionFailAt);
            constructionFailAt = 0;
            try
            {
                const std::unique_ptr<CGfxIdentifierRegistry> failed(
                    new CGfxIdentifierRegistry(s_prefixes[k]));
            }
            catch (const std::bad_alloc&)
            {
            }
            failing_allocator::disarm();
            s_reports.clear();
            s_traces.clear();
        }
        registries.emplace_back(new CGfxIdentifierRegistry(s_prefixes[k]));
        models.push_back(modelFor(s_prefixes[k]));
        expectReports("construction", nullptr, nullptr);
        const SModel& model = models.back();
        expectTraces("construction", {"GfxId registry: " + std::string(s_prefixes[k]) + " " +
                                      std::to_string(static_cast<int>(model.lowest)) + " - " +
                                      std::to_string(static_cast<int>(model.highest))});
        checkRegistry(*registries.back(), model, true);
    }

    s_step = 0;
    while (in.more())
    {
        const unsigned int k = in.byte() % registries.size();
        step(in, *registries[k], models[k]);
        checkRegistry(*registries[k], models[k], (s_step & 15) == 15);
        ++s_step;
    }
    for (std::size_t k = 0; k < registries.size(); ++k)
        checkRegistry(*registries[k], models[k], true);
    return 0;
}
