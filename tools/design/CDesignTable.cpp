#include "CDesignTable.h"

#include "TextQuoting.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace gfxidgen
{

namespace
{

struct TypeName
{
    EGfxIdentifierType type;
    const char* prefix;
    std::size_t length;
};

// The prefix is spelled by the enumerator itself, so it cannot drift from
// EGfxIdentifierType.
#define GFXIDGEN_TYPE(enumerator)                                                                  \
    {                                                                                              \
        enumerator, #enumerator, sizeof(#enumerator) - 1                                           \
    }

// clang-format off
constexpr TypeName s_typeNames[] = {
    GFXIDGEN_TYPE(eGfxIdWidget),
    GFXIDGEN_TYPE(eGfxIdWidgetType),
    GFXIDGEN_TYPE(eGfxIdLayout),
    GFXIDGEN_TYPE(eGfxIdLayoutType),
    GFXIDGEN_TYPE(eGfxIdWidgetAnimation),
    GFXIDGEN_TYPE(eGfxIdCompositeAnimation),
    GFXIDGEN_TYPE(eGfxIdSlot),
    GFXIDGEN_TYPE(eGfxIdScript),
    GFXIDGEN_TYPE(eGfxIdTrigger),
    GFXIDGEN_TYPE(eGfxIdSignal),
    GFXIDGEN_TYPE(eGfxIdParameter),
    GFXIDGEN_TYPE(eGfxIdNodeParameter),
    GFXIDGEN_TYPE(eGfxIdLayoutGroup),
    GFXIDGEN_TYPE(eGfxIdLayoutState),
    GFXIDGEN_TYPE(eGfxIdUIComponentAction),
    GFXIDGEN_TYPE(eGfxIdImportDefinition),
    GFXIDGEN_TYPE(eGfxIdParameterValue),
    GFXIDGEN_TYPE(eGfxIdLayoutElementTemplate),
    GFXIDGEN_TYPE(eGfxIdCurve),
    GFXIDGEN_TYPE(eGfxIdTextProperty),
};
// clang-format on

#undef GFXIDGEN_TYPE

static_assert(sizeof(s_typeNames) / sizeof(s_typeNames[0]) == eGfxIdTypeCount,
              "every identifier type needs its prefix here");

// True when `a` followed by '_' begins `b` followed by '_'.
constexpr bool extendsWithUnderscore(const char* a, const char* b)
{
    std::size_t i = 0;
    for (; a[i] != '\0'; ++i)
    {
        if (b[i] != a[i])
        {
            return false;
        }
    }
    return b[i] == '_' || b[i] == '\0';
}

constexpr bool noPrefixHoldsAnUnderscore()
{
    for (const TypeName& typeName : s_typeNames)
    {
        for (const char* c = typeName.prefix; *c != '\0'; ++c)
        {
            if (*c == '_')
            {
                return false;
            }
        }
    }
    return true;
}
// findEntryType relies on it: an entry's prefix is then all before its first
// '_'.
static_assert(noPrefixHoldsAnUnderscore(), "a type prefix may not hold '_'");

// An entry belongs to two types only if one prefix and '_' begin the other
// prefix and '_'; then findEntryType could not answer with one type.
constexpr bool prefixesUnambiguous()
{
    for (unsigned int i = 0; i < eGfxIdTypeCount; ++i)
    {
        for (unsigned int j = 0; j < eGfxIdTypeCount; ++j)
        {
            if (i != j && extendsWithUnderscore(s_typeNames[i].prefix, s_typeNames[j].prefix))
            {
                return false;
            }
        }
    }
    return true;
}
static_assert(prefixesUnambiguous(), "no entry may belong to two identifier types");

bool isPrintableAscii(unsigned char byte)
{
    return byte >= 0x20 && byte <= 0x7E;
}

char toLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Edits from `a` to `b`: bytes inserted, removed or replaced, and two
// neighbours swapped (the optimal string alignment distance), counted only
// up to `cap`: any larger distance is answered as `cap` + 1.
std::size_t editDistance(std::string_view a, std::string_view b, std::size_t cap)
{
    const std::size_t longer = std::max(a.size(), b.size());
    const std::size_t shorter = std::min(a.size(), b.size());
    if (longer - shorter > cap)
    {
        return cap + 1;
    }
    // Three rows of the table: two rows back, one back, and this one.
    std::vector<std::size_t> before(b.size() + 1);
    std::vector<std::size_t> previous(b.size() + 1);
    std::vector<std::size_t> current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
    {
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i)
    {
        current[0] = i;
        std::size_t rowLeast = current[0];
        for (std::size_t j = 1; j <= b.size(); ++j)
        {
            const std::size_t replace = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            std::size_t best = std::min({previous[j] + 1, current[j - 1] + 1, replace});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
            {
                best = std::min(best, before[j - 2] + 1);
            }
            current[j] = best;
            rowLeast = std::min(rowLeast, best);
        }
        if (rowLeast > cap)
        {
            return cap + 1;
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return std::min(previous[b.size()], cap + 1);
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return toLowerAscii(x) == toLowerAscii(y);
           });
}

} // namespace

unsigned int findEntryType(std::string_view entry)
{
    // No prefix holds '_', so an entry that begins with a prefix and '_' has
    // its first '_' right after the prefix: the text before it is the prefix.
    const std::size_t underscore = entry.find('_');
    return underscore == std::string_view::npos ? eGfxIdTypeCount
                                                : findTypeByPrefix(entry.substr(0, underscore));
}

const char* getTypePrefix(unsigned int type)
{
    return type < eGfxIdTypeCount ? s_typeNames[type].prefix : nullptr;
}

std::string_view getTypePrefixView(unsigned int type)
{
    return type < eGfxIdTypeCount
               ? std::string_view(s_typeNames[type].prefix, s_typeNames[type].length)
               : std::string_view();
}

unsigned int findTypeByPrefix(std::string_view prefix)
{
    for (const TypeName& typeName : s_typeNames)
    {
        if (prefix.size() == typeName.length &&
            std::memcmp(prefix.data(), typeName.prefix, typeName.length) == 0)
        {
            return static_cast<unsigned int>(typeName.type);
        }
    }
    return eGfxIdTypeCount;
}

std::string suggestTypePrefix(std::string_view word)
{
    // Two edits tell "eGfxIdParamter" and "eGfxIdWidgte" from their types,
    // yet name no type for words far from all of them: the prefixes differ
    // from each other by more.
    constexpr std::size_t s_closeEdits = 2;
    std::size_t nearest = s_closeEdits + 1;
    std::vector<unsigned int> types;
    for (const TypeName& typeName : s_typeNames)
    {
        const std::string_view prefix(typeName.prefix, typeName.length);
        // A difference in case alone counts as one edit: "egfxidwidget" is
        // as plainly eGfxIdWidget as "eGfxIdWidgt" is.
        const std::size_t distance = word != prefix && equalIgnoringCase(word, prefix)
                                         ? 1
                                         : editDistance(word, prefix, s_closeEdits);
        if (distance > s_closeEdits)
        {
            continue;
        }
        if (distance < nearest)
        {
            nearest = distance;
            types.clear();
        }
        if (distance == nearest)
        {
            types.push_back(static_cast<unsigned int>(typeName.type));
        }
    }
    if (types.empty())
    {
        return std::string();
    }
    std::string text = "did you mean ";
    for (std::size_t i = 0; i < types.size(); ++i)
    {
        if (i != 0)
        {
            text += i + 1 == types.size() ? " or " : ", ";
        }
        text += s_typeNames[types[i]].prefix;
    }
    return text + "?";
}

CDesignTable::CDesignTable(std::uint32_t sizeLimit) : m_sizeLimit(sizeLimit)
{
    m_entries.emplace_back(s_reservedEntry);
}

void CDesignTable::addRun(const std::string& fileName, std::string_view contents)
{
    beginRun(fileName);
    std::size_t pos = 0;
    while (pos < contents.size())
    {
        const std::size_t newline = contents.find('\n', pos);
        const std::size_t end = newline == std::string_view::npos ? contents.size() : newline;
        if (!addLine(contents.substr(pos, end - pos)))
        {
            break;
        }
        pos = newline == std::string_view::npos ? contents.size() : newline + 1;
    }
    endRun();
}

void CDesignTable::beginRun(const std::string& fileName)
{
    if (m_runOpen)
    {
        endRun();
    }
    m_runFile = m_fileNames.size();
    m_fileNames.push_back(escapeForMessage(fileName));
    m_runLine = 0;
    m_run.clear();
    m_runOpen = true;
    m_runTakesLines = !m_stopped;
}

bool CDesignTable::addLine(std::string_view line)
{
    if (!m_runTakesLines)
    {
        return false;
    }
    ++m_runLine;

    // A CR right before the line end is part of a CRLF line end, not of the
    // entry; so a line of only a CR is an empty line.
    if (!line.empty() && line.back() == '\r')
    {
        line.remove_suffix(1);
    }
    if (line.size() > s_maxLineLength)
    {
        addError(m_runLine,
                 "line longer than " + std::to_string(s_maxLineLength) +
                     " bytes; the rest of this file is not read: " + quoteForMessage(line));
        m_runTakesLines = false;
        return false;
    }
    if (line.empty())
    {
        return true;
    }

    const auto badByte = std::find_if(line.begin(), line.end(), [](char c) {
        return !isPrintableAscii(static_cast<unsigned char>(c));
    });
    if (badByte != line.end())
    {
        const std::size_t column = static_cast<std::size_t>(badByte - line.begin());
        if (line.substr(column, s_utf8ByteOrderMark.size()) == s_utf8ByteOrderMark)
        {
            addError(m_runLine,
                     describeByteOrderMark(m_runLine, column) + quoteForMessage(line, column));
            return m_runTakesLines;
        }
        char what[96];
        std::snprintf(what, sizeof(what),
                      "byte 0x%02X at column %zu is not printable ASCII (0x20 to 0x7E): ",
                      static_cast<unsigned int>(static_cast<unsigned char>(*badByte)), column + 1);
        addError(m_runLine, what + quoteForMessage(line, column));
        return m_runTakesLines;
    }

    if (line == s_reservedEntry)
    {
        addError(m_runLine, "\"" + std::string(line) + "\" is reserved for entry 0");
        return m_runTakesLines;
    }
    if (findEntryType(line) == eGfxIdTypeCount)
    {
        // The text before the first '_' was meant as the prefix; without a
        // '_' there is no telling what was meant.
        const std::size_t underscore = line.find('_');
        const std::string suggestion = underscore == std::string_view::npos
                                           ? std::string()
                                           : suggestTypePrefix(line.substr(0, underscore));
        addError(m_runLine, quoteForMessage(line) +
                                " belongs to no identifier type: an entry is an "
                                "EGfxIdentifierType name, '_' and the object's name" +
                                (suggestion.empty() ? "" : "; " + suggestion));
        return m_runTakesLines;
    }

    const std::uint64_t hash = CNameIndex::hashOf(line);
    const std::uint32_t first = m_index.find(
        hash, [this, line](std::uint32_t placed) { return m_placed[placed].text == line; });
    if (first != CNameIndex::s_none)
    {
        const Location& place = m_placed[first].place;
        addError(m_runLine, "duplicate entry " + quoteForMessage(line) + " (first at " +
                                where(place.file, place.line) + ")");
        return m_runTakesLines;
    }
    const std::string_view entry = keep(line);
    m_index.insert(hash, static_cast<std::uint32_t>(m_placed.size()));
    m_placed.push_back(Placed{entry, Location{m_runFile, m_runLine}});

    // Counted with entry 0 and the runs before this one.
    if (m_entries.size() + m_run.size() + 1 >= m_sizeLimit)
    {
        if (!m_sizeLimitReported)
        {
            m_sizeLimitReported = true;
            addError(m_runLine, "too many entries: the table, entry 0 included, must stay below " +
                                    std::to_string(m_sizeLimit) +
                                    " entries, where dynamic identifiers begin");
        }
        return m_runTakesLines;
    }
    m_run.push_back(entry);
    return true;
}

std::string_view CDesignTable::keep(std::string_view text)
{
    // Chunks from 4 KiB, each twice the one before up to 1 MiB, or one of a
    // line's size: small designs stay small, large ones take few chunks.
    if (text.size() > m_arenaLeft)
    {
        const std::size_t chunk = std::min(
            std::size_t(4096) << std::min<std::size_t>(m_arena.size(), 8), std::size_t(1) << 20);
        const std::size_t size = std::max(chunk, text.size());
        // Not value-initialised: every byte is written before it is read.
        std::unique_ptr<char[]> fresh(new char[size]);
        m_arena.push_back(std::move(fresh));
        m_arenaNext = m_arena.back().get();
        m_arenaLeft = size;
    }
    char* const at = m_arenaNext;
    std::copy(text.begin(), text.end(), at);
    m_arenaNext += text.size();
    m_arenaLeft -= text.size();
    return std::string_view(at, text.size());
}

void CDesignTable::endRun()
{
    if (!m_runOpen)
    {
        return;
    }
    m_runOpen = false;
    m_runTakesLines = false;
    // std::string_view compares through char_traits<char>, which orders
    // bytes as unsigned char, as memcmp does. Design tools mostly write
    // sorted lists, which then cost one pass.
    if (!std::is_sorted(m_run.begin(), m_run.end()))
    {
        std::sort(m_run.begin(), m_run.end());
    }
    m_runSizes.push_back(m_run.size());
    m_entries.reserve(m_entries.size() + m_run.size());
    for (const std::string_view entry : m_run)
    {
        m_entries.emplace_back(entry);
    }
    m_run.clear();
}

void CDesignTable::addError(std::size_t line, const std::string& what)
{
    ++m_errorCount;
    if (m_errors.size() < s_maxKeptErrors)
    {
        m_errors.push_back(where(m_runFile, line) + ": error: " + what);
        return;
    }
    // One error past the kept ones: stop, as a compiler does, rather than
    // read on through what is most likely not design data at all.
    m_stopped = true;
    m_stopPlace = where(m_runFile, line);
    m_runTakesLines = false;
}

std::string CDesignTable::where(std::size_t file, std::size_t line) const
{
    return m_fileNames[file] + ":" + std::to_string(line);
}

} // namespace gfxidgen
