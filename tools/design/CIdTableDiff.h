// What changed between two identifier tables, name by name: for each type,
// the names that kept their id, moved to another id, were added or were
// removed. A name is the same name on both sides when its type and its bytes
// are equal; a renamed object is therefore one name removed and one added.
//
// The comparison indexes the new table's names by type in one hash map and
// walks the old table once: time and memory grow linearly with the two
// tables. The diff keeps views into both tables' names, so both must outlive
// it unchanged.
#ifndef GFXDESIGN_CIDTABLEDIFF_H
#define GFXDESIGN_CIDTABLEDIFF_H

#include "CIdTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gfxidgen
{

class CIdTableDiff
{
public:
    enum EChange
    {
        eKept,
        eMoved,
        eAdded,
        eRemoved
    };

    struct Change
    {
        EChange change;
        unsigned int type;
        std::uint32_t oldId; // CIdTable::s_noId for an added name
        std::uint32_t newId; // CIdTable::s_noId for a removed name
        std::string_view name;
    };

    struct Counts
    {
        std::size_t kept = 0;
        std::size_t moved = 0;
        std::size_t added = 0;
        std::size_t removed = 0;
    };

    CIdTableDiff(const CIdTable& oldTable, const CIdTable& newTable);

    // Every name of either side, by type (in the order of the type values),
    // then by old id; the added names of a type, which have no old id, come
    // after the others, by new id.
    const std::vector<Change>& getChanges() const { return m_changes; }

    // Per type, indexed by the type value; and over all types.
    const std::vector<Counts>& getCounts() const { return m_counts; }
    const Counts& getTotals() const { return m_totals; }

    // True when every name present on both sides kept its id and none was
    // removed: what a runtime built from the old table can rely on with the
    // new one. Added names do not break it.
    bool idsKept() const { return m_totals.moved == 0 && m_totals.removed == 0; }

    // The report as aligned text: the per-type counts and totals, then the
    // moved, added and removed names of each type (the kept ones too with
    // `listKept`), then the verdict.
    std::string formatText(bool listKept) const;

    // The same as one JSON object: "idsKept", "totals", and "types", one
    // object per type with its counts and its "changes" in listing order.
    std::string formatJson(bool listKept) const;

private:
    std::vector<Change> m_changes;
    std::vector<Counts> m_counts;
    Counts m_totals;
};

} // namespace gfxidgen

#endif
