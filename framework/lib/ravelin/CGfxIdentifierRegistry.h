// Maps the names of HMI design objects to 32-bit identifiers and back, one
// registry per EGfxIdentifierType.
//
// Static names come from the generated identifier table (GfxIdentifiers.h):
// a registry holds pointers into the table's texts, and a name's static id is
// the index of its table entry, so static ids change whenever the design data
// change. A name first met at run time is copied into the registry, which owns
// the copy, and may get a dynamic id counted from 10,000,000 upward, in the
// order of the first getOrCreateId() for each new name.
//
// Ownership and lifetime: every name a registry hands out is its own stored
// pointer (into the table, or its copy) and stays valid, unchanged, for the
// registry's life; the caller must neither change nor release it. Registries
// from getInstance() live to the end of the process, so their names do too.
// Nothing invalidates a handed-out name or id: registries only grow.
//
// Cost: every lookup is one hash lookup. getIdForName() never allocates, and
// no operation allocates for a name or id the registry knows (reports aside).
// Construction reads the type's entries from the index list generated beside
// the table (GfxIdentifierTypeEntries.h), without scanning the table, and the
// containers reserve their buckets once before they fill: each type pays that
// at its first getInstance() and never again. The first construction that
// reads the lists checks them all once, one prefix test per entry. A registry
// made with any other prefix, or from a table without lists (or without
// their length), scans the table once.
//
// Threads: the registry has no thread, lock or atomic operation of its own,
// and uses no function-local static, so no compiler initialisation guard
// either: its two trace scope entries, and the one check of the entry lists,
// are made on first use behind a plain flag. getInstance(), construction and
// every operation on a registry must be serialised by the callers.
//
// Trace: each construction writes one line, "GfxId registry: <prefix>
// <lowest> - <highest>", under the scope
// "Ravelin_CGfxIdentifierRegistry_CGfxIdentifierRegistry", whose initial mask
// 0x3C records it (the platform stand-in writes trace records to stderr) and
// does not print it. The platform's trace framework sets the masks. With the
// stand-in, a program silences the line by clearing the scope's mask before
// its first getInstance(), any time after the library is loaded:
//     if (tagZRK_ScopeEntry* scope = hmiplatform::findScopeEntry(
//             "Ravelin_CGfxIdentifierRegistry_CGfxIdentifierRegistry"))
//         scope->levelMask = 0;
// (HmiPlatformSeam.h), or by installing its own trace receiver there
// (hmiplatform::setTraceReceiver), which then gets every trace line.
//
// Failures: an allocation failure passes out to the caller and leaves the
// registry as it was before the call, with one exception: in getOrCreateId()
// the new id is counted before its trace point, so that no id is ever handed
// out twice, and an allocation that fails inside the trace call (a platform
// that formats the line into a buffer) leaves the name holding its new id,
// used up; only the trace line is lost, and asking again gives that id.
// Unexpected conditions (below, at each operation) are reported through
// HmiAssertComment, which returns; the operation then goes on or answers its
// fallback.
//
// NOTE: a null name is a violated precondition of every operation that takes
// a name: it is reported ("null name") and answered with the operation's
// fallback, INVALID_GFXID or getInvalidName(); nothing is stored.
#ifndef RAVELIN_CGFXIDENTIFIERREGISTRY_H
#define RAVELIN_CGFXIDENTIFIERREGISTRY_H

#include "ravelin/EGfxIdentifierType.h"
#include "ravelin/RavelinExport.h"

#include <boost/unordered_map.hpp>
#include <boost/unordered_set.hpp>

#include <cstdint>
#include <vector>

class RAVELIN_API CGfxIdentifierRegistry
{
public:
    // Hash of a name: hash_combine of each byte, read as signed char, from a
    // seed of 0. Folds no case; the empty name hashes to 0. NOTE: a null
    // pointer hashes to 0 too, instead of crashing.
    struct ihash
    {
        [[nodiscard]] std::uint32_t operator()(const char* name) const noexcept;
    };

    // Exact, case-sensitive comparison (strcmp() == 0). NOTE: a null pointer
    // equals only a null pointer, instead of crashing.
    struct iequal_to
    {
        [[nodiscard]] bool operator()(const char* left, const char* right) const noexcept;
    };

    // No identifier: the answer of getIdForName() for an unknown name.
    static const unsigned int INVALID_GFXID = 0xFFFFFFFFu;

    // The prefix of each type's table entries, indexed by EGfxIdentifierType:
    // the enumerator's name ("eGfxIdWidget" in slot 0).
    static const char* const s_typePrefixes[eGfxIdTypeCount];

    // The type's registry, built on first use (from its entry list, one trace
    // line) and then the same one for every call. If the construction throws,
    // nothing is kept and the next call tries again.
    // NOTE: a `type` outside 0..eGfxIdTypeCount-1 is reported and answered
    // with one dedicated registry that holds no static names (shared by all
    // such values, also never destroyed); it never touches the per-type slots.
    static CGfxIdentifierRegistry& getInstance(EGfxIdentifierType type);

    // A registry of the static names whose entries begin with `typePrefix`
    // and '_'. The prefix serves only here; it need not outlive the call.
    // NOTE: a null prefix is reported and gives a registry without static
    // names, as an out-of-range type does.
    // NOTE: for one of the types' prefixes the static names come from the
    // type's entry list (GfxIdentifierTypeEntries.h). A list that fails the
    // check of the lists (a range past their length, an index not below the
    // count, an entry of another type, an index listed twice, an entry of
    // the type left out) is reported at every construction for its type,
    // and the registry is built by a scan of the table instead: it always
    // holds every static name of its type.
    explicit CGfxIdentifierRegistry(const char* typePrefix);
    ~CGfxIdentifierRegistry();

    // Refused: a copy must never share the names its source owns.
    CGfxIdentifierRegistry(const CGfxIdentifierRegistry&) = delete;
    CGfxIdentifierRegistry& operator=(const CGfxIdentifierRegistry&) = delete;

    // The name's id, or INVALID_GFXID. Changes nothing, reports nothing (but
    // a null name). A name stored without an id (getOrCreateRegisteredName)
    // has none.
    [[nodiscard]] unsigned int getIdForName(const char* name) const;

    // The name's id; a name without one gets the next dynamic id, traced
    // under "Ravelin_CGfxIdentifierRegistry_getOrCreateId". A name stored
    // earlier without an id is reported by registerName() on the way.
    // NOTE: an exception from the trace call comes after the id is given:
    // the name keeps it (see Failures above).
    unsigned int getOrCreateId(const char* name);

    // The stored pointer of an equal name; a new name is copied and stored,
    // without an id.
    const char* getOrCreateRegisteredName(const char* name);

    // Stores a copy of a new name and returns it. A name already stored is
    // reported ("This should not happen!!") and its stored pointer returned;
    // nothing is copied then.
    const char* registerName(const char* name);

    // The stored name of `id`; an unknown id is reported and answered with
    // getInvalidName(). NOTE: that fallback is plain text, not a registered
    // name: compare the pointer with getInvalidName() to tell it apart from a
    // static name that happens to read "GFXIDENTIFIER_INVALID".
    [[nodiscard]] const char* getRegisteredName(unsigned int id) const;

    // The stored name of `id`, or a null pointer when the registry has no
    // such id: the lookup of getRegisteredName() without its report, for
    // callers that probe.
    [[nodiscard]] const char* findRegisteredName(unsigned int id) const noexcept;

    // "GFXIDENTIFIER_INVALID", the same pointer at every call.
    [[nodiscard]] static const char* getInvalidName() noexcept;

private:
    boost::unordered_set<const char*, ihash, iequal_to> m_registeredNames;
    boost::unordered_map<unsigned int, const char*> m_idToName;
    boost::unordered_map<const char*, unsigned int, ihash, iequal_to> m_nameToId;
    std::vector<const char*> m_ownedNames; // array-new copies, in order made
    std::uint32_t m_nextDynamicId;

    // Null until the first getInstance(); then eGfxIdTypeCount slots, each
    // null until its type's registry exists. Never released.
    static CGfxIdentifierRegistry** s_instances;
};

#endif
