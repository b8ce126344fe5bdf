// The generator's design parser on arbitrary bytes, up to three runs,
// checked against a model of the design file format written here without the
// parser's helpers (docs/design-data.md):
// - acceptance: lines split at LF with one CR before the line end dropped,
//   empty lines skipped, then the first failing check of a non-printable
//   byte, the reserved entry, no type prefix and '_', a duplicate of any
//   earlier line that got that far, and a table that would reach the size
//   limit (reported once);
// - errors: reported exactly at the bad lines, as "FILE:LINE: error: ...",
//   the kept ones in the order of the files and lines, and counted;
// - the table: entry 0, then each run's accepted entries sorted in byte
//   order, every one present exactly once, and the run sizes;
// - the written source, compile-free: its string literals, decoded here by
//   the C++ rules, are the table's entries in order, and the count constant
//   and the run comments agree.
//
// Input: byte 0 picks the size limit (the registry's, 64 or 3); then up to
// three runs, separated by the byte 0x00.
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
#include <utility>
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

const std::string s_reserved = "_IdType__ID";

// A parser that stops early after this many errors would still report them
// all up to here.
constexpr std::size_t s_errorsAlwaysCounted = 100;

[[noreturn]] void fail(const std::string& what, const std::string& detail)
{
    std::fprintf(stderr, "fuzz_design_parser: %s: \"%s\"\n", what.c_str(), detail.c_str());
    std::abort();
}

bool belongsToOneType(const std::string& entry)
{
    unsigned int types = 0;
    for (const char* prefix : s_prefixes)
    {
        const std::size_t length = std::strlen(prefix);
        if (entry.size() > length && entry.compare(0, length, prefix) == 0 && entry[length] == '_')
            ++types;
    }
    return types == 1;
}

std::string fileName(std::size_t run)
{
    return "run" + std::to_string(run + 1) + ".txt";
}

struct SModel
{
    std::vector<std::string> entries{s_reserved};
    std::vector<std::size_t> runSizes;
    std::vector<std::pair<std::size_t, std::size_t>> errors; // (run, line)
};

SModel modelOf(const std::vector<std::string_view>& runs, std::size_t sizeLimit)
{
    SModel model;
    std::set<std::string> seen;
    std::size_t accepted = 0;
    bool limitReported = false;
    for (std::size_t run = 0; run < runs.size(); ++run)
    {
        std::vector<std::string> kept;
        const std::string_view contents = runs[run];
        std::size_t lineNumber = 0;
        std::size_t begin = 0;
        while (begin < contents.size())
        {
            std::size_t end = begin;
            while (end < contents.size() && contents[end] != '\n')
                ++end;
            std::string line(contents.substr(begin, end - begin));
            begin = end + 1;
            ++lineNumber;
            if (!line.empty() && line[line.size() - 1] == '\r')
                line.erase(line.size() - 1);
            if (line.empty())
                continue;
            bool printable = true;
            for (const char c : line)
                printable = printable && c >= 0x20 && c <= 0x7E;
            if (!printable || line == s_reserved || !belongsToOneType(line) ||
                !seen.insert(line).second)
            {
                model.errors.emplace_back(run, lineNumber);
                continue;
            }
            // The table, entry 0 included, must stay below the limit.
            if (1 + accepted + 1 >= sizeLimit)
            {
                if (!limitReported)
                    model.errors.emplace_back(run, lineNumber);
                limitReported = true;
                continue;
            }
            ++accepted;
            kept.push_back(line);
        }
        std::sort(kept.begin(), kept.end(), [](const std::string& a, const std::string& b) {
            const int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
            return order != 0 ? order < 0 : a.size() < b.size();
        });
        model.runSizes.push_back(kept.size());
        model.entries.insert(model.entries.end(), kept.begin(), kept.end());
    }
    return model;
}

// "runK.txt:LINE: error: ..." as (run, line); false for any other message.
bool locationOf(const std::string& message, std::pair<std::size_t, std::size_t>& location)
{
    unsigned int run = 0;
    unsigned long line = 0;
    int consumed = 0;
    if (std::sscanf(message.c_str(), "run%u.txt:%lu: error: %n", &run, &line, &consumed) != 2 ||
        consumed == 0 || run == 0)
        return false;
    if (message.compare(0, static_cast<std::size_t>(consumed),
                        fileName(run - 1) + ":" + std::to_string(line) + ": error: ") != 0)
        return false;
    location = {run - 1, line};
    return true;
}

void checkErrors(const gfxidgen::CDesignTable& table, const SModel& model)
{
    const std::size_t expected = model.errors.size();
    if (table.hasErrors() != (expected != 0))
        fail(expected != 0 ? "no error reported for bad lines"
                           : "errors reported for a valid design",
             std::to_string(expected) + " bad lines in the model");
    if (table.getErrorCount() > expected ||
        table.getErrorCount() < std::min(expected, s_errorsAlwaysCounted))
        fail("error count " + std::to_string(table.getErrorCount()) + " for bad lines",
             std::to_string(expected));
    std::size_t located = 0;
    for (const std::string& message : table.getErrors())
    {
        std::pair<std::size_t, std::size_t> location;
        if (!locationOf(message, location))
            continue;
        if (located >= expected || location != model.errors[located])
            fail("an error is reported at a line that is not the next bad one", message);
        ++located;
    }
    if (located != std::min(expected, gfxidgen::CDesignTable::s_maxKeptErrors))
        fail("kept " + std::to_string(located) + " located errors of", std::to_string(expected));
}

// The string literals of the generated s_idNames, decoded by the rules of a
// C++ string literal; the comments between them are the run headers.
void decodeSource(const std::string& source, std::vector<std::string>& literals,
                  std::vector<std::string>& comments)
{
    const std::string opening = "const char* const s_idNames[] = {";
    std::size_t i = source.find(opening);
    if (i == std::string::npos)
        fail("the written source has no s_idNames", "");
    i += opening.size();
    for (;;)
    {
        if (i >= source.size())
            fail("s_idNames does not end", "");
        const char c = source[i];
        if (c == ' ' || c == '\n' || c == ',')
        {
            ++i;
        }
        else if (source.compare(i, 2, "};") == 0)
        {
            return;
        }
        else if (source.compare(i, 2, "//") == 0)
        {
            const std::size_t end = source.find('\n', i);
            comments.push_back(source.substr(i, end - i));
            i = end;
        }
        else if (c == '"')
        {
            std::string value;
            bool afterRawQuestionMark = false;
            for (++i; i < source.size() && source[i] != '"'; ++i)
            {
                if (source[i] == '\n')
                    fail("a line break inside a literal", value);
                if (source[i] != '\\')
                {
                    // "??x" would be a trigraph in some compilers' older modes.
                    if (source[i] == '?' && afterRawQuestionMark)
                        fail("an unescaped ?? in a literal", value);
                    afterRawQuestionMark = source[i] == '?';
                    value += source[i];
                    continue;
                }
                afterRawQuestionMark = false;
                const char e = source[++i];
                static const char s_simple[] = "\\\"?'abfnrtv";
                static const char s_values[] = "\\\"?'\a\b\f\n\r\t\v";
                const char* const simple = std::strchr(s_simple, e);
                if (e != '\0' && simple != nullptr)
                {
                    value += s_values[simple - s_simple];
                }
                else if (e >= '0' && e <= '7')
                {
                    int code = 0;
                    int digits = 0;
                    for (; digits < 3 && source[i] >= '0' && source[i] <= '7'; ++digits, ++i)
                        code = code * 8 + (source[i] - '0');
                    --i;
                    if (code > 0xFF)
                        fail("an octal escape above one byte", value);
                    value += static_cast<char>(code);
                }
                else
                {
                    fail("an escape the writer does not use", value);
                }
            }
            ++i;
            literals.push_back(value);
        }
        else
        {
            fail("unexpected text in s_idNames", source.substr(i, 20));
        }
    }
}

void checkSource(const SModel& model)
{
    const std::string source = gfxidgen::writeTableSource(model.entries, model.runSizes);
    std::vector<std::string> literals;
    std::vector<std::string> comments;
    decodeSource(source, literals, comments);
    if (literals != model.entries)
        fail("the written literals differ from the table",
             std::to_string(literals.size()) + " literals for " +
                 std::to_string(model.entries.size()) + " entries");
    if (comments.size() != model.runSizes.size())
        fail("run comments do not match the runs", std::to_string(comments.size()));
    std::size_t index = 1;
    for (std::size_t run = 0; run < model.runSizes.size(); ++run)
    {
        const std::size_t count = model.runSizes[run];
        const std::string expected = "// run " + std::to_string(run + 1) + ": " +
                                     (count == 0 ? std::string("no entries")
                                                 : "indices " + std::to_string(index) + " to " +
                                                       std::to_string(index + count - 1));
        if (comments[run] != expected)
            fail("a run comment is not " + expected, comments[run]);
        index += count;
    }
    if (source.find("s_idCount = " + std::to_string(model.entries.size()) + "u;") ==
        std::string::npos)
        fail("the count constant is not the number of entries",
             std::to_string(model.entries.size()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Byte 0 odd: a small size limit (64, or with bit 1 set 3: entry 0 and
    // one more), so that "too many entries" is reached.
    const std::uint32_t sizeLimit = (data[0] & 1) == 0   ? gfxidgen::s_firstDynamicId
                                    : (data[0] & 2) == 0 ? 64u
                                                         : 3u;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string_view> runs;
    std::size_t pos = 0;
    while (runs.size() < 3)
    {
        const std::size_t separator = input.find('\0', pos);
        if (separator == std::string_view::npos || runs.size() == 2)
        {
            runs.push_back(input.substr(pos));
            break;
        }
        runs.push_back(input.substr(pos, separator - pos));
        pos = separator + 1;
    }

    gfxidgen::CDesignTable table(sizeLimit);
    for (std::size_t run = 0; run < runs.size(); ++run)
        table.addRun(fileName(run), runs[run]);
    const SModel model = modelOf(runs, sizeLimit);

    checkErrors(table, model);
    if (model.errors.size() < s_errorsAlwaysCounted)
    {
        // Also with errors, the table holds exactly the lines that passed.
        if (table.getEntries() != model.entries)
            fail("the table differs from the model", std::to_string(table.getEntries().size()) +
                                                         " entries, model " +
                                                         std::to_string(model.entries.size()));
        if (table.getRunSizes() != model.runSizes)
            fail("the run sizes differ from the model", std::to_string(runs.size()));
    }
    if (model.errors.empty())
        checkSource(model);
    return 0;
}
