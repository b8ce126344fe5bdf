// A replacement of the global operator new that can be told to fail.
//
// Link ravelin_failing_allocator into a test binary and every allocation of
// the process goes through it. failAfter(n) makes the n-th allocation from
// now on (1 = the next one) throw std::bad_alloc, once; liveBlocks() counts
// blocks allocated and not yet freed, to prove that nothing leaked.
#ifndef RAVELIN_TESTS_FAILINGALLOCATOR_H
#define RAVELIN_TESTS_FAILINGALLOCATOR_H

#include <new>

namespace failing_allocator
{

void failAfter(long n);
void disarm();
bool armed();
long allocations(); // successful allocations since the process started
long liveBlocks();  // allocated minus freed

// Runs `operation` with the n-th allocation failing, for n = 1, 2, ... until
// it completes without a failure; calls `check(n, failed)` after each run.
// Returns the number of allocations the operation needs.
template <typename Operation, typename Check>
long forEachFailingAllocation(Operation operation, Check check)
{
    for (long n = 1;; ++n)
    {
        bool failed = false;
        failAfter(n);
        try
        {
            operation();
        }
        catch (const std::bad_alloc&)
        {
            failed = true;
        }
        const bool stillArmed = armed();
        disarm();
        check(n, failed);
        if (!failed && stillArmed)
            return n - 1;
    }
}

} // namespace failing_allocator

#endif
