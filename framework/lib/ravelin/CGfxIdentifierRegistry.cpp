#include "ravelin/CGfxIdentifierRegistry.h"

#include "ravelin/GfxIdentifierTypeEntries.h"
#include "ravelin/GfxIdentifiers.h"

#include "HmiDiagnostics.h"
#include "ZRK_Trace.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

const unsigned int CGfxIdentifierRegistry::INVALID_GFXID;

const char* const CGfxIdentifierRegistry::s_typePrefixes[eGfxIdTypeCount] = {
    "eGfxIdWidget",
    "eGfxIdWidgetType",
    "eGfxIdLayout",
    "eGfxIdLayoutType",
    "eGfxIdWidgetAnimation",
    "eGfxIdCompositeAnimation",
    "eGfxIdSlot",
    "eGfxIdScript",
    "eGfxIdTrigger",
    "eGfxIdSignal",
    "eGfxIdParameter",
    "eGfxIdNodeParameter",
    "eGfxIdLayoutGroup",
    "eGfxIdLayoutState",
    "eGfxIdUIComponentAction",
    "eGfxIdImportDefinition",
    "eGfxIdParameterValue",
    "eGfxIdLayoutElementTemplate",
    "eGfxIdCurve",
    "eGfxIdTextProperty",
};

CGfxIdentifierRegistry** CGfxIdentifierRegistry::s_instances = nullptr;

namespace
{

constexpr std::uint32_t s_firstDynamicId = 10000000u;

const char s_invalidName[] = "GFXIDENTIFIER_INVALID";

// Every table entry begins with "eGfxId" or is "_IdType__ID", so no entry
// begins with '<': the registry for out-of-range types (and one built from a
// null prefix) stays without static names whatever the design data hold.
const char s_noTypePrefix[] = "<invalid type>";
CGfxIdentifierRegistry* s_outOfRangeInstance = nullptr;

// One trace scope entry, built in place on its first use.
//
// NOTE: the entries are built on first use, and at the latest by the
// library's static initialisers (s_scopesBuilt below), so that the trace
// framework finds both as soon as the library is loaded. Plain namespace-
// scope entries would not exist yet when a library linked statically has
// getInstance() called from another static initialiser that runs first: the
// construction line would be lost, read from a mask of 0, and the entry
// built over afterwards. The storage and its flag are zero-initialised, so
// they exist before any initialiser runs. A function-local static would do
// the same, but under the compiler's initialisation guard: a lock
// (__cxa_guard_acquire) at first use and an acquire load, on ARM a barrier,
// at every trace point. The registry's callers serialise all its use, so a
// plain flag suffices.
struct SLazyScopeEntry
{
    ZRK_CppScopeEntry& get(const char* scopeName, std::uint8_t initialMask)
    {
        if (!m_built)
        {
            ::new (static_cast<void*>(m_storage)) ZRK_CppScopeEntry(scopeName, initialMask);
            m_built = true;
        }
        return *std::launder(reinterpret_cast<ZRK_CppScopeEntry*>(m_storage));
    }

    // No destructor: the entry stays linked into the trace framework's list
    // to the end of the process, as a static entry would (its own destructor
    // does nothing).
    alignas(ZRK_CppScopeEntry) unsigned char m_storage[sizeof(ZRK_CppScopeEntry)];
    bool m_built;
};
static_assert(std::is_trivially_destructible<ZRK_CppScopeEntry>::value,
              "an entry that is never destroyed must need no destruction");

SLazyScopeEntry s_constructionScope;
SLazyScopeEntry s_dynamicIdScope;

// The trace framework may change the entries' masks at any time, so each
// trace point reads the mask afresh.
ZRK_CppScopeEntry& constructionScope()
{
    return s_constructionScope.get("Ravelin_CGfxIdentifierRegistry_CGfxIdentifierRegistry", 0x3C);
}

ZRK_CppScopeEntry& dynamicIdScope()
{
    return s_dynamicIdScope.get("Ravelin_CGfxIdentifierRegistry_getOrCreateId", 0x00);
}

[[maybe_unused]] const bool s_scopesBuilt = (constructionScope(), dynamicIdScope(), true);

// An entry belongs to the type when it extends the prefix with '_'. strncmp
// stops at the entry's NUL, so the entry's length need not be measured:
// an entry no longer than the prefix fails either test. A null entry (a
// table written by hand may answer one) belongs to no type.
bool belongsToType(const char* entry, const char* prefix, std::size_t prefixLength)
{
    return entry != nullptr && std::strncmp(entry, prefix, prefixLength) == 0 &&
           entry[prefixLength] == '_';
}

// A null name is a violated precondition of every operation that takes one:
// reported, and the operation answers its fallback and stores nothing.
bool isNullName(const char* name, const char* operation, std::uint32_t line)
{
    if (name != nullptr)
        return false;
    HmiAssertComment("name != nullptr", __FILE__, line, operation, false, "null name", 0);
    return true;
}

// The type whose prefix is `prefix`, or eGfxIdTypeCount for no type's.
unsigned int typeOfPrefix(const char* prefix)
{
    for (unsigned int type = 0; type < eGfxIdTypeCount; ++type)
    {
        if (std::strcmp(prefix, CGfxIdentifierRegistry::s_typePrefixes[type]) == 0)
            return type;
    }
    return eGfxIdTypeCount;
}

// The type an entry belongs to, or eGfxIdTypeCount for none. Every prefix
// begins with "eGfxId", which turns most entries of no type away at once.
unsigned int typeOfEntry(const char* entry)
{
    if (entry == nullptr || std::strncmp(entry, "eGfxId", 6) != 0)
        return eGfxIdTypeCount;
    for (unsigned int type = 0; type < eGfxIdTypeCount; ++type)
    {
        const char* const prefix = CGfxIdentifierRegistry::s_typePrefixes[type];
        if (belongsToType(entry, prefix, std::strlen(prefix)))
            return type;
    }
    return eGfxIdTypeCount;
}

// What is wrong with one type's entry list: the first fault found.
enum class EListFault : std::uint8_t
{
    eNone,
    eNoRange,   // m_first - m_second is no range of the lists' indices
    ePastCount, // m_first is not below the table's count
    eWrongType, // m_first is an entry of another type, or of none
    eTwice,     // m_first is listed twice
    eLeftOut,   // m_first is an entry of the type that the list leaves out
};

struct SListVerdict
{
    EListFault m_fault;
    std::uint32_t m_first;
    std::uint32_t m_second;
};

// The lists checked as a whole, once: built on first use behind a plain
// flag, as the trace scopes are; zero-initialised, so it exists before any
// static initialiser runs.
struct SListCheck
{
    bool m_checked;
    bool m_usable; // the table brings lists and their length
    SListVerdict m_verdicts[eGfxIdTypeCount];
};

SListCheck s_listCheck;

// NOTE: a list's own indices can be checked as a registry reads them, but
// not what it leaves out: an entry that no list holds, or that stands in
// another type's range, has no static id, and getOrCreateId() would give it
// a dynamic one. So before the first registry reads them the lists are
// checked together against one bitmap of the table: every index below the
// count, every listed entry one of its list's type, listed once, and every
// entry that begins with a type's prefix and '_' listed. That costs one
// prefix test per entry and a bit, once per process (the reads that the
// construction no longer checks); a generated table leaves only entry 0
// unlisted, so nothing else is read twice. An allocation that fails leaves
// the lists unchecked, and the next construction checks them again.
const SListCheck& checkLists()
{
    if (s_listCheck.m_checked)
        return s_listCheck;
    // A table that defines only some of the three has the library's default
    // for the others (GfxIdentifierTypeEntries.cpp), which holds
    // s_noTypeEntryLists where a table's own never does. Any one of them
    // makes it a table without lists: a start array and a length with the
    // default's one-element index array would send the reads below past it.
    const std::uint32_t* const start = GfxIdentifiers::s_typeEntryStart;
    const std::uint32_t length = GfxIdentifiers::s_typeEntryIndexCount;
    if (start[0] == GfxIdentifiers::s_noTypeEntryLists ||
        GfxIdentifiers::s_typeEntryIndices[0] == GfxIdentifiers::s_noTypeEntryLists ||
        length == GfxIdentifiers::s_noTypeEntryLists)
    {
        s_listCheck.m_checked = true;
        return s_listCheck;
    }

    const std::uint32_t count = GfxIdentifiers::getStaticParameterIdCount();
    std::vector<std::uint32_t> listed(count / 32 + 1, 0u);
    SListVerdict verdicts[eGfxIdTypeCount] = {};
    auto fault = [&verdicts](unsigned int type, EListFault kind, std::uint32_t first,
                             std::uint32_t second) {
        if (verdicts[type].m_fault == EListFault::eNone)
            verdicts[type] = SListVerdict{kind, first, second};
    };
    for (unsigned int type = 0; type < eGfxIdTypeCount; ++type)
    {
        const std::uint32_t first = start[type];
        const std::uint32_t last = start[type + 1];
        if (first > last || last > length)
        {
            fault(type, EListFault::eNoRange, first, last);
            continue;
        }
        const char* const prefix = CGfxIdentifierRegistry::s_typePrefixes[type];
        const std::size_t prefixLength = std::strlen(prefix);
        for (std::uint32_t i = first; i != last; ++i)
        {
            const std::uint32_t index = GfxIdentifiers::s_typeEntryIndices[i];
            if (index >= count)
            {
                fault(type, EListFault::ePastCount, index, 0);
                continue;
            }
            if (!belongsToType(GfxIdentifiers::getStaticParameterString(index), prefix,
                               prefixLength))
            {
                fault(type, EListFault::eWrongType, index, 0);
                continue;
            }
            std::uint32_t& word = listed[index / 32];
            const std::uint32_t bit = 1u << (index % 32);
            if ((word & bit) != 0)
                fault(type, EListFault::eTwice, index, 0);
            word |= bit;
        }
    }
    for (std::uint32_t index = 0; index < count; ++index)
    {
        if (listed[index / 32] == 0xFFFFFFFFu)
        {
            index |= 31; // a whole word listed
            continue;
        }
        if ((listed[index / 32] & (1u << (index % 32))) != 0)
            continue;
        const unsigned int type = typeOfEntry(GfxIdentifiers::getStaticParameterString(index));
        if (type < eGfxIdTypeCount)
            fault(type, EListFault::eLeftOut, index, 0);
    }

    std::copy(verdicts, verdicts + eGfxIdTypeCount, s_listCheck.m_verdicts);
    s_listCheck.m_usable = true;
    s_listCheck.m_checked = true;
    return s_listCheck;
}

void reportListFault(const char* prefix, const SListVerdict& verdict)
{
    const unsigned int first = verdict.m_first;
    switch (verdict.m_fault)
    {
    case EListFault::eNone:
        break;
    case EListFault::eNoRange:
        HmiAssertComment("first <= last && last <= length", __FILE__, __LINE__,
                         "CGfxIdentifierRegistry", false,
                         "entry list of %s: %u - %u is no range of lists of %u indices; the "
                         "table is scanned",
                         prefix, first, static_cast<unsigned int>(verdict.m_second),
                         static_cast<unsigned int>(GfxIdentifiers::s_typeEntryIndexCount), 0);
        break;
    case EListFault::ePastCount:
        HmiAssertComment("index < count", __FILE__, __LINE__, "CGfxIdentifierRegistry", false,
                         "entry list of %s: index %u is past the table's %u entries; the table "
                         "is scanned",
                         prefix, first,
                         static_cast<unsigned int>(GfxIdentifiers::getStaticParameterIdCount()), 0);
        break;
    case EListFault::eWrongType:
        HmiAssertComment("entry begins with the type's prefix and '_'", __FILE__, __LINE__,
                         "CGfxIdentifierRegistry", false,
                         "entry list of %s: index %u is no entry of the type; the table is "
                         "scanned",
                         prefix, first, 0);
        break;
    case EListFault::eTwice:
        HmiAssertComment("each entry listed once", __FILE__, __LINE__, "CGfxIdentifierRegistry",
                         false, "entry list of %s: index %u is listed twice; the table is scanned",
                         prefix, first, 0);
        break;
    case EListFault::eLeftOut:
        HmiAssertComment("every entry of the type listed", __FILE__, __LINE__,
                         "CGfxIdentifierRegistry", false,
                         "entry list of %s: index %u, an entry of the type, is not listed; the "
                         "table is scanned",
                         prefix, first, 0);
        break;
    }
}

} // namespace

std::uint32_t CGfxIdentifierRegistry::ihash::operator()(const char* name) const noexcept
{
    // Written out rather than calling boost::hash_combine: its mixing differs
    // between Boost versions, and the value must not.
    std::uint32_t hash = 0;
    if (name == nullptr)
        return hash;
    for (const char* byte = name; *byte != '\0'; ++byte)
    {
        const std::uint32_t value =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*byte)));
        hash ^= value + 0x9E3779B9u + (hash << 6) + (hash >> 2);
    }
    return hash;
}

bool CGfxIdentifierRegistry::iequal_to::operator()(const char* left,
                                                   const char* right) const noexcept
{
    if (left == nullptr || right == nullptr)
        return left == right;
    return std::strcmp(left, right) == 0;
}

CGfxIdentifierRegistry& CGfxIdentifierRegistry::getInstance(EGfxIdentifierType type)
{
    const unsigned int slot = static_cast<unsigned int>(type);
    if (slot >= eGfxIdTypeCount)
    {
        HmiAssertComment("type < eGfxIdTypeCount", __FILE__, __LINE__, "getInstance", false,
                         "identifier type %d out of range", static_cast<int>(type), 0);
        if (s_outOfRangeInstance == nullptr)
            s_outOfRangeInstance = new CGfxIdentifierRegistry(s_noTypePrefix);
        return *s_outOfRangeInstance;
    }

    if (s_instances == nullptr)
        s_instances = new CGfxIdentifierRegistry*[eGfxIdTypeCount]();
    // The slot is written only once the construction has succeeded, so a
    // failed one leaves it null for the next call to try again.
    if (s_instances[slot] == nullptr)
        s_instances[slot] = new CGfxIdentifierRegistry(s_typePrefixes[slot]);
    return *s_instances[slot];
}

CGfxIdentifierRegistry::CGfxIdentifierRegistry(const char* typePrefix)
    : m_nextDynamicId(s_firstDynamicId)
{
    if (typePrefix == nullptr)
    {
        HmiAssertComment("typePrefix != nullptr", __FILE__, __LINE__, "CGfxIdentifierRegistry",
                         false, "null type prefix", 0);
        typePrefix = s_noTypePrefix;
    }
    const std::size_t prefixLength = std::strlen(typePrefix);
    const std::uint32_t entryCount = GfxIdentifiers::getStaticParameterIdCount();

    std::uint32_t lowest = s_firstDynamicId;
    std::uint32_t highest = 0;
    auto addStaticNames = [&](const std::uint32_t* first, const std::uint32_t* last) {
        // The three containers reserve their buckets once instead of
        // rehashing while they fill.
        const std::size_t count = static_cast<std::size_t>(last - first);
        m_registeredNames.reserve(count);
        m_idToName.reserve(count);
        m_nameToId.reserve(count);
        for (const std::uint32_t* index = first; index != last; ++index)
        {
            const char* name = GfxIdentifiers::getStaticParameterString(*index) + prefixLength + 1;
            m_registeredNames.insert(name);
            m_nameToId[name] = *index;
            m_idToName[*index] = name;
            lowest = std::min(lowest, *index);
            highest = std::max(highest, *index);
        }
    };

    // NOTE: for the prefix of one of the identifier types the entries come
    // from the lists generated beside the table (GfxIdentifierTypeEntries.h):
    // the scan reads the text of every entry in the table, and took most of
    // the time of building a small type's registry. The lists are checked
    // once, as a whole, before the first registry reads them (checkLists()),
    // so each index needs no test here; a type whose list failed is
    // reported, and the table is scanned for it instead. A table without
    // lists (or without their length), or any other prefix, is scanned.
    bool built = false;
    const unsigned int type = typeOfPrefix(typePrefix);
    if (type < eGfxIdTypeCount && checkLists().m_usable)
    {
        const SListVerdict& verdict = s_listCheck.m_verdicts[type];
        if (verdict.m_fault == EListFault::eNone)
        {
            const std::uint32_t* const indices = GfxIdentifiers::s_typeEntryIndices;
            addStaticNames(indices + GfxIdentifiers::s_typeEntryStart[type],
                           indices + GfxIdentifiers::s_typeEntryStart[type + 1]);
            built = true;
        }
        else
        {
            reportListFault(typePrefix, verdict);
        }
    }

    if (!built)
    {
        std::vector<std::uint32_t> scanned;
        for (std::uint32_t index = 0; index < entryCount; ++index)
        {
            if (belongsToType(GfxIdentifiers::getStaticParameterString(index), typePrefix,
                              prefixLength))
                scanned.push_back(index);
        }
        addStaticNames(scanned.data(), scanned.data() + scanned.size());
    }

    ZRK_CppScopeEntry& scope = constructionScope();
    ZRK_CppScopeUse use(scope);
    if ((scope.levelMask & ZRK_LEVEL_CONSOLE) != 0)
        printStrF("GfxId registry: %s %d - %d", typePrefix, static_cast<int>(lowest),
                  static_cast<int>(highest));
    if ((scope.levelMask & ZRK_LEVEL_TRACE) != 0)
        ZRK_trace(scope, "GfxId registry: %s %d - %d", typePrefix, static_cast<int>(lowest),
                  static_cast<int>(highest));
}

CGfxIdentifierRegistry::~CGfxIdentifierRegistry()
{
    for (const char* copy : m_ownedNames)
        delete[] copy;
    // The members then go in reverse order of declaration: the list, then
    // m_nameToId, m_idToName and m_registeredNames. None of them looks at the
    // names it still points to on the way.
}

unsigned int CGfxIdentifierRegistry::getIdForName(const char* name) const
{
    if (isNullName(name, "getIdForName", __LINE__))
        return INVALID_GFXID;
    const auto found = m_nameToId.find(name);
    return found != m_nameToId.end() ? found->second : INVALID_GFXID;
}

unsigned int CGfxIdentifierRegistry::getOrCreateId(const char* name)
{
    if (isNullName(name, "getOrCreateId", __LINE__))
        return INVALID_GFXID;
    const unsigned int known = getIdForName(name);
    if (known != INVALID_GFXID)
        return known;

    const std::size_t ownedBefore = m_ownedNames.size();
    const char* stored = registerName(name);
    const unsigned int id = m_nextDynamicId;

    // If a map insertion throws, take back what this call added, so that the
    // name is left as before (without an id; uncopied if it was new) and the
    // id stays unused. A name left registered without an id would make the
    // next getOrCreateId() of it report a fault that the caller never made.
    struct Rollback
    {
        CGfxIdentifierRegistry& registry;
        const char* stored;
        bool copiedHere;
        bool mappedToId = false;
        bool done = false;
        ~Rollback()
        {
            if (done)
                return;
            if (mappedToId)
                registry.m_nameToId.erase(stored);
            if (copiedHere)
            {
                registry.m_registeredNames.erase(stored);
                registry.m_ownedNames.pop_back();
                delete[] stored;
            }
        }
    } rollback{*this, stored, m_ownedNames.size() != ownedBefore};

    m_nameToId.emplace(stored, id);
    rollback.mappedToId = true;
    m_idToName.emplace(id, stored);
    rollback.done = true;

    // Counted before the trace point: a trace that throws must not leave the
    // id in use and still next in line.
    ++m_nextDynamicId;

    ZRK_CppScopeEntry& scope = dynamicIdScope();
    ZRK_CppScopeUse use(scope);
    if ((scope.levelMask & ZRK_LEVEL_CONSOLE) != 0)
        printStrF("dynamic id: %s %d", name, static_cast<int>(id));
    if ((scope.levelMask & ZRK_LEVEL_TRACE) != 0)
        ZRK_trace(scope, "dynamic id: %s %d", name, static_cast<int>(id));
    return id;
}

const char* CGfxIdentifierRegistry::getOrCreateRegisteredName(const char* name)
{
    if (isNullName(name, "getOrCreateRegisteredName", __LINE__))
        return getInvalidName();
    const auto found = m_registeredNames.find(name);
    if (found != m_registeredNames.end())
        return *found;
    return registerName(name);
}

const char* CGfxIdentifierRegistry::registerName(const char* name)
{
    if (isNullName(name, "registerName", __LINE__))
        return getInvalidName();
    const auto found = m_registeredNames.find(name);
    if (found != m_registeredNames.end())
    {
        HmiAssertComment("result.second", __FILE__, __LINE__, "registerName", false,
                         "This should not happen!!", 0);
        return *found;
    }

    const std::size_t size = std::strlen(name) + 1;
    std::unique_ptr<char[]> copy(new char[size]);
    std::memcpy(copy.get(), name, size);

    // Room in the list first, so that once the set holds the copy nothing
    // can throw: either the name is stored in both or in neither.
    if (m_ownedNames.size() == m_ownedNames.capacity())
        m_ownedNames.reserve(std::max<std::size_t>(8, 2 * m_ownedNames.capacity()));
    m_registeredNames.insert(copy.get());
    m_ownedNames.push_back(copy.get());
    return copy.release();
}

// The map's find() has two callers here, this and findRegisteredName(), so the
// compiler would keep it out of line and this hot lookup would pay a call for
// it (half as many instructions again on 32-bit ARM); flatten inlines it here.
[[gnu::flatten]] const char* CGfxIdentifierRegistry::getRegisteredName(unsigned int id) const
{
    const auto found = m_idToName.find(id);
    if (found != m_idToName.end())
        return found->second;
    HmiAssertComment("false", __FILE__, __LINE__, "getRegisteredName", false,
                     "id %d not found in registry", static_cast<int>(id), 0);
    return getInvalidName();
}

const char* CGfxIdentifierRegistry::findRegisteredName(unsigned int id) const noexcept
{
    const auto found = m_idToName.find(id);
    return found != m_idToName.end() ? found->second : nullptr;
}

const char* CGfxIdentifierRegistry::getInvalidName() noexcept
{
    return s_invalidName;
}
