// Text form of the math types on standard streams. Vectors, matrices and boxes
// use a bracketed form: "[x y z]", "[x y z w]", a matrix as the tokens of its
// columns in storage order ("[[1 0 0][0 1 0][0 0 1]]" is the 3x3 identity, so
// a translation sits in the last inner token of a mat4), a box as its minimum
// and then its maximum corner ("[[0 0 0][1 2 3]]"). A colour is a bare number
// of eight hexadecimal digits, first channel in the most significant byte.
// The operators own nothing and keep no state; each touches only the stream
// and the value it is given. Errors are reported only through the stream's
// state; exceptions the caller enabled on the stream pass through.
//
// End of input: after the last token, one more read fails with eofbit and
// failbit on every kind of stream (string, file, pipe, std::cin), the state
// the standard extractors leave there; a read that fails on bad data leaves
// eofbit clear. So `while (is >> v) {} if (!is.eof()) error();` holds.
//
// Round trip: the components are written with the stream's own settings, and
// the default precision of six digits does not give back the same float.
// Insert std::setprecision(std::numeric_limits<float>::max_digits10) first to
// read back bit-identical values, subnormals included, on every standard
// library. Infinity and NaN are written as the stream spells them but cannot
// be read back (see hmimathstreams::readComponent for the syntax read).
//
// Readers on a stream that can report and change its position (string and
// file streams) measure the token with getTokenStartEnd, seek back to its
// start, read the numbers and then seek just past its closing bracket. On a
// stream that cannot report its position (a pipe, std::cin on a pipe or a
// terminal, an input-only buffer) they read the token once, front to back:
// the numbers straight from the stream, then the rest of the token with its
// brackets counted. Nothing is buffered, so no token is too long and memory
// stays constant whatever the input. A read gives the same value and the
// same success as on a seekable stream with the same bytes, and one that
// succeeds leaves the stream just past the token.
//
// NOTE: what differs on such a stream is where it stops, because nothing
// read can be given back: a read that fails has still read its token to the
// balancing closing bracket (or to the end of the input), since only then is
// it known whether the target may be written; and a matrix or box that takes
// missing inner tokens from after its own (see below) has read those too.
// Exceptions enabled on the stream are thrown once the token has been read;
// one that the stream buffer itself throws reaches the caller as
// std::ios_base::failure (with badbit exceptions enabled) instead of as
// itself. A stream that reports its position but cannot seek fails every
// bracket read, with the token read past: getTokenStartEnd cannot go back.
//
// NOTE: a component is at most 4096 characters long
// (hmimathstreams::s_maxComponentLength; white space before it does not
// count), on every kind of stream. A longer one fails the read as a text
// that is no number does: failbit, that component 0, the components after it
// untouched. The standard extraction keeps every character of a number until
// it ends, so a number without end (a stream of digits) would take all
// memory; no float needs more than about 150 characters.
//
// NOTE: an inner read of a matrix or box is not confined to the outer token.
// An outer token with too few inner tokens takes the missing ones from the
// bracketed tokens that follow it; the stream is still left just past the
// outer token's own closing bracket, except on a stream that cannot report
// its position, which is left just past the last token taken.
//
// NOTE: the operators live in the global namespace, not in glm's, so
// argument-dependent lookup does not find the vector and matrix ones. Code in
// a namespace that declares an operator<< or >> of its own hides them; bring
// them back there with `using ::operator<<;` and `using ::operator>>;`.
//
// Stream settings: the bracket operators change none. The colour writer
// leaves fill '0' and the hexadecimal base on the stream (the width of 8 is
// used up by the number), so integers written later come out in hex, and
// restores the adjustment and showbase flags it sets aside; the
// colour reader leaves the hexadecimal base, so integers read later are taken
// as hex. Floating-point insertion and extraction ignore the base.
#ifndef RAVELIN_HMIMATHSTREAMS_H
#define RAVELIN_HMIMATHSTREAMS_H

#include "ravelin/RavelinExport.h"
#include "ravelin/RavelinGlmLayout.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <istream>
#include <ostream>

class CHmiAxisAlignedBoundingBox;
class CHmiColor;

// Measures the next token that begins with `open` and ends with the `close`
// that balances it; only that pair of characters is counted, any characters
// before the first `open` are skipped. On true, `start` is the position just
// after the opening character, `end` the position of the closing one, and the
// stream is back where it was, nothing consumed.
//
// On false (no opening character, no balancing closing one, or a stream that
// was not good on entry) the stream is failed and left where the scan stopped,
// normally at the end of the input; `end` then holds the invalid position -1
// and `start` nothing to rely on. NOTE: a scan that ran into the end of the
// input sets eofbit as well as failbit, as the standard extractors do there. With `open` equal to
// `close` no token can ever balance, so the scan always runs to the end and fails.
//
// NOTE: a stream that cannot report its position (tellg() gives -1: a pipe,
// an input-only buffer) also gives false with the stream failed, before
// anything is read; so does one whose seek back to the entry position
// fails, with the token then consumed. True thus always means a token that
// the caller can seek to. The readers do not need that: they read such a
// stream front to back.
[[nodiscard]] RAVELIN_API bool getTokenStartEnd(std::istream& is, char open, char close,
                                                std::streampos& start, std::streampos& end);

// Not API: the readers' path on a stream that cannot report its position,
// and the bounded component read of every path.
namespace hmimathstreams
{

using Traits = std::istream::traits_type;

// The most characters a component may take, sign, point and exponent
// included. No float needs more than about 150 to be written exactly (2^-149
// in fixed notation); what is longer is padding or garbage.
constexpr std::streamsize s_maxComponentLength = 4096;

// One component, read as a formatted extraction (white space skipped as the
// stream says, its state and exceptions as the standard extractors leave
// them) of a number in the decimal syntax of the stream's locale: an optional
// sign, digits with the locale's decimal point and, where its numpunct
// groups, thousands separators between the digits before the point, then
// optionally 'e' or 'E', a sign and digits. The value is the text's correctly
// rounded one, subnormals included. It fails (failbit) with 0 stored on no
// number: infinity, NaN and hexadecimal spellings are none, nor a sign, a
// point or an exponent marker without its digits, which the read still takes
// ("1e" stops after the e); and with the largest value of the sign stored
// past the type's range. Groups that do not fit the locale's grouping fail
// with the value stored; a separator where a group is due (first, or after
// another) ends the number, which fails with 0. A number longer than
// s_maxComponentLength characters fails: failbit, the component 0, the stream
// standing after the characters taken.
// These are the answers GCC's library gives; they are the same on every
// standard and C library, because the number is scanned here, converted
// without the C locale (fast_float; a long double wider than a double by the
// C library on a text of digits and exponent only, which no C locale reads
// otherwise), and only the locale's numpunct is asked. So a num_get facet of
// the caller's own in the locale is not used.
// NOTE: GCC's library counts a group's digits in a char, so that a group of
// 128 digits or more wraps there (259 digits pass as 3); here a group is
// counted as it is, and one that long never fits a grouping.
// NOTE: the standard extraction keeps every character of a number until it
// ends, so one endless run of digits would take all memory; this takes a
// bounded amount.
RAVELIN_API std::istream& readComponent(std::istream& is, float& value);
RAVELIN_API std::istream& readComponent(std::istream& is, double& value);
RAVELIN_API std::istream& readComponent(std::istream& is, long double& value);

// Any other component type: the stream's own extraction (integers keep no
// digits, so they need no bound).
template <typename T>
std::istream& readComponent(std::istream& is, T& value)
{
    return is >> value;
}

// True when the stream is good and cannot report its position. A stream that
// is not good takes the ordinary path, whose scan fails at once.
inline bool cannotTell(std::istream& is)
{
    if (!is.good())
    {
        return false;
    }
    const bool noPosition = is.tellg() == std::streampos(std::streamoff(-1));
    return noPosition && is.good();
}

// Reads up to and including the next '['; false at the end of the input,
// with the stream failed there as the scan leaves it. Sets `passedClose` when
// a ']' was read on the way: a matrix or box learns so that its own token
// ended between two inner ones.
inline bool skipPastOpen(std::istream& is, bool& passedClose)
{
    for (;;)
    {
        const Traits::int_type next = is.get();
        if (Traits::eq_int_type(next, Traits::eof()))
        {
            return false;
        }
        if (Traits::to_char_type(next) == '[')
        {
            return true;
        }
        if (Traits::to_char_type(next) == ']')
        {
            passedClose = true;
        }
    }
}

// Reads up to and including the ']' that balances an opening bracket already
// read, counting the nested ones; false at the end of the input.
inline bool skipPastClose(std::istream& is)
{
    std::streamoff depth = 1;
    for (;;)
    {
        const Traits::int_type next = is.get();
        if (Traits::eq_int_type(next, Traits::eof()))
        {
            return false;
        }
        const char c = Traits::to_char_type(next);
        if (c == '[')
        {
            ++depth;
        }
        else if (c == ']' && --depth == 0)
        {
            return true;
        }
    }
}

enum class ETokenRead
{
    eComplete,     // every component read, the token read to its balancing ']'
    eBadComponent, // a component failed, the token read to its balancing ']'
    eIncomplete,   // the input ended first: no '[', or no balancing ']'
};

// Reads the next vector token into `parts`: skips to its '[', extracts the
// components (the numbers and the white space between them never hold a
// bracket, so this stays inside the token, as on a seekable stream), then
// reads the rest of the token. After a failing component the state is
// cleared so that the rest can be read; the caller fails the stream once it
// knows the outcome. On eIncomplete the stream is failed at the end of the
// input and `parts` may hold numbers that must not be stored.
template <glm::length_t N, typename T>
ETokenRead readVectorToken(std::istream& is, glm::vec<N, T, glm::defaultp>& parts,
                           bool& passedClose)
{
    if (!skipPastOpen(is, passedClose))
    {
        return ETokenRead::eIncomplete;
    }
    glm::length_t read = 0;
    while (read < N && readComponent(is, parts[read]))
    {
        ++read;
    }
    const bool bad = read < N;
    if (bad)
    {
        // Only a component that failed before the end of the input leaves a
        // token that may still balance.
        if (is.rdstate() != std::ios::failbit)
        {
            return ETokenRead::eIncomplete;
        }
        is.clear();
    }
    if (!skipPastClose(is))
    {
        return ETokenRead::eIncomplete;
    }
    return bad ? ETokenRead::eBadComponent : ETokenRead::eComplete;
}

// Runs `read(enabled)` with the stream's exceptions switched off, so that a
// failing component does not leave the token half read, and then switches
// them back on: that throws std::ios_base::failure when the read left a
// state the caller enabled exceptions for, as the same read on a seekable
// stream would have thrown. NOTE: an exception thrown by the stream buffer
// itself is meanwhile held as badbit, as the stream does when badbit
// exceptions are off; with them on, the caller gets std::ios_base::failure
// in its place. Letting it through would leave the caller's exception mask
// switched off.
template <typename Read>
std::istream& withExceptionsDeferred(std::istream& is, Read read)
{
    const std::ios::iostate enabled = is.exceptions();
    if (enabled == std::ios::goodbit)
    {
        read(enabled);
        return is;
    }
    is.exceptions(std::ios::goodbit);
    read(enabled);
    is.exceptions(enabled);
    return is;
}

// A vector read front to back: the target is written only once the token is
// known to end, then as on a seekable stream.
template <glm::length_t N, typename T>
std::istream& readVector(std::istream& is, glm::vec<N, T, glm::defaultp>& v)
{
    return withExceptionsDeferred(is, [&is, &v](std::ios::iostate) {
        glm::vec<N, T, glm::defaultp> parts = v;
        bool passedClose = false;
        const ETokenRead result = readVectorToken(is, parts, passedClose);
        if (result == ETokenRead::eIncomplete)
        {
            return;
        }
        v = parts;
        if (result == ETokenRead::eBadComponent)
        {
            is.setstate(std::ios::failbit);
        }
    });
}

// Just past a token's closing bracket. A failed stream is not moved: seekg
// would only clear its eofbit on the way, which an inner read that ran into
// the end of the input set.
inline void seekPastToken(std::istream& is, std::streampos end)
{
    if (!is.fail())
    {
        is.seekg(end + std::streamoff(1));
    }
}

// The vector readers on a stream that can report and change its position;
// a matrix or box reads its columns with them once its own read has found
// that the stream can.
template <typename T>
std::istream& readVectorBySeeking(std::istream& is, glm::vec<3, T, glm::defaultp>& v)
{
    std::streampos start;
    std::streampos end;
    if (!getTokenStartEnd(is, '[', ']', start, end))
    {
        return is;
    }
    is.seekg(start);
    readComponent(readComponent(readComponent(is, v.x), v.y), v.z);
    seekPastToken(is, end);
    return is;
}

template <typename T>
std::istream& readVectorBySeeking(std::istream& is, glm::vec<4, T, glm::defaultp>& v)
{
    std::streampos start;
    std::streampos end;
    if (!getTokenStartEnd(is, '[', ']', start, end))
    {
        return is;
    }
    is.seekg(start);
    readComponent(readComponent(readComponent(readComponent(is, v.x), v.y), v.z), v.w);
    seekPastToken(is, end);
    return is;
}

} // namespace hmimathstreams

template <typename T>
std::ostream& operator<<(std::ostream& os, const glm::vec<3, T, glm::defaultp>& v)
{
    return os << "[" << v.x << " " << v.y << " " << v.z << "]";
}

template <typename T>
std::ostream& operator<<(std::ostream& os, const glm::vec<4, T, glm::defaultp>& v)
{
    return os << "[" << v.x << " " << v.y << " " << v.z << " " << v.w << "]";
}

// The vector readers skip anything before the token and anything after its
// last expected component. When the scan fails the target is untouched. When
// a component cannot be read the stream stays failed where the extraction
// stopped (past the token, on a stream that cannot report its position): the
// components before it hold their new values, the failing one what the
// extraction leaves, the later ones are untouched.
template <typename T>
std::istream& operator>>(std::istream& is, glm::vec<3, T, glm::defaultp>& v)
{
    if (hmimathstreams::cannotTell(is))
    {
        return hmimathstreams::readVector(is, v);
    }
    return hmimathstreams::readVectorBySeeking(is, v);
}

template <typename T>
std::istream& operator>>(std::istream& is, glm::vec<4, T, glm::defaultp>& v)
{
    if (hmimathstreams::cannotTell(is))
    {
        return hmimathstreams::readVector(is, v);
    }
    return hmimathstreams::readVectorBySeeking(is, v);
}

RAVELIN_API std::ostream& operator<<(std::ostream& os, const glm::mat3& m);
RAVELIN_API std::ostream& operator<<(std::ostream& os, const glm::mat4& m);

// Read the columns in storage order with the vector reader. The column that
// fails follows the vector rule; the columns after it are untouched.
RAVELIN_API std::istream& operator>>(std::istream& is, glm::mat3& m);
RAVELIN_API std::istream& operator>>(std::istream& is, glm::mat4& m);

RAVELIN_API std::ostream& operator<<(std::ostream& os, const CHmiAxisAlignedBoundingBox& box);

// The first inner token becomes the minimum and the second the maximum, as
// they stand: no reordering, no validation. Once a token has been found both
// corners are set, also when a read fails: every component not read is then
// 0. NOTE: an exception enabled on the stream leaves the box untouched.
RAVELIN_API std::istream& operator>>(std::istream& is, CHmiAxisAlignedBoundingBox& box);

// Sets fill '0', width 8 and the hexadecimal base (only the base field) and
// inserts the packed number: every channel is exactly two hex digits, upper
// case if the caller set uppercase. Fill and base stay on the stream. NOTE:
// the caller's adjustment and base-prefix (showbase) flags are set aside for
// the insertion and restored afterwards: left adjustment would put the zeros
// after the digits and showbase would put "0x" among the eight characters,
// and either text reads back as another colour.
RAVELIN_API std::ostream& operator<<(std::ostream& os, const CHmiColor& color);

// Sets the hexadecimal base (it stays on the stream) and extracts one unsigned
// 32-bit number; fewer than eight digits leave the high channels 0. No
// brackets are expected. It takes what GCC's library takes, on every
// library: an optional sign ('-' negates modulo 2^32, so "-1" is ffffffff),
// an optional "0x" or "0X" after a single 0, hex digits (and the locale's
// thousands separators where it groups); "10x" is 0x10 and stops at the x.
// NOTE: a read that fails (no hex digit, "0x" alone, a value above 32 bits)
// leaves the colour unchanged.
RAVELIN_API std::istream& operator>>(std::istream& is, CHmiColor& color);

#endif
