// Runs every family. The platform stand-in would print each registry's
// construction trace line on stderr; the benchmark discards the lines (their
// formatting still runs) so that the output stays the benchmark's own.
#include "HmiPlatformSeam.h"

#include <benchmark/benchmark.h>

#include <string>

int main(int argc, char** argv)
{
    hmiplatform::setTraceReceiver([](const char*, const std::string&) {});
    hmiplatform::setConsoleReceiver([](const std::string&) {});
    hmiplatform::setAssertReceiver([](const hmiplatform::AssertReport&) {});

#if defined(__clang__)
    benchmark::AddCustomContext("compiler", "clang " __clang_version__);
#elif defined(__GNUC__)
    benchmark::AddCustomContext("compiler", "g++ " __VERSION__);
#endif
#if defined(RAVELIN_BENCH_FLAGS)
    benchmark::AddCustomContext("flags", RAVELIN_BENCH_FLAGS);
#endif

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
