// The stream readers and getTokenStartEnd on arbitrary bytes: no crash or
// sanitizer finding; getTokenStartEnd agrees with a plain scan written here
// (so positions on success lie inside the input and frame a balanced token);
// a reader whose scan fails leaves its target untouched; a successful bracket
// read leaves the stream just past the token; every bracket reader leaves the
// stream good or failed, never bad; a failed colour read leaves the colour as
// it was. Values written with max_digits10 read back bit for bit.
//
// What a read refuses and what it stores is modelled too, as the readers
// define it on every standard library (the classic locale's syntax):
// - a colour: white space skipped, an optional sign ('-' negates modulo
//   2^32), an optional "0x" or "0X" before a hex digit, then a run of hex
//   digits, which is accepted when its value fits in 32 bits (leading zeros
//   add nothing) and gives exactly that value, the stream left on the
//   character after the digits; "0x" before anything else, no digit, or a
//   value past 32 bits fails the stream and leaves the colour;
// - a vector, matrix or box: the token and the inner tokens a plain scan
//   finds, and in each the components, separated by white space: an optional
//   sign, digits with at most one '.', then optionally an 'e' or 'E', an
//   optional sign and digits, each component starting where the one before
//   stopped. A component without a mantissa digit, or with an exponent
//   marker but no exponent digit, fails the read with 0 stored; one past the
//   float range fails it with the largest float of its sign stored; any other
//   stores strtof's value (glibc's, correctly rounded, in the C locale), and
//   a read that gets every component stores exactly their values. What the
//   target then holds follows the documented rule of each reader. A
//   component longer than the readers' bound is left open.
// Only failbit and the target are checked on a refused read, never eofbit.
//
// Every reader also runs on the same text
// - with exceptions enabled for failbit and badbit: it throws
//   std::ios_base::failure exactly when the plain read fails, and otherwise
//   leaves the target and the position as the plain read does; a vector or
//   matrix that throws holds what the plain read left, a box stays untouched;
// - on a stream buffer that can neither tell nor change its position, from
//   the start of the text: every reader gives the value, the success and,
//   with exceptions enabled, the throw that it gives on a string stream from
//   the start; a bracket read that succeeds leaves just the characters after
//   its token, or after the last inner token a matrix or box took from
//   beyond its own (a plain scan of the text says which). The colour reader,
//   which never seeks, reads there what it reads from a string stream.
//
// Input: byte 0 picks the scanner's characters, byte 1 the entry position,
// the rest is the text.
#include "ravelin/CHmiAxisAlignedBoundingBox.h"
#include "ravelin/HmiMathStreams.h"

#include "CHmiColor.h"

// The non-seekable buffer of the text-format tests.
#include "../tests/text/TextTestSupport.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <ios>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <type_traits>
#include <utility>

namespace
{

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_text_readers: %s\n", what);
    std::abort();
}

struct Token
{
    bool found;
    std::size_t start; // just after the opening character
    std::size_t end;   // the balancing closing character
};

// The token that begins at the first `open` from `from` on.
Token scan(const std::string& text, std::size_t from, char open, char close)
{
    const std::size_t first = text.find(open, from);
    if (first == std::string::npos || open == close)
        return {false, 0, 0};
    long depth = 1;
    for (std::size_t i = first + 1; i < text.size(); ++i)
    {
        if (text[i] == open)
            ++depth;
        else if (text[i] == close && --depth == 0)
            return {true, first + 1, i};
    }
    return {false, 0, 0};
}

template <typename Value>
bool sameBits(const Value& a, const Value& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameBits(const CHmiAxisAlignedBoundingBox& a, const CHmiAxisAlignedBoundingBox& b)
{
    return sameBits(a.getMinimum(), b.getMinimum()) && sameBits(a.getMaximum(), b.getMaximum());
}

// The stream one read runs on: a string stream at `entry`, or a stream that
// cannot seek (textsupport::CNonSeekableBuffer) from the start of the text,
// with or without exceptions.
class CReadStream
{
public:
    CReadStream(const std::string& text, std::size_t entry, bool seekable, bool exceptions)
        : m_seekable(text),
          m_buffer(text),
          m_nonSeekable(&m_buffer),
          m_stream(seekable ? static_cast<std::istream&>(m_seekable) : m_nonSeekable)
    {
        if (seekable)
            m_stream.seekg(static_cast<std::streamoff>(entry));
        if (exceptions)
            m_stream.exceptions(std::ios::failbit | std::ios::badbit);
    }
    CReadStream(const CReadStream&) = delete;
    CReadStream& operator=(const CReadStream&) = delete;

    std::istream& stream() { return m_stream; }

private:
    std::istringstream m_seekable;
    textsupport::CNonSeekableBuffer m_buffer;
    std::istream m_nonSeekable;
    std::istream& m_stream;
};

template <typename Value>
struct SOutcome
{
    Value target;
    bool threw = false;
    bool failed = false;
    std::streampos position;  // of the buffer, valid on a seekable stream
    std::streamsize left = 0; // characters the buffer still holds
};

// One read of `sentinel`'s type from `text`: at `entry` of a string stream,
// or from the start of a stream that cannot seek, with or without exceptions.
template <typename Value>
SOutcome<Value> readOnce(const std::string& text, std::size_t entry, const Value& sentinel,
                         bool seekable, bool exceptions)
{
    CReadStream source(text, entry, seekable, exceptions);
    std::istream& is = source.stream();
    SOutcome<Value> outcome{sentinel, false, false, std::streampos(), 0};
    try
    {
        is >> outcome.target;
    }
    catch (const std::ios_base::failure&)
    {
        outcome.threw = true;
    }
    if (is.bad())
        fail("a reader left the stream bad");
    outcome.failed = is.fail();
    outcome.position = is.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
    // Both buffers hold the whole text in their get area.
    outcome.left = is.rdbuf()->in_avail();
    return outcome;
}

// How many inner tokens a reader takes: none for a vector, which reads its
// own token only.
template <typename Value>
int innerTokens()
{
    if (std::is_same<Value, glm::mat3>::value)
        return 3;
    if (std::is_same<Value, glm::mat4>::value)
        return 4;
    if (std::is_same<Value, CHmiAxisAlignedBoundingBox>::value)
        return 2;
    return 0;
}

// Where a successful read from the start of `text` ends on a stream that
// cannot give characters back: just past its token, or past the last inner
// token it took, when that lies beyond its own.
template <typename Value>
std::size_t frontToBackEnd(const std::string& text)
{
    const Token outer = scan(text, 0, '[', ']');
    std::size_t end = outer.end + 1;
    std::size_t from = outer.start;
    for (int i = 0; i < innerTokens<Value>(); ++i)
    {
        const Token inner = scan(text, from, '[', ']');
        if (!inner.found)
            fail("a successful read took an inner token a plain scan does not find");
        from = inner.end + 1;
    }
    return from > end ? from : end;
}

// The same read with exceptions, and on a stream that cannot seek.
template <typename Value>
void checkStreamKinds(const std::string& text, std::size_t entry, const Value& sentinel)
{
    const bool isBox = std::is_same<Value, CHmiAxisAlignedBoundingBox>::value;
    const SOutcome<Value> plain = readOnce(text, entry, sentinel, true, false);
    const SOutcome<Value> throwing = readOnce(text, entry, sentinel, true, true);
    if (plain.threw)
        fail("a reader threw without exceptions enabled");
    if (throwing.threw != plain.failed)
        fail(plain.failed ? "a read that fails did not throw with exceptions enabled"
                          : "a read that succeeds threw with exceptions enabled");
    if (!throwing.threw && throwing.position != plain.position)
        fail("a read with exceptions enabled stopped elsewhere than without");
    const Value& expected = throwing.threw && isBox ? sentinel : plain.target;
    if (!sameBits(throwing.target, expected))
        fail(isBox && throwing.threw ? "a box read that threw changed the box"
                                     : "a read with exceptions enabled left another value");

    const SOutcome<Value> fromStart = readOnce(text, 0, sentinel, true, false);
    const SOutcome<Value> pipe = readOnce(text, 0, sentinel, false, false);
    if (pipe.threw)
        fail("a read on a stream that cannot seek threw without exceptions enabled");
    if (pipe.failed != fromStart.failed)
        fail(pipe.failed ? "a read on a stream that cannot seek failed, on a string stream not"
                         : "a read on a stream that cannot seek succeeded, on a string stream not");
    if (!sameBits(pipe.target, fromStart.target))
        fail("a read on a stream that cannot seek left another value than on a string stream");
    if (!pipe.failed &&
        pipe.left != static_cast<std::streamsize>(text.size() - frontToBackEnd<Value>(text)))
        fail("a read on a stream that cannot seek did not stop just past its last token");
    const SOutcome<Value> fromStartThrowing = readOnce(text, 0, sentinel, true, true);
    const SOutcome<Value> pipeThrowing = readOnce(text, 0, sentinel, false, true);
    if (pipeThrowing.threw != fromStartThrowing.threw)
        fail("a read on a stream that cannot seek threw where one on a string stream did not, "
             "or the other way round");
    if (!sameBits(pipeThrowing.target, fromStartThrowing.target))
        fail("a read that threw on a stream that cannot seek left another value than on a "
             "string stream");
}

void checkScanner(const std::string& text, std::size_t entry, char open, char close)
{
    std::istringstream is(text);
    is.seekg(static_cast<std::streamoff>(entry));
    std::streampos start;
    std::streampos end;
    const bool found = getTokenStartEnd(is, open, close, start, end);
    const Token expected = scan(text, entry, open, close);
    if (found != expected.found)
        fail("getTokenStartEnd disagrees with a plain scan on whether a token exists");
    if (is.bad())
        fail("getTokenStartEnd left the stream bad");
    if (!found)
    {
        if (!is.fail())
            fail("getTokenStartEnd returned false on a stream that is not failed");
        if (end != std::streampos(-1))
            fail("getTokenStartEnd returned false with an end other than -1");
        return;
    }
    if (static_cast<std::size_t>(std::streamoff(start)) != expected.start ||
        static_cast<std::size_t>(std::streamoff(end)) != expected.end)
        fail("getTokenStartEnd positions differ from a plain scan");
    if (!(std::streamoff(start) > 0 &&
          std::streamoff(end) < static_cast<std::streamoff>(text.size())))
        fail("getTokenStartEnd positions lie outside the input");
    if (!is.good() || is.tellg() != std::streampos(static_cast<std::streamoff>(entry)))
        fail("getTokenStartEnd did not put the stream back at its entry position");
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

enum EModelled
{
    eOpen,     // left to the implementation
    eRefused,  // the read must fail
    eAccepted, // the read must succeed with the modelled value
};

// One component read from `i` (white space already skipped), as modelled:
// `number` false when no number can be read there, `next` where the read
// stops, `value` what it stores.
struct SComponentModel
{
    bool number = false;
    bool tooLong = false;
    float value = 0.0f;
    std::size_t next = 0;
};

bool digitAt(const std::string& text, std::size_t i)
{
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

SComponentModel componentModel(const std::string& text, std::size_t i)
{
    SComponentModel model;
    std::size_t j = i;
    if (j < text.size() && (text[j] == '+' || text[j] == '-'))
        ++j;
    bool mantissa = false;
    bool point = false;
    for (; j < text.size(); ++j)
    {
        if (digitAt(text, j))
            mantissa = true;
        else if (text[j] == '.' && !point)
            point = true;
        else
            break;
    }
    bool exponent = true;
    if (mantissa && j < text.size() && (text[j] == 'e' || text[j] == 'E'))
    {
        ++j;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        exponent = digitAt(text, j);
        while (digitAt(text, j))
            ++j;
    }
    model.next = j;
    model.tooLong = j - i > std::size_t(hmimathstreams::s_maxComponentLength);
    if (!mantissa || !exponent)
        return model;
    model.number = true;
    const float single = std::strtof(text.substr(i, j - i).c_str(), nullptr);
    if (std::isinf(single))
    {
        model.number = false;
        model.value = single > 0 ? FLT_MAX : -FLT_MAX;
        return model;
    }
    model.value = single;
    return model;
}

// One vector token read from `from`, as modelled: eRefused with `failedAt`
// the component where a bracket or the token's end stood (-1: no token),
// eAccepted with `next` just past the token, or eOpen.
struct SVectorModel
{
    EModelled outcome = eOpen;
    int failedAt = -1;
    float values[4] = {};
    std::size_t next = 0;
};

SVectorModel vectorModel(const std::string& text, std::size_t from, int components)
{
    SVectorModel model;
    const Token token = scan(text, from, '[', ']');
    if (!token.found)
    {
        model.outcome = eRefused;
        return model;
    }
    // Before a nested '[', the first ']' is the token's own.
    std::size_t i = token.start;
    for (int c = 0; c < components; ++c)
    {
        while (i < token.end && isSpace(text[i]))
            ++i;
        const SComponentModel component = componentModel(text, i);
        if (component.tooLong)
            return model;
        model.values[c] = component.value;
        if (!component.number)
        {
            model.outcome = eRefused;
            model.failedAt = c;
            return model;
        }
        i = component.next;
    }
    model.outcome = eAccepted;
    model.next = token.end + 1;
    return model;
}

// A read of `columns` vector tokens of `rows` components, the first searched
// from `from` (just inside a matrix's or box's outer token, which the caller
// has found), each next one from just past the one before. `expected` comes
// in with what an untouched component holds; the components the model knows
// then hold their values, and `known` says which.
EModelled readModel(const std::string& text, std::size_t from, int columns, int rows,
                    float* expected, bool* known)
{
    std::fill(known, known + columns * rows, true);
    for (int c = 0; c < columns; ++c)
    {
        const SVectorModel model = vectorModel(text, from, rows);
        if (model.outcome == eOpen)
            return eOpen;
        // The failing component holds 0 or the largest float of its sign.
        const int read = model.outcome == eAccepted ? rows : model.failedAt + 1;
        for (int k = 0; k < read; ++k)
            expected[c * rows + k] = model.values[k];
        if (model.outcome == eRefused)
            return eRefused;
        from = model.next;
    }
    return eAccepted;
}

void checkModelled(EModelled outcome, bool failed, const float* got, const float* expected,
                   const bool* known, int count)
{
    if (outcome == eOpen)
        return;
    if (outcome == eRefused && !failed)
        fail("a bracket read of a text it must refuse succeeded");
    if (outcome == eAccepted && failed)
        fail("a bracket read of a text it must accept failed");
    for (int i = 0; i < count; ++i)
    {
        if (known[i] && !sameBits(got[i], expected[i]))
            fail(outcome == eRefused
                     ? "a refused bracket read left other components than documented"
                     : "a bracket read stored other values than the text's numbers");
    }
}

// The vector and matrix readers against the model: a matrix's columns are
// vector reads from just inside its outer token.
template <typename Value>
void checkAgainstModel(const std::string& text, std::size_t entry, const Value& sentinel,
                       const Value& target, bool failed)
{
    constexpr int count = sizeof(Value) / sizeof(float);
    const int columns = innerTokens<Value>() == 0 ? 1 : innerTokens<Value>();
    float expected[count];
    float got[count];
    bool known[count];
    std::memcpy(expected, &sentinel, sizeof expected);
    std::memcpy(got, &target, sizeof got);
    std::size_t from = entry;
    if (innerTokens<Value>() != 0)
    {
        const Token outer = scan(text, entry, '[', ']');
        if (!outer.found)
            return; // the untouched target is checked by the caller
        from = outer.start;
    }
    const EModelled outcome = readModel(text, from, columns, count / columns, expected, known);
    checkModelled(outcome, failed, got, expected, known, count);
}

// The box: once its token is found both corners are set, every component
// not read 0.
void checkBoxAgainstModel(const std::string& text, std::size_t entry,
                          const CHmiAxisAlignedBoundingBox& box, bool failed)
{
    const Token outer = scan(text, entry, '[', ']');
    if (!outer.found)
        return;
    float expected[6] = {};
    float got[6];
    bool known[6];
    std::memcpy(got, &box.getMinimum(), 3 * sizeof(float));
    std::memcpy(got + 3, &box.getMaximum(), 3 * sizeof(float));
    const EModelled outcome = readModel(text, outer.start, 2, 3, expected, known);
    checkModelled(outcome, failed, got, expected, known, 6);
}

// Reads one value with a bracket reader and checks the outcome against the
// plain scan from the entry position.
template <typename Value>
void checkBracketReader(const std::string& text, std::size_t entry, const Value& sentinel)
{
    std::istringstream is(text);
    is.seekg(static_cast<std::streamoff>(entry));
    Value target = sentinel;
    is >> target;
    if (is.bad())
        fail("a bracket reader left the stream bad");
    if (!is.good() && !is.fail())
        fail("a bracket reader left the stream neither good nor failed");
    const Token token = scan(text, entry, '[', ']');
    if (!token.found)
    {
        if (!is.fail())
            fail("a bracket reader succeeded without a complete token");
        if (!sameBits(target, sentinel))
            fail("a bracket reader changed its target although no token was found");
        return;
    }
    checkAgainstModel(text, entry, sentinel, target, is.fail());
    if (is.good() && is.tellg() != std::streampos(static_cast<std::streamoff>(token.end + 1)))
        fail("a successful bracket read did not leave the stream just past the token");
}

// What the colour reader must make of the text from `entry`.
EModelled colourModel(const std::string& text, std::size_t entry, std::uint32_t& value,
                      std::size_t& end)
{
    std::size_t i = entry;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
    {
        if (i + 2 >= text.size() || hexValue(text[i + 2]) < 0)
            return eRefused;
        i += 2;
    }
    const std::size_t first = i;
    std::uint64_t packed = 0;
    for (; i < text.size() && hexValue(text[i]) >= 0; ++i)
    {
        packed = packed * 16 + static_cast<std::uint64_t>(hexValue(text[i]));
        if (packed > 0xFFFFFFFFu)
            packed = 0x100000000u; // past 32 bits: stays past
    }
    if (i == first)
        return eRefused;
    if (packed > 0xFFFFFFFFu)
        return eRefused;
    if (negative)
        packed = (0x100000000u - packed) & 0xFFFFFFFFu;
    value = static_cast<std::uint32_t>(packed);
    end = i;
    return eAccepted;
}

struct SColourRead
{
    CHmiColor colour;
    bool failed;
    bool threw;
    std::size_t end; // where a read that succeeded stopped
};

SColourRead readColour(const std::string& text, std::size_t entry, const CHmiColor& before,
                       bool seekable, bool exceptions)
{
    CReadStream source(text, entry, seekable, exceptions);
    std::istream& is = source.stream();
    SColourRead read{before, false, false, 0};
    try
    {
        is >> read.colour;
    }
    catch (const std::ios_base::failure&)
    {
        read.threw = true;
    }
    if (is.bad())
        fail("the colour reader left the stream bad");
    if (!(is.flags() & std::ios::hex))
        fail("the colour reader did not leave the hexadecimal base");
    read.failed = is.fail();
    if (!read.failed)
    {
        // At the end of the input a read that succeeded may have set eofbit,
        // which makes tellg() answer -1.
        is.clear();
        const std::streamoff at = is.tellg();
        read.end = at < 0 ? text.size() : static_cast<std::size_t>(at);
    }
    return read;
}

// The colour reader never seeks: it reads alike from a stream that cannot,
// and with exceptions it throws exactly when it fails.
void checkColourReader(const std::string& text, std::size_t entry)
{
    const CHmiColor before(0x12, 0x34, 0x56, 0x78);
    const SColourRead plain = readColour(text, entry, before, true, false);
    if (plain.failed && plain.colour != before)
        fail("a failed colour read changed the colour");
    std::uint32_t value = 0;
    std::size_t end = 0;
    switch (colourModel(text, entry, value, end))
    {
    case eRefused:
        if (!plain.failed)
            fail("a colour read of a text it must refuse succeeded");
        break;
    case eAccepted:
    {
        if (plain.failed)
            fail("a colour read of a text it must accept failed");
        const CHmiColor expected(
            static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value));
        if (plain.colour != expected)
            fail("a colour read gave other channels than the text's number");
        if (plain.end != end)
            fail("a colour read did not stop just after the number's digits");
        break;
    }
    default:
        break;
    }
    const SColourRead throwing = readColour(text, entry, before, true, true);
    if (throwing.threw != plain.failed || throwing.colour != plain.colour)
        fail("a colour read with exceptions enabled differs from one without");
    const SColourRead fromStart = readColour(text, 0, before, true, false);
    const SColourRead pipe = readColour(text, 0, before, false, false);
    if (pipe.failed != fromStart.failed || pipe.colour != fromStart.colour)
        fail("a colour read on a stream that cannot seek differs from one on a string stream");
}

float floatFrom(const std::uint8_t* bytes)
{
    std::uint32_t bits;
    std::memcpy(&bits, bytes, sizeof bits);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : 0.5f;
}

// Writes values built from the input's bytes with max_digits10 and reads them
// back: the text form must round-trip exactly.
void checkRoundTrip(const std::uint8_t* data, std::size_t size)
{
    if (size < 24 * 4)
        return;
    float f[24];
    for (int i = 0; i < 24; ++i)
        f[i] = floatFrom(data + 4 * i);
    const glm::vec4 v(f[0], f[1], f[2], f[3]);
    const glm::mat4 m(f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12], f[13], f[14], f[15],
                      f[16], f[17], f[18], f[19]);
    CHmiAxisAlignedBoundingBox box;
    box.setMinimum(glm::vec3(f[20], f[21], f[22]));
    box.setMaximum(glm::vec3(f[23], f[0], f[1]));
    const CHmiColor colour(data[0], data[1], data[2], data[3]);

    std::stringstream ss;
    ss << std::setprecision(std::numeric_limits<float>::max_digits10) << v << " junk " << m << box
       << colour;
    glm::vec4 v2(0.0f);
    glm::mat4 m2(0.0f);
    CHmiAxisAlignedBoundingBox box2;
    CHmiColor colour2;
    ss >> v2 >> m2 >> box2 >> colour2;
    if (ss.fail())
        fail("reading back what was written failed");
    if (!sameBits(v, v2) || !sameBits(m, m2) || !sameBits(box.getMinimum(), box2.getMinimum()) ||
        !sameBits(box.getMaximum(), box2.getMaximum()) || colour != colour2)
        fail("a value read back differs from the value written");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    static const char s_pairs[][2] = {
        {'[', ']'}, {'(', ')'}, {'[', '['}, {'\xff', '\x80'}, {'\0', ']'}};
    const std::uint8_t pick = data[0];
    char open = s_pairs[pick % 5][0];
    char close = s_pairs[pick % 5][1];
    if (pick >= 0xF0)
    {
        // Raw characters from the text itself, high bytes included.
        open = size > 2 ? static_cast<char>(data[2]) : '[';
        close = size > 3 ? static_cast<char>(data[3]) : ']';
    }
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t entry = text.empty() ? 0 : data[1] % (text.size() + 1);

    checkScanner(text, entry, open, close);
    checkBracketReader(text, entry, glm::vec3(7.5f, -7.5f, 3.25f));
    checkBracketReader(text, entry, glm::vec4(7.5f, -7.5f, 3.25f, 1.0f));
    checkBracketReader(text, entry, glm::mat3(7.5f));
    checkBracketReader(text, entry, glm::mat4(7.5f));
    {
        CHmiAxisAlignedBoundingBox sentinel;
        sentinel.setMinimum(glm::vec3(7.5f));
        sentinel.setMaximum(glm::vec3(-7.5f));
        std::istringstream is(text);
        is.seekg(static_cast<std::streamoff>(entry));
        CHmiAxisAlignedBoundingBox box = sentinel;
        is >> box;
        if (is.bad() || (!is.good() && !is.fail()))
            fail("the box reader left the stream bad or only at its end");
        if (!scan(text, entry, '[', ']').found &&
            (!sameBits(box.getMinimum(), sentinel.getMinimum()) ||
             !sameBits(box.getMaximum(), sentinel.getMaximum())))
            fail("the box reader changed the box although no token was found");
        checkBoxAgainstModel(text, entry, box, is.fail());
    }
    checkColourReader(text, entry);

    checkStreamKinds(text, entry, glm::vec3(7.5f, -7.5f, 3.25f));
    checkStreamKinds(text, entry, glm::vec4(7.5f, -7.5f, 3.25f, 1.0f));
    checkStreamKinds(text, entry, glm::mat3(7.5f));
    checkStreamKinds(text, entry, glm::mat4(7.5f));
    {
        CHmiAxisAlignedBoundingBox sentinel;
        sentinel.setMinimum(glm::vec3(7.5f));
        sentinel.setMaximum(glm::vec3(-7.5f));
        checkStreamKinds(text, entry, sentinel);
    }

    // All readers chained on one stream, as callers do.
    {
        std::istringstream is(text);
        glm::vec3 a;
        glm::mat3 b;
        CHmiAxisAlignedBoundingBox c;
        CHmiColor d;
        glm::mat4 e;
        int n = 0;
        is >> a >> b >> c >> d >> e >> n;
        if (is.bad())
            fail("chained reads left the stream bad");
    }

    checkRoundTrip(data, size);
    return 0;
}
