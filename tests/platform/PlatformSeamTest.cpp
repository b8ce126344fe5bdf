// What the library hands to the platform's diagnostics and what the stand-in
// makes of it: the fields of a report, the zero after a message's arguments,
// the null message, and where a trace line goes for each level mask.
#include "ravelin/CGfxIdentifierRegistry.h"

#include "HmiDiagnostics.h"
#include "HmiPlatformSeam.h"
#include "ReportRecorder.h"
#include "ZRK_Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Each test triggers an assertion, a registry call or a trace, then compares what reached the
// receivers, usually through a ReportRecorder that collects reports, trace lines and console lines
// in order. Tests of the default path install no recorder and capture stderr instead. The
// receivers and the scope entries with their level masks are shared by the whole process, so a
// test changes them through objects that restore them at the end of a block, or resets them by
// hand. A recorder or mask has to be in place before the call it observes, because constructing a
// registry already writes a trace line.
const char* const kConstructionScope = "Ravelin_CGfxIdentifierRegistry_CGfxIdentifierRegistry";
const char* const kDynamicIdScope = "Ravelin_CGfxIdentifierRegistry_getOrCreateId";

// A type of its own lets EXPECT_THROW tell the receiver's exception from any other runtime_error
// the library might raise.
struct TraceFailure : std::runtime_error
{
    TraceFailure() : std::runtime_error("trace failed") {}
};

} // namespace

TEST(PlatformReports, CarryEveryFieldAndTheZeroAfterTheArguments)
{
    ReportRecorder recorder;
    // The format consumes -3 and "five", so the final 0 is the extra argument that
    // trailingArgument has to pick up.
    HmiAssertComment("m_frozen > 0", "Observable.cpp", 42, "unfreeze", false, "count %d of %s", -3,
                     "five", 0);
    HmiAssertComment("result.second", "Registry.cpp", 7, "registerName", false, "no arguments", 0);
    // With a null message there is no format to walk, so neither arguments nor a closing zero are
    // passed, and the report keeps an empty message with hasMessage false.
    HmiAssertComment("ok()", "Set.cpp", 9, "insert", false, nullptr);
    ASSERT_EQ(recorder.reports.size(), 3u);

    const hmiplatform::AssertReport& withArguments = recorder.reports[0];
    EXPECT_EQ(withArguments.expression, "m_frozen > 0");
    EXPECT_EQ(withArguments.file, "Observable.cpp");
    EXPECT_EQ(withArguments.line, 42u);
    EXPECT_EQ(withArguments.function, "unfreeze");
    EXPECT_FALSE(withArguments.flag);
    EXPECT_TRUE(withArguments.hasMessage);
    EXPECT_EQ(withArguments.format, "count %d of %s");
    EXPECT_EQ(withArguments.message, "count -3 of five");
    EXPECT_EQ(withArguments.trailingArgument, 0);

    const hmiplatform::AssertReport& withoutArguments = recorder.reports[1];
    EXPECT_EQ(withoutArguments.message, "no arguments");
    EXPECT_EQ(withoutArguments.trailingArgument, 0);

    const hmiplatform::AssertReport& withoutMessage = recorder.reports[2];
    EXPECT_EQ(withoutMessage.expression, "ok()");
    EXPECT_EQ(withoutMessage.function, "insert");
    EXPECT_FALSE(withoutMessage.hasMessage);
    EXPECT_EQ(withoutMessage.message, "");
}

// The zero after a message's own arguments is found whatever their types:
// each length modifier steps over an argument of its own size. The values
// fill every byte they have, so that a step of the wrong size lands on a
// non-zero one (%Lf read as a double on x86-64, %jd read as a long on 32-bit
// ARM).
TEST(PlatformReports, TrailingZeroFollowsArgumentsOfEveryLength)
{
    ReportRecorder recorder;
    HmiAssertComment("e", "f.cpp", 1, "op", false, "%hhd %hu %d %x", -1, 65535, -7, 0xABCDu, 0);
    // The expected decimals come from these hex values: -0x12345678 is -305419896 and 0x7654321 is
    // 124076833. The long long values need more than 32 bits, so reading only half of one would
    // leave the other half to be taken for the zero.
    HmiAssertComment("e", "f.cpp", 2, "op", false, "%ld %lu %lld %llx", -0x12345678L, 0x7654321UL,
                     -0x123456789ALL, 0xFEDCBA9876543210ULL, 0);
    HmiAssertComment("e", "f.cpp", 3, "op", false, "%jd %ju %zu %td",
                     static_cast<std::intmax_t>(-0x123456789AB),
                     static_cast<std::uintmax_t>(0x98765432101), static_cast<std::size_t>(77),
                     static_cast<std::ptrdiff_t>(-5), 0);
    HmiAssertComment("e", "f.cpp", 4, "op", false, "%Lf %Lg %f %.2e", 1.1L, -2.5L, 0.25, 1.5e10, 0);
    HmiAssertComment("e", "f.cpp", 5, "op", false, "%c%lc %s %p %%", 'x', static_cast<wint_t>('y'),
                     "text", static_cast<void*>(nullptr), 0);
    // Each * takes an int argument of its own before the value. Width 5 prints 42 as three spaces
    // and "42"; width 8 with precision 2, left-justified, prints 3.14 and four spaces. Missing one
    // * would shift the search for the zero by one argument.
    HmiAssertComment("e", "f.cpp", 6, "op", false, "[%*d|%-*.*f]", 5, 42, 8, 2, 3.14159, 0);
    // A conversion C does not define: nothing after it can be located.
    HmiAssertComment("e", "f.cpp", 7, "op", false, "%1$d", 3, 0);

    // %p is the C library's own: "(nil)" in glibc, zeros in MinGW's.
    char nullPointer[32];
    // The expected text is made with the same C library the report is formatted with, so the
    // comparison holds on each platform.
    std::snprintf(nullPointer, sizeof nullPointer, "%p", static_cast<void*>(nullptr));
    const std::string messages[] = {
        "-1 65535 -7 abcd",
        "-305419896 124076833 -78187493530 fedcba9876543210",
        "-1250999896491 10477124133121 77 -5",
        "1.100000 -2.5 0.250000 1.50e+10",
        "xy text " + std::string(nullPointer) + " %",
        "[   42|3.14    ]",
    };
    ASSERT_EQ(recorder.reports.size(), 7u);
    // The bound is 6, not 7: the last report has a format whose result is not defined, so only its
    // trailingArgument is checked, after the loop.
    for (std::size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(recorder.reports[i].message, messages[i]) << recorder.reports[i].format;
        EXPECT_EQ(recorder.reports[i].trailingArgument, 0) << recorder.reports[i].format;
    }
    // -1 says that the closing argument could not be located, which keeps it apart from a zero
    // that was found.
    EXPECT_EQ(recorder.reports[6].trailingArgument, -1);
}

// The build maps the source directory away: a report names its file relative
// to the repository, whichever directory the library was built in.
TEST(PlatformReports, LibraryReportsNameTheirSourceAndEndWithZero)
{
    ReportRecorder recorder;
    // Two calls each cause one report: registering a name the static table already holds, and
    // asking for the name of the invalid id. The second still returns the invalid name, so a
    // report does not stop the caller.
    CGfxIdentifierRegistry registry("eGfxIdWidget");
    registry.registerName("Button"); // static: stored already
    EXPECT_EQ(registry.getRegisteredName(CGfxIdentifierRegistry::INVALID_GFXID),
              CGfxIdentifierRegistry::getInvalidName());
    ASSERT_EQ(recorder.reports.size(), 2u);
    for (const hmiplatform::AssertReport& report : recorder.reports)
    {
        EXPECT_EQ(report.file, "framework/lib/ravelin/CGfxIdentifierRegistry.cpp");
        EXPECT_GT(report.line, 0u);
        EXPECT_FALSE(report.flag);
        EXPECT_TRUE(report.hasMessage);
        EXPECT_EQ(report.trailingArgument, 0);
    }
    EXPECT_EQ(recorder.reports[0].message, "This should not happen!!");
    // The invalid id appears as -1 in the text although ids are unsigned.
    EXPECT_EQ(recorder.reports[1].message, "id -1 not found in registry");
}

// No ReportRecorder is created here, so the reports take the default path. That the second call
// and the comparison are reached shows that a failed assertion neither aborts nor throws.
TEST(PlatformReports, WithoutAReceiverGoToStderrAndReturn)
{
    testing::internal::CaptureStderr();
    HmiAssertComment("x > 0", "f.cpp", 3, "op", false, "value %d", 7, 0);
    HmiAssertComment("y", "g.cpp", 4, "other", false, nullptr);
    // The colon and the text after the function name appear only when there is a message; the
    // second line ends at "other".
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ASSERTION FAILED: x > 0 at f.cpp:3 in op: value 7\n"
              "ASSERTION FAILED: y at g.cpp:4 in other\n");
}

TEST(PlatformReports, BacktraceWithoutAReceiverGoesToStderrUnderItsHeader)
{
    testing::internal::CaptureStderr();
    dumpBacktrace("LOOP: header");
    const std::string text = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(text.rfind("LOOP: header\n", 0), 0u) << text;
#if defined(__GLIBC__) || defined(_WIN32)
    // The stand-in's frame, this test's, and gtest's below them.
    EXPECT_GE(std::count(text.begin(), text.end(), '\n'), 4) << text;
    // A platform with call stacks must not fall back to the placeholder line that the other branch
    // expects.
    EXPECT_EQ(text.find("no call stack"), std::string::npos) << text;
#else
    EXPECT_EQ(text, "LOOP: header\n  (no call stack on this platform)\n");
#endif
}

// Lookup takes the whole name: the common prefix of both scopes and the empty string find nothing.
TEST(PlatformTraceScopes, RegistryScopesAreFoundByNameWithTheirInitialMasks)
{
    tagZRK_ScopeEntry* construction = hmiplatform::findScopeEntry(kConstructionScope);
    tagZRK_ScopeEntry* dynamicIds = hmiplatform::findScopeEntry(kDynamicIdScope);
    ASSERT_NE(construction, nullptr);
    ASSERT_NE(dynamicIds, nullptr);
    EXPECT_NE(construction, dynamicIds);
    EXPECT_STREQ(construction->name, kConstructionScope);
    // 0x3C holds the bit 0x04 but not 0x40, so construction lines go to the trace and not to the
    // console. The mask 0x00 below keeps dynamic ids silent until a test overrides it.
    EXPECT_EQ(construction->levelMask, 0x3C);
    EXPECT_EQ(dynamicIds->levelMask, 0x00);
    EXPECT_EQ(construction->openUses, 0u);
    EXPECT_EQ(hmiplatform::findScopeEntry("Ravelin_CGfxIdentifierRegistry"), nullptr);
    EXPECT_EQ(hmiplatform::findScopeEntry(""), nullptr);
}

// The bit 0x04 sends a line to the trace and 0x40 sends it to the console, independently of each
// other. 0xBB has the other six bits set and neither of these, so it must send nothing.
TEST(PlatformTraceScopes, MaskDecidesBetweenConsoleAndTrace)
{
    struct Case
    {
        std::uint8_t mask;
        bool console;
        bool trace;
    };
    // clang-format off
    const Case cases[] = {
        {0x00, false, false}, {0x04, false, true}, {0x40, true, false}, {0x44, true, true},
        {0x3C, false, true},  {0xBB, false, false}, {0xFF, true, true},
    };
    // clang-format on
    const std::string built = "GfxId registry: eGfxIdSlot 10 - 10";
    // A new registry hands out its first dynamic id as 10000000, so the expected line is the same
    // in each round.
    const std::string dynamic = "dynamic id: Signal bar 10000000";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mask));
        ReportRecorder recorder;
        {
            // Both overrides stand before the registry, whose constructor writes the first line,
            // and end with this block, which puts the initial masks back.
            ScopeMaskOverride constructionMask(kConstructionScope, c.mask);
            ScopeMaskOverride dynamicMask(kDynamicIdScope, c.mask);
            ASSERT_TRUE(constructionMask.found());
            ASSERT_TRUE(dynamicMask.found());
            CGfxIdentifierRegistry registry("eGfxIdSlot");
            registry.getOrCreateId("Signal bar");
        }
        // The masks are read at each trace point: restored, they send the
        // next construction line to the trace only.
        CGfxIdentifierRegistry restored("eGfxIdSlot");

        std::vector<std::string> traces;
        std::vector<std::string> consoleLines;
        // The order is that of the calls: the constructor's line first, then the line of the new
        // id.
        for (const std::string& line : {built, dynamic})
        {
            if (c.trace)
                traces.push_back(line);
            if (c.console)
                consoleLines.push_back(line);
        }
        // The registry built after the block adds one construction line whatever the case's mask.
        // With mask 0x04 the trace is built, dynamic, built; with 0x00 it is this single line.
        traces.push_back(built);
        std::vector<std::string> tracedLines;
        for (const TraceRecord& record : recorder.traces)
            tracedLines.push_back(record.line);
        EXPECT_EQ(tracedLines, traces);
        EXPECT_EQ(recorder.consoleLines, consoleLines);
        // Without the trace bit the recorder holds one trace only, so index 1 exists just in these
        // cases.
        if (c.trace)
        {
            EXPECT_EQ(recorder.traces[0].scope, kConstructionScope);
            EXPECT_EQ(recorder.traces[1].scope, kDynamicIdScope);
        }
    }
}

// One trace point serves both outputs with identical text; the sizes are asserted first because
// the lines below index into the vectors.
TEST(PlatformTraceScopes, MaskHoldingBothBitsSendsTheConstructionLineTwice)
{
    ReportRecorder recorder;
    ScopeMaskOverride mask(kConstructionScope, 0x44);
    CGfxIdentifierRegistry registry("eGfxIdWidget");
    ASSERT_EQ(recorder.consoleLines.size(), 1u);
    ASSERT_EQ(recorder.traces.size(), 1u);
    EXPECT_EQ(recorder.consoleLines[0], "GfxId registry: eGfxIdWidget 6 - 16");
    EXPECT_EQ(recorder.traces[0].line, recorder.consoleLines[0]);
    EXPECT_EQ(recorder.traces[0].scope, kConstructionScope);
}

// A receiver that throws unwinds through the library's scope use. openUses must be back at 0
// afterwards, both when the constructor is left by the exception and when getOrCreateId is.
TEST(PlatformTraceScopes, ScopeUseClosesWhenTheTraceThrows)
{
    tagZRK_ScopeEntry* construction = hmiplatform::findScopeEntry(kConstructionScope);
    tagZRK_ScopeEntry* dynamicIds = hmiplatform::findScopeEntry(kDynamicIdScope);
    ASSERT_NE(construction, nullptr);
    ASSERT_NE(dynamicIds, nullptr);
    // The initial mask of this scope is 0x00; without the override getOrCreateId would trace
    // nothing and the receiver would never throw.
    ScopeMaskOverride traceDynamicIds(kDynamicIdScope, ZRK_LEVEL_TRACE);

    hmiplatform::setTraceReceiver([](const char*, const std::string&) { throw TraceFailure(); });
    EXPECT_THROW(CGfxIdentifierRegistry("eGfxIdWidget"), TraceFailure);
    EXPECT_EQ(construction->openUses, 0u);

    // A silent receiver lets the constructor's own trace line pass, so that a complete registry
    // exists for the second failure.
    hmiplatform::setTraceReceiver([](const char*, const std::string&) {});
    CGfxIdentifierRegistry registry("eGfxIdWidget");
    hmiplatform::setTraceReceiver([](const char*, const std::string&) { throw TraceFailure(); });
    EXPECT_THROW(registry.getOrCreateId("Toolbar"), TraceFailure);
    EXPECT_EQ(dynamicIds->openUses, 0u);
    // Takes the throwing receiver out again, so that it does not stay behind for later traces.
    hmiplatform::setTraceReceiver(nullptr);

    // The id was handed out before the trace failed: it stays the name's,
    // and the next name gets the next one.
    ReportRecorder recorder;
    EXPECT_EQ(registry.getIdForName("Toolbar"), 10000000u);
    EXPECT_STREQ(registry.getRegisteredName(10000000u), "Toolbar");
    EXPECT_EQ(registry.getOrCreateId("Status bar"), 10000001u);
    EXPECT_TRUE(recorder.reports.empty());
}

// A scope entry made outside the library is found by name and obeys its mask like the library's
// own.
TEST(PlatformTraceScopes, EntriesOfTheCallerAreListedAndTraceUnderTheirName)
{
    // Constructing the entry is enough to list it. The list answers with a pointer to this very
    // object, so it is static and outlives the test body.
    static ZRK_CppScopeEntry entry("PlatformSeamTest_own", 0x04);
    EXPECT_EQ(hmiplatform::findScopeEntry("PlatformSeamTest_own"), &entry);
    ReportRecorder recorder;
    {
        // openUses counts the live use objects: 1 inside the block, 0 once the destructor has run.
        ZRK_CppScopeUse use(entry);
        EXPECT_EQ(entry.openUses, 1u);
        ZRK_trace(entry, "value %d", 12);
    }
    EXPECT_EQ(entry.openUses, 0u);
    ASSERT_EQ(recorder.traces.size(), 1u);
    EXPECT_EQ(recorder.traces[0].scope, "PlatformSeamTest_own");
    EXPECT_EQ(recorder.traces[0].line, "value 12");
    // printStrF takes no scope, so no mask decides here and the line goes straight to the console
    // receiver.
    printStrF("line %s", "one");
    ASSERT_EQ(recorder.consoleLines.size(), 1u);
    EXPECT_EQ(recorder.consoleLines[0], "line one");
}
