// Stand-in implementation of the HMI platform's diagnostics and trace services.
#include "HmiDiagnostics.h"
#include "HmiPlatformSeam.h"
#include "ZRK_Trace.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <execinfo.h>
#include <unistd.h>
#include <unwind.h>
#elif defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace
{

// Constant-initialised, so entries built by other libraries' static
// initialisers can link themselves in whatever the load order.
tagZRK_ScopeEntry* s_firstEntry = nullptr;

// A function-local static is built on the first call, so a receiver can be installed or looked up
// even while other static objects are still being initialised. The three accessors below work the
// same way.
hmiplatform::AssertReceiver& assertReceiver()
{
    static hmiplatform::AssertReceiver receiver;
    return receiver;
}
hmiplatform::LineReceiver& consoleReceiver()
{
    static hmiplatform::LineReceiver receiver;
    return receiver;
}
hmiplatform::LineReceiver& backtraceReceiver()
{
    static hmiplatform::LineReceiver receiver;
    return receiver;
}
hmiplatform::TraceReceiver& traceReceiver()
{
    static hmiplatform::TraceReceiver receiver;
    return receiver;
}

// Expands a printf-style message in two passes, one to measure and one to write. The second pass
// uses up `args`, so a caller that needs the arguments again must end the list and start it
// afresh. `format` must not be null.
std::string formatV(const char* format, va_list args)
{
    // Measuring consumes a list too, so it runs on a copy and leaves `args` at the first argument
    // for the writing pass.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Zero is an empty text and a negative value a formatting error. Both give an empty string,
    // and the negative one never reaches the cast to size_t, where it would become huge.
    if (length <= 0)
        return std::string();
    // The extra char holds the terminator that vsnprintf writes: "id %d" with 42 measures 5, takes
    // a buffer of 6 and returns a string of 5.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// The length modifier of one conversion.
enum class ELength
{
    eNone,
    eChar,      // hh
    eShort,     // h
    eLong,      // l
    eLongLong,  // ll
    eIntMax,    // j
    eSize,      // z
    ePtrDiff,   // t
    eLongDouble // L
};

// Steps over the arguments that `format` consumes and returns the next one as
// an int. Each conversion reads its argument with the type its length
// modifier gives it (%jd an intmax_t, %zu a size_t, %Lf a long double; hh and
// h read an int, as the promotion passes them), so the arguments after it are
// found on every ABI. NOTE: a conversion the C library does not define (a
// positional %1$d among them) says nothing of its argument's type: the scan
// stops there and answers -1, reading nothing more, instead of guessing.
int argumentAfterMessage(const char* format, va_list args)
{
    for (const char* p = format; *p != '\0'; ++p)
    {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p != '\0' && std::strchr("-+ #0123456789.*", *p) != nullptr)
        {
            if (*p == '*')
                (void)va_arg(args, int);
            ++p;
        }
        ELength length = ELength::eNone;
        switch (*p)
        {
        case 'h':
            length = p[1] == 'h' ? ELength::eChar : ELength::eShort;
            p += p[1] == 'h' ? 2 : 1;
            break;
        case 'l':
            length = p[1] == 'l' ? ELength::eLongLong : ELength::eLong;
            p += p[1] == 'l' ? 2 : 1;
            break;
        case 'j':
            length = ELength::eIntMax;
            ++p;
            break;
        case 'z':
            length = ELength::eSize;
            ++p;
            break;
        case 't':
            length = ELength::ePtrDiff;
            ++p;
            break;
        case 'L':
            length = ELength::eLongDouble;
            ++p;
            break;
        default:
            break;
        }
        switch (*p)
        {
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            switch (length)
            {
            case ELength::eLong:
                (void)va_arg(args, long);
                break;
            case ELength::eLongLong:
                (void)va_arg(args, long long);
                break;
            case ELength::eIntMax:
                (void)va_arg(args, std::intmax_t);
                break;
            case ELength::eSize:
                (void)va_arg(args, std::size_t);
                break;
            case ELength::ePtrDiff:
                (void)va_arg(args, std::ptrdiff_t);
                break;
            default:
                (void)va_arg(args, int);
                break;
            }
            break;
        case 'c':
            // A wint_t narrower than int (Windows: 16 bits) arrives promoted.
            if (length == ELength::eLong)
                (void)va_arg(args, decltype(+std::wint_t()));
            else
                (void)va_arg(args, int);
            break;
        case 's':
        case 'p':
        case 'n':
            (void)va_arg(args, void*);
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (length == ELength::eLongDouble)
                (void)va_arg(args, long double);
            else
                (void)va_arg(args, double);
            break;
        case '\0':
            return va_arg(args, int);
        default:
            return -1;
        }
    }
    return va_arg(args, int);
}

} // namespace

void HmiAssertComment(const char* expression, const char* file, std::uint32_t line,
                      const char* function, bool flag, const char* format, ...)
{
    // The report owns copies of all its texts, so a receiver may keep a copy of it after the call.
    // Null pointers become empty strings.
    hmiplatform::AssertReport report;
    report.expression = expression != nullptr ? expression : "";
    report.file = file != nullptr ? file : "";
    report.line = line;
    report.function = function != nullptr ? function : "";
    report.flag = flag;
    report.hasMessage = format != nullptr;
    if (format != nullptr)
    {
        report.format = format;
        va_list args;
        va_start(args, format);
        report.message = formatV(format, args);
        va_end(args);
        // formatV has used up the list, so the second scan starts again from the first argument.
        va_start(args, format);
        report.trailingArgument = argumentAfterMessage(format, args);
        va_end(args);
    }

    if (assertReceiver())
    {
        assertReceiver()(report);
        return;
    }
    std::fprintf(stderr, "ASSERTION FAILED: %s at %s:%u in %s%s%s\n", report.expression.c_str(),
                 report.file.c_str(), static_cast<unsigned int>(report.line),
                 report.function.c_str(), report.hasMessage ? ": " : "", report.message.c_str());
}

void printStrF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatV(format, args);
    va_end(args);
    if (consoleReceiver())
    {
        consoleReceiver()(text);
        return;
    }
    std::fprintf(stdout, "%s\n", text.c_str());
    std::fflush(stdout);
}

#if defined(__GLIBC__)
namespace
{

// The frames are collected through the unwinder the program links, the one
// its exceptions use. glibc's backtrace() brings libgcc's own; on 32-bit ARM
// a program linked with LLVM's libunwind (clang and libc++) then crashes
// in it.
struct SFrames
{
    void** frames;
    int capacity;
    int count;
};

_Unwind_Reason_Code addFrame(struct _Unwind_Context* context, void* data)
{
    SFrames& frames = *static_cast<SFrames*>(data);
    if (frames.count == frames.capacity)
        return _URC_END_OF_STACK;
    frames.frames[frames.count++] = reinterpret_cast<void*>(_Unwind_GetIP(context));
    return _URC_NO_REASON;
}

int collectFrames(void** frames, int capacity)
{
    SFrames collected{frames, capacity, 0};
    _Unwind_Backtrace(addFrame, &collected);
    return collected.count;
}

} // namespace
#endif

void dumpBacktrace(const char* header)
{
    if (backtraceReceiver())
    {
        backtraceReceiver()(header != nullptr ? header : "");
        return;
    }
    std::fprintf(stderr, "%s\n", header != nullptr ? header : "");
#if defined(__GLIBC__)
    void* frames[64];
    const int count = collectFrames(frames, 64);
    std::fflush(stderr);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
#elif defined(_WIN32)
    // As glibc writes its frames: the module, the offset into it (for
    // addr2line, after the image base) and the address.
    void* frames[64];
    const unsigned short count = CaptureStackBackTrace(0, 64, frames, nullptr);
    for (unsigned short i = 0; i < count && frames[i] != nullptr; ++i) // no frame past a null one
    {
        HMODULE module = nullptr;
        char path[MAX_PATH] = "?";
        if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                   GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               static_cast<const char*>(frames[i]), &module))
            GetModuleFileNameA(module, path, sizeof path);
        const char* name = path;
        for (const char* c = path; *c != '\0'; ++c)
        {
            if (*c == '\\' || *c == '/')
                name = c + 1;
        }
        std::fprintf(stderr, "%s(+0x%llx)[%p]\n", name,
                     static_cast<unsigned long long>(static_cast<const char*>(frames[i]) -
                                                     reinterpret_cast<const char*>(module)),
                     frames[i]);
    }
#else
    std::fprintf(stderr, "  (no call stack on this platform)\n");
#endif
}

// Links the entry in at the head: `next` takes the old head before the body moves the head here.
// The name is kept as a pointer, so its text must live as long as the entry.
ZRK_CppScopeEntry::ZRK_CppScopeEntry(const char* scopeName, std::uint8_t initialMask)
    : tagZRK_ScopeEntry{scopeName, initialMask, s_firstEntry, 0}
{
    s_firstEntry = this;
}

ZRK_CppScopeUse::ZRK_CppScopeUse(tagZRK_ScopeEntry& entry) : m_entry(entry)
{
    // A count rather than a flag, so that overlapping uses of one entry stay open until the last
    // one is destroyed.
    ++m_entry.openUses;
}

ZRK_CppScopeUse::~ZRK_CppScopeUse()
{
    --m_entry.openUses;
}

// The level mask is not tested here; whether to record is decided before the call.
void ZRK_trace(tagZRK_ScopeEntry& entry, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatV(format, args);
    va_end(args);
    if (traceReceiver())
    {
        traceReceiver()(entry.name, text);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", entry.name, text.c_str());
}

namespace hmiplatform
{

void setAssertReceiver(AssertReceiver receiver)
{
    assertReceiver() = std::move(receiver);
}
void setConsoleReceiver(LineReceiver receiver)
{
    consoleReceiver() = std::move(receiver);
}
void setBacktraceReceiver(LineReceiver receiver)
{
    backtraceReceiver() = std::move(receiver);
}
void setTraceReceiver(TraceReceiver receiver)
{
    traceReceiver() = std::move(receiver);
}

// Walks from the newest entry to the oldest, so of two entries with the same name the one built
// last is found. `name` must not be null.
tagZRK_ScopeEntry* findScopeEntry(const char* name)
{
    for (tagZRK_ScopeEntry* entry = s_firstEntry; entry != nullptr; entry = entry->next)
    {
        if (std::strcmp(entry->name, name) == 0)
            return entry;
    }
    return nullptr;
}

} // namespace hmiplatform
