// Runs an operation with its first, second, ... allocation failing until it
// completes, and checks the state after every failure. An operation may keep
// capacity it grew before a later allocation failed (a reserved list, say),
// so the leak test proper is the one after the object's destruction. Receivers of reports
// and traces must not allocate during a sweep: they would take part in the
// countdown. QuietPlatform installs counting ones.
#ifndef RAVELIN_TESTS_FAULTS_FAULTSWEEP_H
#define RAVELIN_TESTS_FAULTS_FAULTSWEEP_H

#include "FailingAllocator.h"
#include "HmiPlatformSeam.h"

#include <gtest/gtest.h>

// Counts reports and trace lines without allocating: captureless lambdas that
// std::function keeps in place.
class QuietPlatform
{
public:
    QuietPlatform()
    {
        s_reports = 0;
        s_traces = 0;
        hmiplatform::setAssertReceiver([](const hmiplatform::AssertReport&) { ++s_reports; });
        hmiplatform::setTraceReceiver([](const char*, const std::string&) { ++s_traces; });
        hmiplatform::setBacktraceReceiver([](const std::string&) {});
        hmiplatform::setConsoleReceiver([](const std::string&) {});
    }
    ~QuietPlatform()
    {
        failing_allocator::disarm();
        hmiplatform::setAssertReceiver(nullptr);
        hmiplatform::setTraceReceiver(nullptr);
        hmiplatform::setBacktraceReceiver(nullptr);
        hmiplatform::setConsoleReceiver(nullptr);
    }
    QuietPlatform(const QuietPlatform&) = delete;
    QuietPlatform& operator=(const QuietPlatform&) = delete;

    static long reports() { return s_reports; }
    static long traces() { return s_traces; }

private:
    static inline long s_reports = 0;
    static inline long s_traces = 0;
};

// `check(n)` runs after the n-th allocation failed; `done()` after the run
// that needed no failure. Returns the allocations the operation needs.
template <typename Operation, typename Check, typename Done>
long sweepAllocationFailures(Operation operation, Check check, Done done)
{
    long failures = 0;
    const long needed =
        failing_allocator::forEachFailingAllocation(operation, [&](long n, bool failed) {
            if (failed)
            {
                ++failures;
                check(n);
            }
            else
            {
                done();
            }
        });
    EXPECT_EQ(failures, needed) << "every allocation of the operation must have failed once";
    return needed;
}

#endif
