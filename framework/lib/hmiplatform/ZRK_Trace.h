// Scoped trace framework of the HMI platform (stand-in).
//
// A traced operation owns one static ZRK_CppScopeEntry, built at load time
// from a scope name and an initial level mask. The mask is a plain field so
// that the trace framework (here: the stand-in's seam) can change it while the
// process runs; code reads it afresh at every trace point. Entries are linked
// into a process-wide list on construction and never unlinked: they are meant
// to be static objects that live as long as their library is loaded.
#ifndef HMIPLATFORM_ZRK_TRACE_H
#define HMIPLATFORM_ZRK_TRACE_H

#include "HmiPlatformExport.h"

#include <cstdint>

struct tagZRK_ScopeEntry
{
    const char* name;
    std::uint8_t levelMask;
    tagZRK_ScopeEntry* next; // process-wide list of entries
    unsigned int openUses;   // scope uses currently open
};

class HMIPLATFORM_API ZRK_CppScopeEntry : public tagZRK_ScopeEntry
{
public:
    ZRK_CppScopeEntry(const char* scopeName, std::uint8_t initialMask);
    ZRK_CppScopeEntry(const ZRK_CppScopeEntry&) = delete;
    ZRK_CppScopeEntry& operator=(const ZRK_CppScopeEntry&) = delete;
};

// Opens a scope for the length of one trace point; closes it on destruction,
// also when an exception passes.
class HMIPLATFORM_API ZRK_CppScopeUse
{
public:
    explicit ZRK_CppScopeUse(tagZRK_ScopeEntry& entry);
    ~ZRK_CppScopeUse();
    ZRK_CppScopeUse(const ZRK_CppScopeUse&) = delete;
    ZRK_CppScopeUse& operator=(const ZRK_CppScopeUse&) = delete;

private:
    tagZRK_ScopeEntry& m_entry;
};

// Records one formatted line under the scope.
HMIPLATFORM_API void ZRK_trace(tagZRK_ScopeEntry& entry, const char* format, ...);

// Level mask bits that the library tests at its trace points.
enum : std::uint8_t
{
    ZRK_LEVEL_TRACE = 0x04,  // record with ZRK_trace
    ZRK_LEVEL_CONSOLE = 0x40 // print with printStrF
};

#endif
