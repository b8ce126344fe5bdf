// The functions the library's objects call, defined as the stand-in's headers
// declare them: any library that provides these may take the stand-in's place.
#include "CConsumerPlatform.h"

#include "HmiDiagnostics.h"
#include "ZRK_Trace.h"

#include <cstdarg>
#include <cstdio>

namespace
{

// Created on first use, so a trace sent while other files' static objects are being constructed
// still finds a working list.
std::vector<std::string>& recordedLines()
{
    static std::vector<std::string> s_lines;
    return s_lines;
}

// Formats in two passes, first to measure and then to write. The caller starts and ends `args`,
// and must not read from it after this call.
std::string formatted(const char* format, std::va_list args)
{
    // The first pass uses up its argument list, so it works on a copy and leaves `args` for the
    // second.
    std::va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // Negative means a formatting error and zero an empty text; both give an empty string.
    if (length <= 0)
    {
        return std::string();
    }
    // One character more for the terminator that vsnprintf writes, cut off again below: "%u" with
    // 42 needs 3, then shrinks to 2.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

} // namespace

const std::vector<std::string>& CConsumerPlatform::traceLines()
{
    return recordedLines();
}

// Reports and returns, so the caller carries on after a failed check.
void HmiAssertComment(const char* expression, const char* file, std::uint32_t line,
                      const char* function, bool /*flag*/, const char* format, ...)
{
    std::string message;
    if (format != nullptr)
    {
        std::va_list args;
        va_start(args, format);
        message = formatted(format, args);
        va_end(args);
    }
    std::fprintf(stderr, "consumer platform: check \"%s\" failed in %s (%s:%u) %s\n", expression,
                 function, file, static_cast<unsigned int>(line), message.c_str());
}

void printStrF(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::printf("%s\n", formatted(format, args).c_str());
    va_end(args);
}

void dumpBacktrace(const char* header)
{
    std::fprintf(stderr, "%s\n(this platform keeps no backtraces)\n", header);
}

ZRK_CppScopeEntry::ZRK_CppScopeEntry(const char* scopeName, std::uint8_t initialMask)
{
    name = scopeName;
    levelMask = initialMask;
    next = nullptr;
    openUses = 0;
}

ZRK_CppScopeUse::ZRK_CppScopeUse(tagZRK_ScopeEntry& entry) : m_entry(entry)
{
    ++m_entry.openUses;
}

ZRK_CppScopeUse::~ZRK_CppScopeUse()
{
    --m_entry.openUses;
}

// Records every line, whatever the entry's levelMask. Adding one may invalidate iterators into
// traceLines().
void ZRK_trace(tagZRK_ScopeEntry& entry, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    recordedLines().push_back("[" + std::string(entry.name) + "] " + formatted(format, args));
    va_end(args);
}
