// Diagnostics services of the HMI platform: assertion reports, console lines
// and backtraces. This is the stand-in used off target; on the unit the
// platform's own library provides the same three functions at link time.
//
// All three return to the caller: a failed check is reported, never fatal.
#ifndef HMIPLATFORM_HMIDIAGNOSTICS_H
#define HMIPLATFORM_HMIDIAGNOSTICS_H

#include "HmiPlatformExport.h"

#include <cstdint>

// Reports one failed check. `format` is a printf-style message followed by its
// arguments and then one extra zero argument; a check without a message passes
// a null `format` and no further arguments.
HMIPLATFORM_API void HmiAssertComment(const char* expression, const char* file, std::uint32_t line,
                                      const char* function, bool flag, const char* format, ...);

// Prints one formatted line on the console.
HMIPLATFORM_API void printStrF(const char* format, ...);

// Writes the caller's call stack under `header`.
HMIPLATFORM_API void dumpBacktrace(const char* header);

#endif
