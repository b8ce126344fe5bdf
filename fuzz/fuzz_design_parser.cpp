// The generator's design parser on arbitrary bytes: no crash or sanitizer
// finding, and either a clean error or a table that keeps the table's rules,
// checked here without the parser's own helpers: entry 0 is "_IdType__ID",
// every other entry belongs to exactly one identifier type, no text occurs
// twice and each run is sorted in byte order. A clean table is also written
// out as source, which must hold every entry.
//
// Input: byte 0 picks the size limit; then up to three runs, separated by the
// byte 0x00 (which no valid design line contains anyway).
#include "CDesignTable.h"
#include "TableSource.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// The identifier type names, written out here rather than taken from the
// library, so that the check does not share a mistake with the parser.
const char* const s_prefixes[] = {
    "eGfxIdWidget",
    "eGfxIdWidgetType",
    "eGfxIdLayout",
    "eGfxIdLayoutType",
    "eGfxIdWidgetAnimation",
    "eGfxIdCompositeAnimation",
    "eGfxIdSlot",
    "eGfxIdScript",
    "eGfxIdTrigger",
    "eGfxIdSignal",
    "eGfxIdParameter",
    "eGfxIdNodeParameter",
    "eGfxIdLayoutGroup",
    "eGfxIdLayoutState",
    "eGfxIdUIComponentAction",
    "eGfxIdImportDefinition",
    "eGfxIdParameterValue",
    "eGfxIdLayoutElementTemplate",
    "eGfxIdCurve",
    "eGfxIdTextProperty",
};

[[noreturn]] void fail(const char* what, const std::string& entry)
{
    std::fprintf(stderr, "fuzz_design_parser: %s: \"%s\"\n", what, entry.c_str());
    std::abort();
}

unsigned int typesOf(const std::string& entry)
{
    unsigned int types = 0;
    for (const char* prefix : s_prefixes)
    {
        const std::size_t length = std::strlen(prefix);
        if (entry.size() > length && entry.compare(0, length, prefix) == 0 && entry[length] == '_')
            ++types;
    }
    return types;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Byte 0 odd: a small size limit, so that "too many entries" is reached.
    gfxidgen::CDesignTable table((data[0] & 1) ? 64u : gfxidgen::s_firstDynamicId);
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::size_t runs = 0;
    std::size_t pos = 0;
    for (; runs < 3; ++runs)
    {
        const std::size_t separator = input.find('\0', pos);
        const std::size_t end = separator == std::string_view::npos ? input.size() : separator;
        table.addRun("run" + std::to_string(runs + 1) + ".txt", input.substr(pos, end - pos));
        if (separator == std::string_view::npos)
        {
            ++runs;
            break;
        }
        pos = separator + 1;
    }

    const std::vector<std::string>& entries = table.getEntries();
    if (table.hasErrors())
    {
        if (table.getErrors().empty() ||
            table.getErrors().size() > gfxidgen::CDesignTable::s_maxKeptErrors ||
            table.getErrorCount() < table.getErrors().size())
            fail("error list out of bounds", std::to_string(table.getErrorCount()));
        for (const std::string& message : table.getErrors())
            if (message.find(": error: ") == std::string::npos)
                fail("error without the error marker", message);
        return 0;
    }

    if (entries.empty() || entries[0] != "_IdType__ID")
        fail("entry 0 is not the reserved entry", entries.empty() ? std::string() : entries[0]);
    const std::vector<std::size_t>& runSizes = table.getRunSizes();
    if (runSizes.size() != runs)
        fail("run count differs", std::to_string(runSizes.size()));
    std::size_t total = 1;
    for (std::size_t runSize : runSizes)
        total += runSize;
    if (total != entries.size())
        fail("run sizes do not add up to the table", std::to_string(total));

    std::set<std::string> seen;
    std::size_t index = 1;
    for (std::size_t runSize : runSizes)
    {
        for (std::size_t k = 0; k < runSize; ++k, ++index)
        {
            const std::string& entry = entries[index];
            if (typesOf(entry) != 1)
                fail("entry does not belong to exactly one type", entry);
            if (!seen.insert(entry).second)
                fail("entry occurs twice", entry);
            if (k > 0 && !(std::memcmp(entries[index - 1].data(), entry.data(),
                                       std::min(entries[index - 1].size(), entry.size())) < 0 ||
                           (std::memcmp(entries[index - 1].data(), entry.data(),
                                        std::min(entries[index - 1].size(), entry.size())) == 0 &&
                            entries[index - 1].size() < entry.size())))
                fail("run not in ascending byte order", entry);
            for (char c : entry)
                if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
                    fail("entry holds a byte that is not printable ASCII", entry);
        }
    }

    const std::string source = gfxidgen::writeTableSource(entries, runSizes);
    for (const std::string& entry : entries)
        if (source.find(gfxidgen::escapeForStringLiteral(entry)) == std::string::npos)
            fail("written source lacks an entry", entry);
    return 0;
}
