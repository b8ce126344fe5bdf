// The registry's name hash gives the same 32-bit values on every target. The
// expected values were computed outside the code, straight from the recipe
// (bytes read as signed 8-bit values, h ^= v + 0x9E3779B9 + (h << 6) +
// (h >> 2) from a seed of 0), not with boost::hash_combine, whose mixing in
// the Boost versions here differs from the recipe. On the ARM target plain
// char is unsigned, so a hash that reads bytes as char goes wrong exactly on
// the names with bytes from 0x80 up.
#include "ravelin/CGfxIdentifierRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

struct HashCase
{
    const char* name;
    std::uint32_t hash;
};

// clang-format off
const HashCase s_hashCases[] = {
    {"", 0x00000000u},
    {"a", 0x9E377A1Au},
    {"A", 0x9E3779FAu},
    {"Widget", 0x1770E39Fu},
    {"eGfxIdWidget_GFXIDENTIFIER_INVALID", 0x7D19350Cu},
    {"GFXIDENTIFIER_INVALID", 0x65B36F6Fu},
    {"Home|Main:Button 1", 0xB8CC1A8Fu},
    {"\x7f", 0x9E377A38u},
    // Bytes from 0x80 up count as their negative values.
    {"\xc3", 0x9E37797Cu},
    {"\x80", 0x9E377939u},
    {"\xff", 0x9E3779B8u},
    {"\xc3\xa9t\xc3\xa9", 0x5C8BF752u},
    {"\x01\xfe\x80\x7f", 0x48196A30u},
};
// clang-format on

TEST(RegistryHashOnTarget, MatchesTheRecipeComputedOutsideTheCode)
{
    const CGfxIdentifierRegistry::ihash hash;
    for (const HashCase& c : s_hashCases)
    {
        EXPECT_EQ(hash(c.name), c.hash)
            << "name of " << std::string(c.name).size() << " bytes: \"" << c.name << "\"";
    }
}

TEST(RegistryHashOnTarget, LongestReferenceLengthHashesAlike)
{
    // 280 bytes, the longest entry of the reference table: many rounds of the
    // shifts, where a wider intermediate type would show.
    const std::string name(280, 'x');
    EXPECT_EQ(CGfxIdentifierRegistry::ihash()(name.c_str()), 0xE32200E4u);
}

} // namespace
