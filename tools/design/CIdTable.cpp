/*
 * Builds and searches a table of identifiers. Names are appended to one shared buffer and each
 * entry records an offset and a size in it, so entries stay correct when the buffer reallocates.
 * The entries keep the order in which they were added, and findEntry and getTypeFigures depend on
 * that being ascending id order.
 */
#include "CIdTable.h"

#include "CDesignTable.h"

#include <algorithm>
#include <stdexcept>

namespace gfxidgen
{

void CIdTable::add(std::uint32_t id, unsigned int type, std::string_view name)
{
    // The buffer is indexed with 32 bits; design lines are at most 64 KiB and
    // a table below 10,000,000 entries, but a dump is not a design.
    if (m_names.size() + name.size() > 0xFFFFFFFFu)
    {
        throw std::length_error("identifier table names exceed 4 GiB");
    }
    // The buffer's size before the append is the new name's offset, so the entry has to be
    // recorded first.
    m_entries.push_back(Entry{id, type, static_cast<std::uint32_t>(m_names.size()),
                              static_cast<std::uint32_t>(name.size())});
    m_names.append(name.data(), name.size());
}

bool CIdTable::addText(std::uint32_t id, std::string_view text)
{
    const unsigned int type = findEntryType(text);
    if (type == eGfxIdTypeCount)
    {
        return false;
    }
    // The extra 1 skips the '_': "eGfxIdWidget_ok" is cut at 12 + 1 and leaves "ok".
    add(id, type, text.substr(getTypePrefixView(type).size() + 1));
    return true;
}

CIdTable CIdTable::fromTexts(const std::vector<std::string>& texts)
{
    CIdTable table;
    std::size_t size = 0;
    for (const std::string& text : texts)
    {
        size += text.size();
    }
    table.m_entries.reserve(texts.size());
    table.m_names.reserve(size);
    // The id is the index, so a text that is left out leaves a gap and later ids do not shift.
    for (std::size_t index = 1; index < texts.size(); ++index)
    {
        table.addText(static_cast<std::uint32_t>(index), texts[index]);
    }
    return table;
}

std::uint32_t CIdTable::findId(unsigned int type, std::string_view name) const
{
    for (const Entry& entry : m_entries)
    {
        if (entry.type == type && getName(entry) == name)
        {
            return entry.id;
        }
    }
    return s_noId;
}

const CIdTable::Entry* CIdTable::findEntry(std::uint32_t id) const
{
    const auto found =
        std::lower_bound(m_entries.begin(), m_entries.end(), id,
                         [](const Entry& entry, std::uint32_t value) { return entry.id < value; });
    return found != m_entries.end() && found->id == id ? &*found : nullptr;
}

std::vector<CIdTable::TypeFigures> CIdTable::getTypeFigures() const
{
    std::vector<TypeFigures> figures(eGfxIdTypeCount);
    for (const Entry& entry : m_entries)
    {
        TypeFigures& f = figures[entry.type];
        if (f.names == 0)
        {
            // Ids ascend, so a type's first entry has its lowest id and its last entry the
            // highest. A type without names keeps zeros in all three fields.
            f.lowest = entry.id;
        }
        f.highest = entry.id;
        ++f.names;
    }
    return figures;
}

} // namespace gfxidgen
