// A static identifier table as the tools inspect and compare it: for each
// entry from 1 on, its identifier (the entry's index), its type and its name
// (the text after the type's prefix and '_'). Entry 0, which belongs to no
// type, is not held. gfxid makes one from a checked design (CDesignTable),
// from the table compiled into the library, or from a dump (IdDump.h).
//
// The table owns its names, all in one buffer; the views that getName and
// findId work with point into it and stay valid until the table is changed
// or destroyed.
#ifndef GFXDESIGN_CIDTABLE_H
#define GFXDESIGN_CIDTABLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gfxidgen
{

class CIdTable
{
public:
    // No identifier, as the registry's INVALID_GFXID.
    static constexpr std::uint32_t s_noId = 0xFFFFFFFFu;

    struct Entry
    {
        std::uint32_t id;
        unsigned int type;
        std::uint32_t nameOffset;
        std::uint32_t nameSize;
    };

    // Appends an entry; its id must be above every id held (the caller
    // checks: dumps report it as an error, tables are in index order).
    void add(std::uint32_t id, unsigned int type, std::string_view name);

    // Appends the table text `text` ("prefix_name") as entry `id`; false,
    // with nothing added, when the text belongs to no identifier type.
    bool addText(std::uint32_t id, std::string_view text);

    // A table from the texts of a whole table in index order, entry 0 first
    // (CDesignTable::getEntries()). Texts that belong to no type are left
    // out; a checked design has none but entry 0.
    static CIdTable fromTexts(const std::vector<std::string>& texts);

    const std::vector<Entry>& getEntries() const { return m_entries; }
    std::string_view getName(const Entry& entry) const
    {
        return std::string_view(m_names).substr(entry.nameOffset, entry.nameSize);
    }

    // Entries of a table, entry 0 included: one more than the highest id (1
    // for a table without entries). A dump may leave ids out; they count.
    std::uint32_t getEntryCount() const
    {
        return m_entries.empty() ? 1u : m_entries.back().id + 1u;
    }

    // The identifier of `name` in `type`, or s_noId. A linear search: the
    // tools ask once per run; CIdTableDiff indexes the table itself.
    std::uint32_t findId(unsigned int type, std::string_view name) const;

    // The entry of identifier `id`, or null. Binary search over the ids.
    const Entry* findEntry(std::uint32_t id) const;

    // For each type: how many names, and the lowest and highest identifier.
    struct TypeFigures
    {
        std::uint32_t names = 0;
        std::uint32_t lowest = 0;
        std::uint32_t highest = 0;
    };
    std::vector<TypeFigures> getTypeFigures() const;

private:
    std::vector<Entry> m_entries;
    std::string m_names;
};

} // namespace gfxidgen

#endif
