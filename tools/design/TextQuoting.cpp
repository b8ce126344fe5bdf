/*
 * Formats text and numbers for messages and listings. The functions share no changing state;
 * shellWordForMessage falls back on quoteForMessage for words it cannot show as typed, and the
 * rest work alone.
 */
#include "TextQuoting.h"

namespace gfxidgen
{

std::string quoteForMessage(std::string_view text, std::size_t focus, char quote, std::size_t limit)
{
    std::size_t start = 0;
    std::size_t end = text.size();
    if (limit > 0 && text.size() > limit)
    {
        // Centres the window on focus, then pulls it back inside the text. With limit 80 and 200
        // bytes, focus 100 shows bytes 60 to 139, and focus 190 shows 120 to 199.
        start = focus > limit / 2 ? focus - limit / 2 : 0;
        if (start > text.size() - limit)
        {
            start = text.size() - limit;
        }
        end = start + limit;
    }

    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The 8 covers two quotes and two "..."; escapes may still make the string grow.
    out.reserve(end - start + 8);
    if (start > 0)
    {
        out += "...";
    }
    out += quote;
    for (std::size_t i = start; i < end; ++i)
    {
        const char c = text[i];
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == quote)
        {
            out += '\\';
            out += c;
        }
        else if (byte >= 0x20 && byte <= 0x7E)
        {
            out += c;
        }
        else
        {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    out += quote;
    if (end < text.size())
    {
        out += "...";
    }
    return out;
}

// Backslashes stay single, so a Windows path keeps its usual look.
std::string escapeForMessage(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7E)
        {
            out += c;
        }
        else
        {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

std::string shellWordForMessage(std::string_view word, bool alwaysQuoted)
{
    // An empty word must be quoted, or it would vanish from the command.
    if (!alwaysQuoted && !word.empty() &&
        word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "0123456789_-./+:=@%,") == std::string_view::npos)
    {
        return std::string(word);
    }
    std::string quoted = "'";
    for (const char c : word)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E)
        {
            return quoteForMessage(word, 0, '\'', 0);
        }
        // A single quote cannot stand inside single quotes, so the string is closed, an escaped
        // quote added and the string reopened: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Both texts end in a colon and a space because the caller appends the quoted line.
std::string describeByteOrderMark(std::size_t line, std::size_t column)
{
    if (line == 1 && column == 0)
    {
        return "the file begins with a UTF-8 byte order mark (bytes EF BB BF); save it without "
               "one, as plain ASCII: ";
    }
    return "a UTF-8 byte order mark (bytes EF BB BF) at column " + std::to_string(column + 1) +
           "; remove it, names are printable ASCII: ";
}

std::string withThousands(unsigned long long value)
{
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i)
    {
        // A comma goes where a multiple of three digits remains: in 30706 that is at i = 2. The
        // test for i = 0 keeps 706 from starting with one.
        if (i != 0 && (digits.size() - i) % 3 == 0)
        {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

void appendDecimal(std::string& out, unsigned long long value, std::size_t width)
{
    char digits[24];
    std::size_t count = 0;
    // Runs at least once, so that 0 gives a digit. Digits come out lowest first and are appended
    // in reverse below.
    do
    {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    // A number wider than width is written in full, never cut.
    if (width > count)
    {
        out.append(width - count, ' ');
    }
    while (count > 0)
    {
        out += digits[--count];
    }
}

} // namespace gfxidgen
