/*
 * Compares two identifier tables and reports the result as text or JSON. The constructor does all
 * the matching: it indexes the new table, looks up each old entry in it, and then takes the new
 * entries that nothing matched as added. The changes end up in one list grouped by ascending type,
 * with counts per type and in total. Both formatters only read that list and those counts, and
 * they rely on the grouping to print each type's changes together.
 */
#include "CIdTableDiff.h"

#include "CDesignTable.h"
#include "CNameIndex.h"
#include "IdDump.h"
#include "TextQuoting.h"

#include <algorithm>
#include <cstdio>

namespace gfxidgen
{

namespace
{

// These words appear in both the text and the JSON report, so changing one changes both outputs.
const char* changeName(CIdTableDiff::EChange change)
{
    switch (change)
    {
    case CIdTableDiff::eKept:
        return "kept";
    case CIdTableDiff::eMoved:
        return "moved";
    case CIdTableDiff::eAdded:
        return "added";
    case CIdTableDiff::eRemoved:
        return "removed";
    }
    return "";
}

// The size estimates, the id width and the lists all ask this one function, so they agree on which
// changes are shown.
bool isListed(const CIdTableDiff::Change& change, bool listKept)
{
    return listKept || change.change != CIdTableDiff::eKept;
}

// Zero counts as one digit. For 1234 the loop divides three times, which gives 4.
std::size_t digitsOf(std::uint32_t value)
{
    std::size_t digits = 1;
    for (; value >= 10; value /= 10)
    {
        ++digits;
    }
    return digits;
}

void appendJsonString(std::string& out, std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text)
    {
        // Where char is signed, a byte from 0x80 on would be negative and could not be used to
        // index the hex digits.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (byte < 0x20 || byte > 0x7E)
        {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
        else
        {
            out += c;
        }
    }
    out += '"';
}

void appendJsonCounts(std::string& out, const CIdTableDiff::Counts& counts)
{
    out += "\"kept\": " + std::to_string(counts.kept) +
           ", \"moved\": " + std::to_string(counts.moved) +
           ", \"added\": " + std::to_string(counts.added) +
           ", \"removed\": " + std::to_string(counts.removed);
}

} // namespace

CIdTableDiff::CIdTableDiff(const CIdTable& oldTable, const CIdTable& newTable)
    : m_counts(eGfxIdTypeCount)
{
    const std::vector<CIdTable::Entry>& oldEntries = oldTable.getEntries();
    const std::vector<CIdTable::Entry>& newEntries = newTable.getEntries();

    // The new side's names by type and name, each to its place in newEntries.
    CNameIndex index;
    index.reserve(newEntries.size());
    for (std::size_t i = 0; i < newEntries.size(); ++i)
    {
        // The index does not check for duplicates, so a name may occur only once per type in the
        // new table. Of two equal entries, one would never be found and would be listed as added.
        index.insert(CNameIndex::hashOf(newTable.getName(newEntries[i]), newEntries[i].type),
                     static_cast<std::uint32_t>(i));
    }

    // Old entries in id order, so each type's list comes out by old id; the
    // unmatched new entries follow per type, by new id.
    std::vector<std::vector<Change>> perType(eGfxIdTypeCount);
    std::vector<bool> matched(newEntries.size(), false);
    for (const CIdTable::Entry& entry : oldEntries)
    {
        const std::string_view name = oldTable.getName(entry);
        // Equal hashes do not prove equal names, so the callback compares type and bytes. The same
        // name under another type is a different name.
        const std::uint32_t found =
            index.find(CNameIndex::hashOf(name, entry.type), [&](std::uint32_t i) {
                return newEntries[i].type == entry.type && newTable.getName(newEntries[i]) == name;
            });
        Counts& counts = m_counts[entry.type];
        if (found == CNameIndex::s_none)
        {
            perType[entry.type].push_back({eRemoved, entry.type, entry.id, CIdTable::s_noId, name});
            ++counts.removed;
            continue;
        }
        // Marks the new entry as present on both sides; the loop after this one reports the
        // unmarked ones as added.
        matched[found] = true;
        const std::uint32_t newId = newEntries[found].id;
        const EChange change = newId == entry.id ? eKept : eMoved;
        perType[entry.type].push_back({change, entry.type, entry.id, newId, name});
        // The conditional yields a reference to one of the two counters, so the increment changes
        // the count itself.
        ++(change == eKept ? counts.kept : counts.moved);
    }
    for (std::size_t i = 0; i < newEntries.size(); ++i)
    {
        if (!matched[i])
        {
            const CIdTable::Entry& entry = newEntries[i];
            // Appended after all old entries have been handled, which puts a type's added names
            // behind its kept, moved and removed ones.
            perType[entry.type].push_back(
                {eAdded, entry.type, CIdTable::s_noId, entry.id, newTable.getName(entry)});
            ++m_counts[entry.type].added;
        }
    }

    std::size_t total = 0;
    for (const std::vector<Change>& changes : perType)
    {
        total += changes.size();
    }
    m_changes.reserve(total);
    // Joining the lists in type order makes each type one unbroken stretch of m_changes.
    // formatText needs this to print a heading once per type, and formatJson to walk the list with
    // a single cursor.
    for (unsigned int type = 0; type < eGfxIdTypeCount; ++type)
    {
        m_changes.insert(m_changes.end(), perType[type].begin(), perType[type].end());
        const Counts& counts = m_counts[type];
        m_totals.kept += counts.kept;
        m_totals.moved += counts.moved;
        m_totals.added += counts.added;
        m_totals.removed += counts.removed;
    }
}

std::string CIdTableDiff::formatText(bool listKept) const
{
    std::string out;
    std::size_t size = 4096;
    for (const Change& change : m_changes)
    {
        // Only an estimate to save reallocations; the string still grows if a line needs more.
        size += isListed(change, listKept) ? change.name.size() + 40 : 0;
    }
    out.reserve(size);
    char line[256];
    std::snprintf(line, sizeof(line), "%5s  %-27s  %9s  %9s  %9s  %9s\n", "Value", "Type", "Kept",
                  "Moved", "Added", "Removed");
    out += line;
    // Each row overwrites the shared line buffer, so it is appended to the output at once. The
    // temporary strings behind the c_str() calls live until snprintf has returned.
    auto countsRow = [&](const char* value, const char* type, const Counts& counts) {
        std::snprintf(line, sizeof(line), "%5s  %-27s  %9s  %9s  %9s  %9s\n", value, type,
                      withThousands(counts.kept).c_str(), withThousands(counts.moved).c_str(),
                      withThousands(counts.added).c_str(), withThousands(counts.removed).c_str());
        out += line;
    };
    for (unsigned int type = 0; type < eGfxIdTypeCount; ++type)
    {
        countsRow(std::to_string(type).c_str(), getTypePrefix(type), m_counts[type]);
    }
    countsRow("", "Total", m_totals);

    // One width for every id in the lists, so the columns line up.
    std::size_t width = 1;
    for (const Change& change : m_changes)
    {
        if (isListed(change, listKept))
        {
            // A missing id counts as one digit. Measured as a number, s_noId would widen each
            // column to ten digits.
            width = std::max({width, change.oldId != CIdTable::s_noId ? digitsOf(change.oldId) : 1,
                              change.newId != CIdTable::s_noId ? digitsOf(change.newId) : 1});
        }
    }
    // No change has this type, so the first listed change always prints a heading. A type with
    // nothing to list gets none.
    unsigned int heading = eGfxIdTypeCount;
    for (const Change& change : m_changes)
    {
        if (!isListed(change, listKept))
        {
            continue;
        }
        if (change.type != heading)
        {
            heading = change.type;
            const Counts& counts = m_counts[heading];
            out += "\n";
            out += getTypePrefix(heading);
            out += ": " + withThousands(counts.moved) + " moved, " + withThousands(counts.added) +
                   " added, " + withThousands(counts.removed) + " removed, " +
                   withThousands(counts.kept) + " kept\n";
        }
        // "  moved    OLD -> NEW  "name"", the ids right-aligned.
        const bool both = change.oldId != CIdTable::s_noId && change.newId != CIdTable::s_noId;
        const std::string_view kind = changeName(change.change);
        out += "  ";
        out += kind;
        // Pads the word to nine columns, two more than "removed", the longest. A word of more than
        // nine characters would make this unsigned subtraction wrap.
        out.append(9 - kind.size(), ' ');
        if (change.oldId != CIdTable::s_noId)
        {
            appendDecimal(out, change.oldId, width);
        }
        else
        {
            out.append(width, ' ');
        }
        // Both strings are four characters wide, so the new ids line up whether or not there is an
        // arrow.
        out += both ? " -> " : "    ";
        if (change.newId != CIdTable::s_noId)
        {
            appendDecimal(out, change.newId, width);
        }
        else
        {
            out.append(width, ' ');
        }
        out += "  ";
        appendQuotedName(out, change.name);
        out += '\n';
    }

    out += '\n';
    // The verdict comes from the totals, so listKept does not affect it.
    if (idsKept())
    {
        out += "Ids kept: every name on both sides has its old id, none was removed (" +
               withThousands(m_totals.added) + " added).\n";
    }
    else
    {
        out += "Ids changed: " + withThousands(m_totals.moved) + " moved, " +
               withThousands(m_totals.removed) + " removed.\n";
    }
    return out;
}

std::string CIdTableDiff::formatJson(bool listKept) const
{
    std::string out;
    std::size_t size = 1024;
    for (const Change& change : m_changes)
    {
        size += isListed(change, listKept) ? change.name.size() + 64 : 0;
    }
    out.reserve(size);
    out += "{\n  \"idsKept\": ";
    out += idsKept() ? "true" : "false";
    out += ",\n  \"totals\": {";
    appendJsonCounts(out, m_totals);
    out += "},\n  \"types\": [";

    // Carries on from type to type and is never reset, so the whole list is walked once.
    std::size_t next = 0;
    for (unsigned int type = 0; type < eGfxIdTypeCount; ++type)
    {
        // The separator goes before each object, so no comma follows the last one.
        out += type == 0 ? "\n" : ",\n";
        out += "    {\"value\": " + std::to_string(type) + ", \"type\": ";
        appendJsonString(out, getTypePrefix(type));
        out += ", ";
        appendJsonCounts(out, m_counts[type]);
        out += ", \"changes\": [";
        bool first = true;
        // The cursor also steps over changes that are not listed; stopping at one would keep the
        // later types from reaching theirs.
        for (; next < m_changes.size() && m_changes[next].type == type; ++next)
        {
            const Change& change = m_changes[next];
            if (!isListed(change, listKept))
            {
                continue;
            }
            out += first ? "\n" : ",\n";
            first = false;
            out += "      {\"change\": \"";
            out += changeName(change.change);
            out += "\", \"name\": ";
            appendJsonString(out, change.name);
            // An id that does not exist is left out of the object, so s_noId never appears as a
            // number in the output.
            if (change.oldId != CIdTable::s_noId)
            {
                out += ", \"oldId\": " + std::to_string(change.oldId);
            }
            if (change.newId != CIdTable::s_noId)
            {
                out += ", \"newId\": " + std::to_string(change.newId);
            }
            out += '}';
        }
        // If nothing was listed, first is still true and the array closes on the same line as
        // "changes": []; otherwise the bracket gets its own line.
        out += first ? "]}" : "\n    ]}";
    }
    out += "\n  ]\n}\n";
    return out;
}

} // namespace gfxidgen
