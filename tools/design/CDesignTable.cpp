#include "CDesignTable.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace gfxidgen
{

namespace
{

struct TypeName
{
    EGfxIdentifierType type;
    const char* prefix;
};

// The prefix is spelled by the enumerator itself, so it cannot drift from
// EGfxIdentifierType.
#define GFXIDGEN_TYPE(enumerator)                                                                  \
    {                                                                                              \
        enumerator, #enumerator                                                                    \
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

} // namespace

unsigned int findEntryType(std::string_view entry)
{
    for (const TypeName& typeName : s_typeNames)
    {
        const std::string_view prefix(typeName.prefix);
        if (entry.size() > prefix.size() && entry.compare(0, prefix.size(), prefix) == 0 &&
            entry[prefix.size()] == '_')
        {
            return static_cast<unsigned int>(typeName.type);
        }
    }
    return eGfxIdTypeCount;
}

CDesignTable::CDesignTable(std::uint32_t sizeLimit) : m_sizeLimit(sizeLimit)
{
    m_entries.emplace_back(s_reservedEntry);
}

void CDesignTable::addRun(const std::string& fileName, std::string_view contents)
{
    const std::size_t file = m_fileNames.size();
    m_fileNames.push_back(fileName);

    std::vector<std::string> run;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    while (pos < contents.size())
    {
        const std::size_t newline = contents.find('\n', pos);
        const std::size_t end = newline == std::string_view::npos ? contents.size() : newline;
        std::string_view line = contents.substr(pos, end - pos);
        pos = newline == std::string_view::npos ? contents.size() : newline + 1;
        ++lineNumber;

        // A CR right before the line end is part of a CRLF line end, not of
        // the entry; so a line of only a CR is an empty line.
        if (!line.empty() && line.back() == '\r')
        {
            line.remove_suffix(1);
        }
        if (line.empty())
        {
            continue;
        }

        const auto badByte = std::find_if(line.begin(), line.end(), [](char c) {
            return !isPrintableAscii(static_cast<unsigned char>(c));
        });
        if (badByte != line.end())
        {
            char what[96];
            std::snprintf(what, sizeof(what),
                          "byte 0x%02X at column %zu is not printable ASCII (0x20 to 0x7E)",
                          static_cast<unsigned int>(static_cast<unsigned char>(*badByte)),
                          static_cast<std::size_t>(badByte - line.begin()) + 1);
            addError(file, lineNumber, what);
            continue;
        }

        std::string entry(line);
        if (line == s_reservedEntry)
        {
            addError(file, lineNumber, "\"" + entry + "\" is reserved for entry 0");
            continue;
        }
        if (findEntryType(line) == eGfxIdTypeCount)
        {
            addError(file, lineNumber,
                     "\"" + entry +
                         "\" belongs to no identifier type: an entry is an EGfxIdentifierType "
                         "name, '_' and the object's name");
            continue;
        }

        const auto placed = m_firstPlaces.emplace(entry, Location{file, lineNumber});
        if (!placed.second)
        {
            addError(file, lineNumber,
                     "duplicate entry \"" + entry + "\" (first at " +
                         where(placed.first->second.file, placed.first->second.line) + ")");
            continue;
        }

        // Counted with entry 0 and the runs before this one.
        if (m_entries.size() + run.size() + 1 >= m_sizeLimit)
        {
            if (!m_sizeLimitReported)
            {
                m_sizeLimitReported = true;
                addError(file, lineNumber,
                         "too many entries: the table, entry 0 included, must stay below " +
                             std::to_string(m_sizeLimit) +
                             " entries, where dynamic identifiers begin");
            }
            continue;
        }
        run.push_back(std::move(entry));
    }

    // std::string compares through char_traits<char>, which orders bytes as
    // unsigned char, as memcmp does.
    std::sort(run.begin(), run.end());
    m_runSizes.push_back(run.size());
    m_entries.insert(m_entries.end(), std::make_move_iterator(run.begin()),
                     std::make_move_iterator(run.end()));
}

void CDesignTable::addError(std::size_t file, std::size_t line, const std::string& what)
{
    ++m_errorCount;
    if (m_errors.size() < s_maxKeptErrors)
    {
        m_errors.push_back(where(file, line) + ": error: " + what);
    }
}

std::string CDesignTable::where(std::size_t file, std::size_t line) const
{
    return m_fileNames[file] + ":" + std::to_string(line);
}

} // namespace gfxidgen
