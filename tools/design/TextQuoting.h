// How the tools show a text they did not write (a design line, a name, an
// argument) in a message: quoted, with every byte a terminal could act on
// escaped, and cut to a window around the byte that matters, so that neither
// a control sequence nor a megabyte line reaches the reader's terminal.
#ifndef GFXDESIGN_TEXTQUOTING_H
#define GFXDESIGN_TEXTQUOTING_H

#include <cstddef>
#include <string>
#include <string_view>

namespace gfxidgen
{

// At most this many bytes of a text are quoted in a message.
inline constexpr std::size_t s_quotedBytes = 80;

// `text` between `quote` characters: '\\' and `quote` are escaped with a
// backslash, bytes outside printable ASCII (0x20 to 0x7E) as \xHH. A text
// longer than `limit` bytes shows only `limit` of them, a window around byte
// `focus` (0-based), with "..." outside the quotes where it was cut.
std::string quoteForMessage(std::string_view text, std::size_t focus = 0, char quote = '"',
                            std::size_t limit = s_quotedBytes);

// `text` with every byte outside printable ASCII written \xHH, and nothing
// else changed: for a file name at the head of a message ("FILE:LINE: ..."),
// which is not quoted, so that tools that read such lines still find it.
std::string escapeForMessage(std::string_view text);

// `word` as one word of a POSIX shell command that a message shows: bare when
// every byte is one no shell treats specially (unless `alwaysQuoted`), else
// in single quotes. A word with a byte outside printable ASCII cannot be
// shown as typed: it is quoted as quoteForMessage quotes (\xHH, in single
// quotes, uncut), so no control byte reaches the terminal.
std::string shellWordForMessage(std::string_view word, bool alwaysQuoted = false);

// The UTF-8 byte order mark, which editors may put at the start of a file
// (and `cat` then in the middle of one). Names are ASCII, so the tools refuse
// it, but name it for what it is: it is invisible in most editors.
inline constexpr std::string_view s_utf8ByteOrderMark = "\xEF\xBB\xBF";

// What a message says of a byte order mark at `column` (0-based) of line
// `line` (1-based), up to the quote of the line: at the very start of a file,
// to save it without one; anywhere else, to remove it.
std::string describeByteOrderMark(std::size_t line, std::size_t column);

// 30706 as "30,706", the form the tools' tables use for counts.
std::string withThousands(unsigned long long value);

// Appends `value` in decimal, right-aligned in `width` columns; for the
// tools' long listings, without a format string or an allocation per line.
void appendDecimal(std::string& out, unsigned long long value, std::size_t width = 0);

} // namespace gfxidgen

#endif
