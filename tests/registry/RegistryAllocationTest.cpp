// The registry when an allocation fails, at every allocation of an
// operation in turn: the exception reaches the caller, nothing leaks, the
// registry stays as it was and the next call works.
#include "ravelin/CGfxIdentifierRegistry.h"

#include "FailingAllocator.h"
#include "HmiPlatformSeam.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace
{

constexpr unsigned int kFirstDynamicId = 10000000u;
constexpr unsigned int kInvalid = CGfxIdentifierRegistry::INVALID_GFXID;

// Plain counters: a receiver that allocated would itself take part in the
// countdown.
long s_constructionLines = 0;
long s_reports = 0;

class RegistryAllocation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_constructionLines = 0;
        s_reports = 0;
        // Captureless lambdas: std::function keeps them without allocating.
        hmiplatform::setTraceReceiver([](const char* scope, const std::string&) {
            if (std::strcmp(scope, "Ravelin_CGfxIdentifierRegistry_CGfxIdentifierRegistry") == 0)
                ++s_constructionLines;
        });
        hmiplatform::setAssertReceiver([](const hmiplatform::AssertReport&) { ++s_reports; });
    }
    void TearDown() override
    {
        failing_allocator::disarm();
        hmiplatform::setTraceReceiver(nullptr);
        hmiplatform::setAssertReceiver(nullptr);
    }
};

} // namespace

// First in the binary so that, run on its own or first, the instance array
// does not exist yet and its own allocation fails too.
TEST_F(RegistryAllocation, FailedGetInstanceKeepsNothingAndALaterCallSucceeds)
{
    // The instance array, once made, is kept for good even when the first
    // registry's construction then fails: at most that one block stays.
    const long before = failing_allocator::liveBlocks();
    long arrayBlocks = 0;
    CGfxIdentifierRegistry* built = nullptr;
    long failures = 0;
    const long needed = failing_allocator::forEachFailingAllocation(
        [&] { built = &CGfxIdentifierRegistry::getInstance(eGfxIdWidget); },
        [&](long n, bool failed) {
            if (!failed)
                return;
            ++failures;
            // Read first: a failure message allocates too. (No SCOPED_TRACE
            // in this binary: its first use keeps blocks for good.)
            const long kept = failing_allocator::liveBlocks() - before;
            if (n == 1)
            {
                EXPECT_EQ(kept, 0); // the first allocation, array or not, keeps nothing
            }
            EXPECT_GE(kept, arrayBlocks) << "failing allocation " << n;
            EXPECT_LE(kept, 1) << "leak after failing allocation " << n;
            arrayBlocks = kept;
            EXPECT_EQ(built, nullptr);
        });
    EXPECT_GT(needed, 1);
    EXPECT_EQ(failures, needed);
    ASSERT_NE(built, nullptr);
    // Built once, by the call that succeeded: no failed attempt was kept.
    EXPECT_EQ(s_constructionLines, 1);
    EXPECT_EQ(built->getIdForName("Button"), 13u);

    // The array exists now: a failing construction of another type keeps
    // nothing at all, and its slot stays empty for the next call.
    const long kept = failing_allocator::liveBlocks();
    EXPECT_EQ(&CGfxIdentifierRegistry::getInstance(eGfxIdWidget), built);
    EXPECT_EQ(failing_allocator::liveBlocks(), kept);
    s_constructionLines = 0;
    CGfxIdentifierRegistry* curves = nullptr;
    failing_allocator::forEachFailingAllocation(
        [&] { curves = &CGfxIdentifierRegistry::getInstance(eGfxIdCurve); },
        [&](long n, bool failed) {
            if (failed)
            {
                EXPECT_EQ(failing_allocator::liveBlocks(), kept)
                    << "leak after failing allocation " << n;
            }
        });
    ASSERT_NE(curves, nullptr);
    EXPECT_EQ(s_constructionLines, 1);
    EXPECT_EQ(curves->getIdForName("ease-in"), 7u);
    EXPECT_EQ(&CGfxIdentifierRegistry::getInstance(eGfxIdCurve), curves);
    EXPECT_EQ(s_reports, 0);
}

TEST_F(RegistryAllocation, FailedConstructionReleasesWhatItBuilt)
{
    const long before = failing_allocator::liveBlocks();
    failing_allocator::forEachFailingAllocation(
        [] {
            CGfxIdentifierRegistry registry("eGfxIdWidget");
            (void)registry;
        },
        [&](long n, bool) {
            EXPECT_EQ(failing_allocator::liveBlocks(), before)
                << "leak with failing allocation " << n;
        });
}

TEST_F(RegistryAllocation, DestructionReleasesEveryCopyOnce)
{
    const long before = failing_allocator::liveBlocks();
    {
        CGfxIdentifierRegistry registry("eGfxIdWidget");
        registry.registerName("registered");
        registry.getOrCreateRegisteredName("interned");
        registry.getOrCreateId("interned"); // the same copy gets an id (with a report)
        registry.getOrCreateId("dynamic");
        registry.getOrCreateId("Button"); // static: no copy
        registry.registerName("Button");  // reported: no copy
        EXPECT_EQ(s_reports, 2);
    }
    // A copy released twice would bring the count below `before`.
    EXPECT_EQ(failing_allocator::liveBlocks(), before);
}

TEST_F(RegistryAllocation, FailedRegisterNameLeavesTheRegistryAsItWas)
{
    std::unique_ptr<CGfxIdentifierRegistry> registry;
    auto rebuild = [&] {
        registry = std::make_unique<CGfxIdentifierRegistry>("eGfxIdWidget");
        // Eight names fill the list's first block: the next one makes it grow.
        const char* const names[] = {"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7"};
        for (const char* name : names)
            registry->registerName(name);
    };
    rebuild();

    long before = 0;
    const char* stored = nullptr;
    long failures = 0;
    failing_allocator::forEachFailingAllocation(
        [&] {
            before = failing_allocator::liveBlocks();
            stored = registry->registerName("fresh");
        },
        [&](long n, bool failed) {
            const long after = failing_allocator::liveBlocks();
            if (failed)
            {
                ++failures;
                EXPECT_EQ(after, before) << "leak after failing allocation " << n;
                // Not stored: storing it now makes no report.
                const long reports = s_reports;
                EXPECT_STREQ(registry->registerName("fresh"), "fresh");
                EXPECT_EQ(s_reports, reports);
            }
            else
            {
                EXPECT_STREQ(stored, "fresh");
                EXPECT_EQ(registry->getOrCreateRegisteredName("fresh"), stored);
            }
            EXPECT_EQ(registry->getIdForName("fresh"), kInvalid);
            rebuild();
        });
    EXPECT_GE(failures, 3); // the copy, the list's growth, the set's node
    EXPECT_EQ(s_reports, 0);
}

TEST_F(RegistryAllocation, FailedGetOrCreateIdTakesBackWhatItAdded)
{
    struct Case
    {
        const char* what;
        bool storedBefore; // stored by getOrCreateRegisteredName beforehand
    };
    const Case cases[] = {{"new name", false}, {"name stored without id", true}};
    for (const Case& c : cases)
    {
        std::unique_ptr<CGfxIdentifierRegistry> registry;
        const char* storedBefore = nullptr;
        auto rebuild = [&] {
            registry = std::make_unique<CGfxIdentifierRegistry>("eGfxIdWidget");
            EXPECT_EQ(registry->getOrCreateId("earlier"), kFirstDynamicId);
            storedBefore = c.storedBefore ? registry->getOrCreateRegisteredName("late") : nullptr;
        };
        rebuild();

        long before = 0;
        unsigned int id = 0;
        long failures = 0;
        failing_allocator::forEachFailingAllocation(
            [&] {
                before = failing_allocator::liveBlocks();
                id = registry->getOrCreateId("late");
            },
            [&](long n, bool failed) {
                const long after = failing_allocator::liveBlocks();
                if (failed)
                {
                    ++failures;
                    EXPECT_EQ(after, before) << "leak after failing allocation " << n;
                    EXPECT_EQ(registry->getIdForName("late"), kInvalid);
                    // The name is stored exactly as before the call.
                    const long reports = s_reports;
                    if (c.storedBefore)
                    {
                        EXPECT_EQ(registry->getOrCreateRegisteredName("late"), storedBefore);
                    }
                    else
                    {
                        registry->registerName("late");
                        EXPECT_EQ(s_reports, reports);
                    }
                    // The id was not used up.
                    EXPECT_EQ(registry->getOrCreateId("other"), kFirstDynamicId + 1);
                }
                else
                {
                    EXPECT_EQ(id, kFirstDynamicId + 1);
                    EXPECT_STREQ(registry->getRegisteredName(id), "late");
                    if (c.storedBefore)
                    {
                        EXPECT_EQ(registry->getRegisteredName(id), storedBefore);
                    }
                    EXPECT_EQ(registry->getOrCreateId("after"), kFirstDynamicId + 2);
                }
                EXPECT_STREQ(registry->getRegisteredName(kFirstDynamicId), "earlier");
                rebuild();
            });
        EXPECT_GE(failures, 2); // the two map nodes at least
    }
}

// With the dynamic-id trace on, the trace point allocates too (the stand-in
// formats each line into a buffer). The id is counted before it, so that no
// id is ever handed out twice: a failure inside the trace leaves the name
// with its new id, used up, and only the line is lost. A failure before the
// trace takes back what the call added.
TEST_F(RegistryAllocation, FailedTraceOfANewIdLeavesTheIdHandedOut)
{
    tagZRK_ScopeEntry* const scope =
        hmiplatform::findScopeEntry("Ravelin_CGfxIdentifierRegistry_getOrCreateId");
    ASSERT_NE(scope, nullptr);
    const std::uint8_t savedMask = scope->levelMask;
    scope->levelMask = ZRK_LEVEL_CONSOLE | ZRK_LEVEL_TRACE;
    hmiplatform::setConsoleReceiver([](const std::string&) {});

    CGfxIdentifierRegistry registry("eGfxIdWidget");
    const char* const names[] = {"n01", "n02", "n03", "n04", "n05", "n06", "n07", "n08",
                                 "n09", "n10", "n11", "n12", "n13", "n14", "n15", "n16"};
    unsigned int attempt = 0;
    unsigned int next = kFirstDynamicId;
    unsigned int id = kInvalid;
    long rolledBack = 0;
    long kept = 0;
    failing_allocator::forEachFailingAllocation(
        [&] { id = registry.getOrCreateId(names[attempt]); },
        [&](long n, bool failed) {
            ASSERT_LT(attempt, sizeof names / sizeof names[0]);
            const char* const name = names[attempt++];
            const unsigned int held = registry.getIdForName(name);
            if (!failed)
            {
                EXPECT_EQ(id, next);
                EXPECT_EQ(held, next);
                return;
            }
            if (held == kInvalid)
            {
                ++rolledBack; // the id stays next in line
                return;
            }
            ++kept;
            EXPECT_EQ(held, next) << "failure " << n;
            EXPECT_STREQ(registry.getRegisteredName(held), name);
            const long allocations = failing_allocator::allocations();
            scope->levelMask = 0;
            EXPECT_EQ(registry.getOrCreateId(name), held) << "asked again: the same id";
            scope->levelMask = ZRK_LEVEL_CONSOLE | ZRK_LEVEL_TRACE;
            EXPECT_EQ(failing_allocator::allocations(), allocations);
            ++next;
        });
    scope->levelMask = savedMask;
    hmiplatform::setConsoleReceiver(nullptr);
    EXPECT_GE(rolledBack, 3); // the copy, the set's node, the map nodes
    EXPECT_GE(kept, 2);       // the console line and the trace record
}

TEST_F(RegistryAllocation, LookupsOfKnownNamesAndIdsAllocateNothing)
{
    CGfxIdentifierRegistry registry("eGfxIdWidget");
    const unsigned int dynamic = registry.getOrCreateId("Toolbar");
    const char* interned = registry.getOrCreateRegisteredName("Overlay");

    const long allocations = failing_allocator::allocations();
    const unsigned int staticId = registry.getIdForName("Button");
    const unsigned int missing = registry.getIdForName("no such widget");
    const unsigned int dynamicAgain = registry.getOrCreateId("Toolbar");
    const unsigned int staticAgain = registry.getOrCreateId("Main|Title");
    const char* staticName = registry.getRegisteredName(13);
    const char* dynamicName = registry.getRegisteredName(dynamic);
    const char* internedAgain = registry.getOrCreateRegisteredName("Overlay");
    EXPECT_EQ(failing_allocator::allocations(), allocations);

    EXPECT_EQ(staticId, 13u);
    EXPECT_EQ(missing, kInvalid);
    EXPECT_EQ(dynamicAgain, dynamic);
    EXPECT_EQ(staticAgain, 6u);
    EXPECT_STREQ(staticName, "Button");
    EXPECT_STREQ(dynamicName, "Toolbar");
    EXPECT_EQ(internedAgain, interned);
}
