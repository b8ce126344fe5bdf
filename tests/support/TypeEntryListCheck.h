// Checks the per-type index lists generated beside the static identifier
// table against a scan of the table itself, for any test binary that links a
// generated table.
#ifndef RAVELIN_TESTS_TYPEENTRYLISTCHECK_H
#define RAVELIN_TESTS_TYPEENTRYLISTCHECK_H

#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/GfxIdentifierTypeEntries.h"
#include "ravelin/GfxIdentifiers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Each type's list holds exactly the entries that begin with the type's
// prefix and '_', in index order, the lists lie one after another, and their
// length is that of all of them (or of the placeholder of a table without a
// typed entry).
inline void expectTypeEntryListsMatchAScan()
{
    EXPECT_EQ(GfxIdentifiers::s_typeEntryStart[0], 0u);
    const std::uint32_t total = GfxIdentifiers::s_typeEntryStart[eGfxIdTypeCount];
    EXPECT_EQ(GfxIdentifiers::s_typeEntryIndexCount, total == 0 ? 1u : total);
    for (unsigned int type = 0; type < eGfxIdTypeCount; ++type)
    {
        const char* const prefix = CGfxIdentifierRegistry::s_typePrefixes[type];
        const std::size_t length = std::strlen(prefix);
        std::vector<std::uint32_t> scanned;
        for (std::uint32_t i = 0; i < GfxIdentifiers::getStaticParameterIdCount(); ++i)
        {
            const char* const entry = GfxIdentifiers::getStaticParameterString(i);
            if (std::strlen(entry) > length && std::memcmp(entry, prefix, length) == 0 &&
                entry[length] == '_')
                scanned.push_back(i);
        }
        const std::uint32_t begin = GfxIdentifiers::s_typeEntryStart[type];
        const std::uint32_t end = GfxIdentifiers::s_typeEntryStart[type + 1];
        ASSERT_LE(begin, end) << prefix;
        const std::vector<std::uint32_t> listed(GfxIdentifiers::s_typeEntryIndices + begin,
                                                GfxIdentifiers::s_typeEntryIndices + end);
        EXPECT_EQ(listed, scanned) << prefix;
    }
}

#endif
