// The registry on the reference table when the n-th allocation of an
// operation fails, for every n in turn: the exception reaches the caller,
// the registry holds what it held before (or, for getOrCreateId, no trace of
// the name beyond what registerName stored), nothing leaks, and the next call
// works and hands out the next identifier without a gap.
#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/GfxIdentifiers.h"

#include "FaultSweep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr unsigned int kInvalid = CGfxIdentifierRegistry::INVALID_GFXID;
constexpr unsigned int kFirstDynamicId = 10000000u;

// Prefixes with many, few, one block and no static names in the reference
// table: each construction fills its containers to a different size.
// Sweeping every allocation costs one construction per allocation, and the
// containers allocate per name: the types with the fewest names keep that
// quadratic cost small while still filling, rehashing and tracing.
const char* const s_prefixes[] = {"eGfxIdSlot", "eGfxIdLayoutGroup", "eGfxIdUIComponentAction",
                                  "eGfxIdLayoutElementTemplate", "eGfxIdLayoutType"};
const EGfxIdentifierType s_instanceTypes[] = {eGfxIdLayoutState, eGfxIdTextProperty,
                                              eGfxIdLayoutElementTemplate, eGfxIdLayoutGroup,
                                              eGfxIdSlot};

// A static name of the type and its index, taken from the table itself.
bool firstStaticName(const char* prefix, std::string& name, unsigned int& index)
{
    const std::size_t length = std::strlen(prefix);
    for (unsigned int i = 0; i < GfxIdentifiers::getStaticParameterIdCount(); ++i)
    {
        const char* const entry = GfxIdentifiers::getStaticParameterString(i);
        if (std::strlen(entry) > length && std::strncmp(entry, prefix, length) == 0 &&
            entry[length] == '_')
        {
            name = entry + length + 1;
            index = i;
            return true;
        }
    }
    return false;
}

TEST(RegistryConstructionFaults, EveryFailureReleasesWhatWasBuilt)
{
    QuietPlatform platform;
    for (const char* prefix : s_prefixes)
    {
        SCOPED_TRACE(prefix);
        std::string name;
        unsigned int index = 0;
        const bool hasStatic = firstStaticName(prefix, name, index);
        const long before = failing_allocator::liveBlocks();
        std::unique_ptr<CGfxIdentifierRegistry> registry;
        sweepAllocationFailures(
            [&] { registry.reset(new CGfxIdentifierRegistry(prefix)); },
            [&](long n) {
                EXPECT_EQ(registry, nullptr);
                EXPECT_EQ(failing_allocator::liveBlocks(), before) << "leak after failure " << n;
            },
            [&] {
                ASSERT_NE(registry, nullptr);
                if (hasStatic)
                {
                    EXPECT_EQ(registry->getIdForName(name.c_str()), index);
                }
                EXPECT_EQ(registry->getOrCreateId("a name of no design"), kFirstDynamicId);
            });
        registry.reset();
        EXPECT_EQ(failing_allocator::liveBlocks(), before);
    }
}

TEST(RegistryConstructionFaults, GetInstanceLeavesTheSlotEmptyUntilItSucceeds)
{
    QuietPlatform platform;
    for (const EGfxIdentifierType t : s_instanceTypes)
    {
        const unsigned int type = static_cast<unsigned int>(t);
        SCOPED_TRACE(type);
        // The instance array is made by the first call of the process and then
        // kept for good: at most that one block may stay after a failure.
        const long before = failing_allocator::liveBlocks();
        const long tracesBefore = QuietPlatform::traces();
        CGfxIdentifierRegistry* built = nullptr;
        sweepAllocationFailures([&] { built = &CGfxIdentifierRegistry::getInstance(t); },
                                [&](long n) {
                                    EXPECT_EQ(built, nullptr);
                                    EXPECT_LE(failing_allocator::liveBlocks(), before + 1)
                                        << "leak after failure " << n;
                                },
                                [&] { ASSERT_NE(built, nullptr); });
        // Built once and for good: the same registry, no second construction.
        const long liveAfter = failing_allocator::liveBlocks();
        const long tracesAfter = QuietPlatform::traces();
        EXPECT_EQ(&CGfxIdentifierRegistry::getInstance(t), built);
        EXPECT_EQ(failing_allocator::liveBlocks(), liveAfter);
        EXPECT_EQ(QuietPlatform::traces(), tracesAfter);
        EXPECT_GE(tracesAfter - tracesBefore, 1);

        std::string name;
        unsigned int index = 0;
        if (firstStaticName(CGfxIdentifierRegistry::s_typePrefixes[type], name, index))
        {
            EXPECT_EQ(built->getIdForName(name.c_str()), index);
        }
    }
}

// Names arrive one after another, so that the failures meet the containers at
// every size, their rehashes included.
class RegistryGrowthFaults : public ::testing::Test
{
protected:
    static std::string nameOf(int k)
    {
        return "run-time name " + std::to_string(k) + "|node:" + std::string(k % 7, 'x');
    }

    QuietPlatform m_platform;
};

TEST_F(RegistryGrowthFaults, RegisterNameLeavesTheRegistryAsItWas)
{
    const long before = failing_allocator::liveBlocks();
    {
        CGfxIdentifierRegistry registry("eGfxIdSlot");
        for (int k = 0; k < 200; ++k)
        {
            const std::string name = nameOf(k);
            const long live = failing_allocator::liveBlocks();
            const long reports = QuietPlatform::reports();
            const char* stored = nullptr;
            sweepAllocationFailures([&] { stored = registry.registerName(name.c_str()); },
                                    [&](long n) {
                                        // At most the list of copies kept the room it grew.
                                        ASSERT_LE(failing_allocator::liveBlocks(), live + 1)
                                            << name << ", failure " << n;
                                        // Not stored: a lookup must not find a half-made entry.
                                        ASSERT_EQ(registry.getIdForName(name.c_str()), kInvalid);
                                    },
                                    [&] { ASSERT_NE(stored, nullptr); });
            // No failed attempt left the name half stored: the retry met no
            // stored name ("This should not happen!!"), and asking again
            // returns the one copy.
            ASSERT_EQ(QuietPlatform::reports(), reports);
            ASSERT_EQ(registry.getOrCreateRegisteredName(name.c_str()), stored);
            ASSERT_EQ(QuietPlatform::reports(), reports);
            ASSERT_STREQ(stored, name.c_str());
        }
    }
    EXPECT_EQ(failing_allocator::liveBlocks(), before) << "destruction releases every copy once";
}

TEST_F(RegistryGrowthFaults, GetOrCreateIdHandsOutTheNextIdentifierWithoutAGap)
{
    const long before = failing_allocator::liveBlocks();
    {
        CGfxIdentifierRegistry registry("eGfxIdWidget");
        for (int k = 0; k < 200; ++k)
        {
            const std::string name = nameOf(k);
            // Every third name was stored earlier without an identifier, so
            // that registerName's report path fails too.
            const char* earlier = nullptr;
            if (k % 3 == 0)
                earlier = registry.getOrCreateRegisteredName(name.c_str());
            const long live = failing_allocator::liveBlocks();
            unsigned int id = kInvalid;
            sweepAllocationFailures(
                [&] { id = registry.getOrCreateId(name.c_str()); },
                [&](long n) {
                    ASSERT_EQ(registry.getIdForName(name.c_str()), kInvalid)
                        << name << ", failure " << n;
                    // At most the name's own copy and the room the list of
                    // copies grew stay, owned by the registry.
                    ASSERT_LE(failing_allocator::liveBlocks(), live + 2)
                        << name << ", failure " << n;
                },
                [&] { ASSERT_EQ(id, kFirstDynamicId + static_cast<unsigned int>(k)) << name; });
            ASSERT_STREQ(registry.getRegisteredName(id), name.c_str());
            if (earlier != nullptr)
            {
                ASSERT_EQ(registry.getRegisteredName(id), earlier);
            }
            ASSERT_EQ(registry.getOrCreateId(name.c_str()), id);
        }
        // Every earlier name still maps both ways.
        for (int k = 0; k < 200; ++k)
            ASSERT_EQ(registry.getIdForName(nameOf(k).c_str()),
                      kFirstDynamicId + static_cast<unsigned int>(k));
    }
    EXPECT_EQ(failing_allocator::liveBlocks(), before) << "destruction releases every copy once";
}

} // namespace
