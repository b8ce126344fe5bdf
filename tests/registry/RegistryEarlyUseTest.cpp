// A static library of ravelin, and a static initialiser of the program that
// asks for a registry before the library's own static initialisers have run
// (init_priority puts it first in this executable). The registry's trace
// scope entries must already work then: the construction line goes out, and
// the entries are built once, not built over when the library's turn comes.
#include "ravelin/CGfxIdentifierRegistry.h"

#include "HmiPlatformSeam.h"
#include "ZRK_Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct SLine
{
    std::string scope;
    std::string text;
};

std::vector<SLine>& earlyLines()
{
    static std::vector<SLine> lines;
    return lines;
}

struct SEarlyUse
{
    SEarlyUse()
    {
        hmiplatform::setTraceReceiver([](const char* scope, const std::string& line) {
            earlyLines().push_back({scope, line});
        });
        registry = &CGfxIdentifierRegistry::getInstance(eGfxIdWidget);
        hmiplatform::setTraceReceiver(nullptr);
    }
    CGfxIdentifierRegistry* registry = nullptr;
};

__attribute__((init_priority(101))) SEarlyUse s_earlyUse;

const char s_constructionScopeName[] = "Ravelin_CGfxIdentifierRegistry_CGfxIdentifierRegistry";
const char s_dynamicIdScopeName[] = "Ravelin_CGfxIdentifierRegistry_getOrCreateId";

TEST(RegistryEarlyUse, ConstructionFromAnEarlierStaticInitialiserIsTraced)
{
    ASSERT_NE(s_earlyUse.registry, nullptr);
    EXPECT_EQ(s_earlyUse.registry, &CGfxIdentifierRegistry::getInstance(eGfxIdWidget));
    EXPECT_EQ(s_earlyUse.registry->getIdForName("Main|Title"), 6u);
    ASSERT_EQ(earlyLines().size(), 1u);
    EXPECT_EQ(earlyLines()[0].scope, s_constructionScopeName);
    EXPECT_EQ(earlyLines()[0].text, "GfxId registry: eGfxIdWidget 6 - 16");
}

TEST(RegistryEarlyUse, ScopeEntriesAreBuiltOnceWithTheirInitialMasks)
{
    // Entries are linked in front of the list as they are built, so the walk
    // from the later one passes both. An entry built over again would appear
    // twice, or link to itself and never end the walk.
    unsigned int construction = 0;
    unsigned int dynamicId = 0;
    unsigned int walked = 0;
    for (const tagZRK_ScopeEntry* e = hmiplatform::findScopeEntry(s_dynamicIdScopeName);
         e != nullptr; e = e->next)
    {
        ASSERT_LT(++walked, 100u) << "the list of entries does not end";
        construction += std::string(e->name) == s_constructionScopeName ? 1 : 0;
        dynamicId += std::string(e->name) == s_dynamicIdScopeName ? 1 : 0;
    }
    EXPECT_EQ(construction, 1u);
    EXPECT_EQ(dynamicId, 1u);
    EXPECT_EQ(hmiplatform::findScopeEntry(s_constructionScopeName)->levelMask, 0x3C);
    EXPECT_EQ(hmiplatform::findScopeEntry(s_dynamicIdScopeName)->levelMask, 0x00);

    // Later trace points go through the same entries.
    std::vector<SLine> lines;
    hmiplatform::setTraceReceiver([&](const char* scope, const std::string& line) {
        lines.push_back({scope, line});
    });
    CGfxIdentifierRegistry::getInstance(eGfxIdSlot);
    hmiplatform::setTraceReceiver(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].scope, s_constructionScopeName);
    EXPECT_EQ(lines[0].text, "GfxId registry: eGfxIdSlot 10 - 10");
}

} // namespace
