/*
 * Turns an identifier table into dump text, and dump text back into a table one line at a time.
 * The writer checks a name's bytes before it appends that entry and gives up the whole dump on a
 * bad one. The reader takes a line through id, type and quoted name, then checks it against the
 * lines accepted before it. Only a line that passes everything changes the table, the name index
 * and the list of line numbers, so these three stay in step. Errors go through addError, whose
 * result tells addLine whether reading goes on.
 */
#include "IdDump.h"

#include "CDesignTable.h"
#include "DesignFile.h"
#include "TextQuoting.h"

#include <cstdio>

namespace gfxidgen
{

namespace
{

bool isPrintableAscii(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte <= 0x7E;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// Copies runs of plain bytes in one go. A quote or backslash ends a run, and after its escape it
// becomes the first byte of the next run: for a"b the pieces are a, then a backslash, then "b.
void appendQuotedName(std::string& out, std::string_view name)
{
    out += '"';
    std::size_t plain = 0;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        if (name[i] == '"' || name[i] == '\\')
        {
            out.append(name.data() + plain, i - plain);
            out += '\\';
            plain = i;
        }
    }
    out.append(name.data() + plain, name.size() - plain);
    out += '"';
}

std::string quoteName(std::string_view name)
{
    std::string out;
    out.reserve(name.size() + 2);
    appendQuotedName(out, name);
    return out;
}

bool writeDump(const CIdTable& table, std::string& out, std::string& error)
{
    out.clear();
    std::size_t size = s_dumpHeader.size();
    for (const CIdTable::Entry& entry : table.getEntries())
    {
        size += entry.nameSize + 48;
    }
    out.reserve(size);
    out += s_dumpHeader;
    for (const CIdTable::Entry& entry : table.getEntries())
    {
        const std::string_view name = table.getName(entry);
        for (std::size_t i = 0; i < name.size(); ++i)
        {
            if (!isPrintableAscii(name[i]))
            {
                error = "entry " + std::to_string(entry.id) + " (" + getTypePrefix(entry.type) +
                        " " + quoteForMessage(name, i) +
                        ") holds a byte outside printable ASCII, which a dump cannot hold";
                // A failed call leaves no half-written dump behind for a caller to use.
                out.clear();
                return false;
            }
        }
        // No width is given, so no padding: the reader needs the id's first digit at the start of
        // the line.
        appendDecimal(out, entry.id);
        out += ' ';
        out += getTypePrefixView(entry.type);
        out += ' ';
        appendQuotedName(out, name);
        out += '\n';
    }
    return true;
}

CDumpReader::CDumpReader(const std::string& fileName) : m_fileName(escapeForMessage(fileName)) {}

// The result is what addLine returns: true to go on with the next line, false to stop. The error
// that finds the list full is counted but not kept; only its place is.
bool CDumpReader::addError(const std::string& what)
{
    ++m_errorCount;
    const std::string place = m_fileName + ":" + std::to_string(m_line);
    if (m_errors.size() < CDesignTable::s_maxKeptErrors)
    {
        m_errors.push_back(place + ": error: " + what);
        return true;
    }
    m_stopped = true;
    m_stopPlace = place;
    return false;
}

bool CDumpReader::addLine(std::string_view line)
{
    if (m_stopped || m_ended)
    {
        return false;
    }
    // Counted before any check, so that skipped and faulty lines also move the number and messages
    // match the file.
    ++m_line;
    if (!line.empty() && line.back() == '\r')
    {
        line.remove_suffix(1);
    }
    if (line.size() > s_maxLineLength)
    {
        addError("line longer than " + std::to_string(s_maxLineLength) +
                 " bytes; the rest of this file is not read: " + quoteForMessage(line));
        // The message says where and why; this is no error limit.
        m_ended = true;
        return false;
    }
    // Tested on every line and ahead of the comment check; otherwise a mark in front of '#' would
    // be reported as a bad id.
    if (line.substr(0, s_utf8ByteOrderMark.size()) == s_utf8ByteOrderMark)
    {
        return addError(describeByteOrderMark(m_line, 0) + quoteForMessage(line));
    }
    if (line.empty() || line[0] == '#')
    {
        return true;
    }

    // The id: decimal digits, then one space.
    std::size_t pos = 0;
    while (pos < line.size() && isDigit(line[pos]))
    {
        ++pos;
    }
    const std::string_view idText = line.substr(0, pos);
    std::uint32_t id = 0;
    bool idOk = !idText.empty() && pos < line.size() && line[pos] == ' ';
    for (const char c : idText)
    {
        id = id * 10 + static_cast<std::uint32_t>(c - '0');
        // Checked after each digit, so a long run of digits is refused before id can overflow.
        // Leading zeros pass: 007 is 7.
        if (id >= s_firstDynamicId)
        {
            idOk = false;
            break;
        }
    }
    if (!idOk || id == 0)
    {
        // With no space in the line, find gives npos and substr shows the whole line.
        const std::size_t space = line.find(' ');
        return addError("bad id " + quoteForMessage(line.substr(0, space)) +
                        ": an entry begins with its id, a decimal number from 1 to 9999999, "
                        "and one space");
    }
    ++pos;

    // The type: an enumerator name, then one space.
    const std::size_t typeEnd = line.find(' ', pos);
    const std::string_view typeText = line.substr(
        pos, typeEnd == std::string_view::npos ? std::string_view::npos : typeEnd - pos);
    const unsigned int type = findTypeByPrefix(typeText);
    if (type == eGfxIdTypeCount)
    {
        const std::string suggestion = suggestTypePrefix(typeText);
        return addError("unknown type " + quoteForMessage(typeText) +
                        ": the id is followed by an EGfxIdentifierType name and one space" +
                        (suggestion.empty() ? "" : "; " + suggestion));
    }
    // If no space followed the type, npos + 1 wraps to 0 and pos means nothing, so the next test
    // must look at typeEnd first.
    pos = typeEnd + 1;

    // The name, in double quotes.
    if (typeEnd == std::string_view::npos || pos >= line.size() || line[pos] != '"')
    {
        return addError("no name in double quotes after the type: " +
                        quoteForMessage(line, pos < line.size() ? pos : line.size()));
    }
    std::string& name = m_name;
    name.clear();
    bool closed = false;
    // The first ++pos steps over the opening quote; the loop's own steps over the second byte of
    // an escape.
    for (++pos; pos < line.size(); ++pos)
    {
        // Plain bytes in one go, up to the next one that needs a look.
        const std::size_t plain = pos;
        while (pos < line.size() && line[pos] != '"' && line[pos] != '\\' &&
               isPrintableAscii(line[pos]))
        {
            ++pos;
        }
        name.append(line.data() + plain, pos - plain);
        if (pos == line.size())
        {
            break;
        }
        const char c = line[pos];
        if (c == '"')
        {
            closed = true;
            // Leaves pos just after the closing quote, where the check for trailing text expects
            // it.
            ++pos;
            break;
        }
        if (!isPrintableAscii(c))
        {
            if (line.substr(pos, s_utf8ByteOrderMark.size()) == s_utf8ByteOrderMark)
            {
                return addError(describeByteOrderMark(m_line, pos) + quoteForMessage(line, pos));
            }
            // The column is at most s_maxLineLength, six digits, so the text always fits.
            char what[96];
            std::snprintf(what, sizeof(what),
                          "byte 0x%02X at column %zu is not printable ASCII, which no name "
                          "holds: ",
                          static_cast<unsigned int>(static_cast<unsigned char>(c)), pos + 1);
            return addError(what + quoteForMessage(line, pos));
        }
        if (c == '\\')
        {
            if (pos + 1 < line.size() && (line[pos + 1] == '"' || line[pos + 1] == '\\'))
            {
                // Moves onto the escaped byte and stores it without its backslash. It must not go
                // through the tests above, where an escaped quote would close the name.
                name += line[++pos];
                continue;
            }
            return addError("backslash at column " + std::to_string(pos + 1) +
                            " escapes neither '\"' nor '\\': " + quoteForMessage(line, pos));
        }
    }
    if (!closed)
    {
        return addError("the name has no closing quote: " + quoteForMessage(line, line.size()));
    }
    if (pos != line.size())
    {
        return addError("text after the name's closing quote at column " + std::to_string(pos + 1) +
                        ": " + quoteForMessage(line, pos));
    }

    if (id <= m_lastId)
    {
        return addError("id " + std::to_string(id) + " does not follow id " +
                        std::to_string(m_lastId) + " (line " + std::to_string(m_lastIdLine) +
                        "): ids ascend, each once");
    }
    const std::uint64_t hash = CNameIndex::hashOf(name, type);
    const std::vector<CIdTable::Entry>& entries = m_table.getEntries();
    // The index works with positions in the entry list, not ids. Names with equal hashes are told
    // apart by comparing type and text, and the same name under another type is no repeat.
    const std::uint32_t first = m_index.find(hash, [&](std::uint32_t index) {
        return entries[index].type == type && m_table.getName(entries[index]) == name;
    });
    if (first != CNameIndex::s_none)
    {
        return addError(std::string(getTypePrefix(type)) + " name " + quoteForMessage(name) +
                        " again (first at " + m_fileName + ":" + std::to_string(m_lines[first]) +
                        "): a name has one id");
    }
    m_lastId = id;
    m_lastIdLine = m_line;
    // The entry's position is the list's size before the entry is added, so this must come before
    // m_table.add. m_lines grows by one here too, which keeps m_lines[position] the line of that
    // entry.
    m_index.insert(hash, static_cast<std::uint32_t>(entries.size()));
    m_lines.push_back(m_line);
    m_table.add(id, type, name);
    return true;
}

// True says only that the file could be read. Bad lines are recorded in the reader, so callers
// must check hasErrors() as well.
bool readDumpFile(const std::string& path, CDumpReader& reader, std::string& error,
                  int* errorNumber, bool regularOnly)
{
    return forEachLine(
        path, CDumpReader::s_maxLineLength + 1,
        [&reader](std::string_view line) { return reader.addLine(line); }, error, errorNumber,
        regularOnly);
}

} // namespace gfxidgen
