/*
 * Replaces the global operator new and delete so that a test can make a chosen allocation fail and
 * count blocks. The new forms go through allocate and the delete forms through release, which
 * share the live count. failAfter arms a countdown that disarms itself when it fires.
 */
#include "FailingAllocator.h"

#include <cstdlib>
#include <new>

namespace
{
// Plain globals, constant-initialised: allocations happen before main.
long s_countdown = 0; // 0: disarmed
long s_allocations = 0;
long s_live = 0;

void* allocate(std::size_t size)
{
    // After failAfter(3) two allocations succeed, the third takes the countdown from 1 to 0 and
    // throws, and the fourth succeeds.
    if (s_countdown > 0 && --s_countdown == 0)
        throw std::bad_alloc();
    // malloc(0) may return null, which would pass for exhausted memory below.
    void* block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr)
        throw std::bad_alloc();
    ++s_allocations;
    ++s_live;
    return block;
}

void release(void* block) noexcept
{
    // Deleting null is legal and must not lower the live count.
    if (block == nullptr)
        return;
    --s_live;
    std::free(block);
}
} // namespace

namespace failing_allocator
{
void failAfter(long n)
{
    s_countdown = n;
}
void disarm()
{
    s_countdown = 0;
}
bool armed()
{
    return s_countdown > 0;
}
long allocations()
{
    return s_allocations;
}
long liveBlocks()
{
    return s_live;
}
} // namespace failing_allocator

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // An exception leaving this noexcept function would end the program, so failure becomes null.
    try
    {
        return allocate(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void operator delete(void* block) noexcept
{
    release(block);
}
void operator delete[](void* block) noexcept
{
    release(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    release(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    release(block);
}
