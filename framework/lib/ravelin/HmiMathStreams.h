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
// Round trip: the components are written with the stream's own settings, and
// the default precision of six digits does not give back the same float.
// Insert std::setprecision(std::numeric_limits<float>::max_digits10) first to
// read back bit-identical values. Infinity and NaN are written as the stream
// spells them but cannot be read back.
//
// Readers need a stream that can report and change its position (string and
// file streams can): they measure the token with getTokenStartEnd, seek back
// to its start, read the numbers and then seek just past its closing bracket.
// On a stream that cannot seek, every bracket read fails as if no token were
// there: the target is untouched (a box too) and the stream failed.
//
// NOTE: an inner read of a matrix or box is not confined to the outer token.
// An outer token with too few inner tokens takes the missing ones from the
// bracketed tokens that follow it; the stream is still left just past the
// outer token's own closing bracket.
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
// and `start` nothing to rely on. With `open` equal to `close` no token can
// ever balance, so the scan always runs to the end and fails.
//
// NOTE: a stream that cannot report its position (tellg() gives -1: a pipe,
// an input-only buffer) also gives false with the stream failed, before
// anything is read; so does one whose seek back to the entry position
// fails, with the token then consumed. True thus always means a token that
// the caller can seek to.
RAVELIN_API bool getTokenStartEnd(std::istream& is, char open, char close, std::streampos& start,
                                  std::streampos& end);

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
// stopped: the components before it hold their new values, the failing one
// what the extraction leaves, the later ones are untouched.
template <typename T>
std::istream& operator>>(std::istream& is, glm::vec<3, T, glm::defaultp>& v)
{
    std::streampos start;
    std::streampos end;
    if (!getTokenStartEnd(is, '[', ']', start, end))
    {
        return is;
    }
    is.seekg(start);
    is >> v.x >> v.y >> v.z;
    is.seekg(end + std::streamoff(1));
    return is;
}

template <typename T>
std::istream& operator>>(std::istream& is, glm::vec<4, T, glm::defaultp>& v)
{
    std::streampos start;
    std::streampos end;
    if (!getTokenStartEnd(is, '[', ']', start, end))
    {
        return is;
    }
    is.seekg(start);
    is >> v.x >> v.y >> v.z >> v.w;
    is.seekg(end + std::streamoff(1));
    return is;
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
// brackets are expected. NOTE: a read that fails (no hex digit, a value above
// 32 bits) leaves the colour unchanged.
RAVELIN_API std::istream& operator>>(std::istream& is, CHmiColor& color);

#endif
