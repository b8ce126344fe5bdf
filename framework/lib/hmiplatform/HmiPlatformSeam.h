// Test and tool seam of the platform stand-in.
//
// By default the stand-in writes reports, backtraces and trace records to
// stderr and console lines to stdout. A program may install its own receiver
// for each of them instead (an empty function restores the default), and may
// find a trace scope entry by name to read or change its level mask.
// Receivers are process-wide and not synchronised, like the rest of the
// library: install them from the thread that uses the library.
#ifndef HMIPLATFORM_HMIPLATFORMSEAM_H
#define HMIPLATFORM_HMIPLATFORMSEAM_H

#include "HmiPlatformExport.h"
#include "ZRK_Trace.h"

#include <cstdint>
#include <functional>
#include <string>

namespace hmiplatform
{

struct AssertReport
{
    std::string expression;
    std::string file;
    std::uint32_t line = 0;
    std::string function;
    bool flag = false;
    bool hasMessage = false; // false: the caller passed a null format
    std::string format;      // the format as passed, when hasMessage
    std::string message;     // the format expanded with its arguments
    // The argument after the message's own arguments, read as an int. The
    // reporting convention passes 0 there; only read when hasMessage. Every
    // conversion and length modifier of C's printf is stepped over with the
    // type it reads (%jd, %zu, %Lf ...); a message with a conversion C does
    // not define (a positional one too) leaves -1 here.
    int trailingArgument = -1;
};

using AssertReceiver = std::function<void(const AssertReport&)>;
using LineReceiver = std::function<void(const std::string& line)>;
using TraceReceiver = std::function<void(const char* scopeName, const std::string& line)>;

HMIPLATFORM_API void setAssertReceiver(AssertReceiver receiver);
HMIPLATFORM_API void setConsoleReceiver(LineReceiver receiver);
HMIPLATFORM_API void setBacktraceReceiver(LineReceiver receiver); // gets the header
HMIPLATFORM_API void setTraceReceiver(TraceReceiver receiver);

// The scope entry of that name, or null if no loaded library defines one.
HMIPLATFORM_API tagZRK_ScopeEntry* findScopeEntry(const char* name);

} // namespace hmiplatform

#endif
