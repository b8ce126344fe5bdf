#include "ravelin/HmiMathStreams.h"

#include "ravelin/CHmiAxisAlignedBoundingBox.h"

#include "CHmiColor.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <ios>
#include <limits>
#include <locale>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{

// What a formatted or unformatted extraction does when the buffer throws:
// badbit, and the buffer's own exception passed on when the caller enabled
// badbit exceptions. Called from the handler, which `throw;` rethrows.
void setBadAfterException(std::istream& is)
{
    const std::ios::iostate enabled = is.exceptions();
    if ((enabled & std::ios::badbit) == 0)
    {
        is.setstate(std::ios::badbit);
        return;
    }
    is.exceptions(std::ios::goodbit);
    is.setstate(std::ios::badbit);
    try
    {
        is.exceptions(enabled); // puts the mask back, and throws for badbit
    }
    catch (const std::ios_base::failure&)
    {
    }
    throw;
}

} // namespace

bool getTokenStartEnd(std::istream& is, char open, char close, std::streampos& start,
                      std::streampos& end)
{
    using Traits = std::istream::traits_type;

    const std::streampos entry = is.tellg();
    // NOTE: a stream that cannot report its position (a pipe, an input-only
    // buffer) could not be put back where it was after the scan. It fails at
    // once, before anything is consumed, instead of answering true with the
    // token already read past; so every reader treats it as finding no token.
    if (entry == std::streampos(std::streamoff(-1)))
    {
        start = entry;
        end = entry;
        is.setstate(std::ios::failbit);
        return false;
    }

    // The delimiter goes through to_int_type: a plain char above 0x7f would
    // otherwise turn negative and could equal eof, which means no delimiter.
    is.ignore(std::numeric_limits<std::streamsize>::max(), Traits::to_int_type(open));
    start = is.tellg();

    // Counted in the stream's own offset type, so no input a stream can hold
    // overflows it (a long has 32 bits on the target).
    std::streamoff depth = 1;
    // The characters come straight from the buffer, as the stream's get()
    // takes them, with what get() does at the end of the input and when the
    // buffer throws; only its sentry is saved, per character the larger part
    // of a read's time.
    bool ended = false;
    if (is.good())
    {
        std::streambuf& buffer = *is.rdbuf();
        try
        {
            while (depth != 0)
            {
                const Traits::int_type next = buffer.sbumpc();
                if (Traits::eq_int_type(next, Traits::eof()))
                {
                    ended = true;
                    break;
                }
                const char c = Traits::to_char_type(next);
                // Both tests on purpose: when open == close the changes cancel
                // and the scan runs to the end of the input.
                if (c == open)
                {
                    ++depth;
                }
                if (c == close)
                {
                    --depth;
                }
            }
        }
        catch (...)
        {
            setBadAfterException(is);
        }
    }
    if (ended)
    {
        is.setstate(std::ios::eofbit | std::ios::failbit);
    }

    // unget and seekg clear eofbit before they fail on the failed stream.
    const bool reachedEnd = is.eof();
    is.unget();
    end = is.tellg();
    const bool found = is.good();
    is.seekg(entry);
    // NOTE: a scan that ran into the end of the input ends with eofbit and
    // failbit, the state the standard extractors leave there, and a read
    // from a stream that cannot report its position leaves: so
    // `while (is >> v) {}` ends at the end of the input with is.eof() on
    // every kind of stream.
    if (!found && reachedEnd)
    {
        is.setstate(std::ios::eofbit);
        return false;
    }
    // NOTE: a seek back that fails (a stream that tells but cannot move)
    // leaves the token consumed: that is no "true, nothing consumed" either.
    if (found && is.fail())
    {
        end = std::streampos(std::streamoff(-1));
        return false;
    }
    return found;
}

namespace
{

using Traits = std::istream::traits_type;

// The punctuation of numbers in a locale, as its numpunct facet gives it.
struct SNumberPunct
{
    char decimalPoint = '.';
    char thousandsSep = ',';
    bool grouped = false; // thousands separators are taken
    std::string grouping;
};

// An entry of a grouping string as the number it is where char is signed
// (x86), also where it is not (ARM): -1 for '\xff', not 255.
int groupingValue(char entry)
{
    const int value = static_cast<unsigned char>(entry);
    return value > 127 ? value - 256 : value;
}

// A size of a grouping string as a count of digits; 0 where the group is
// unlimited (a size of 0, a negative one or CHAR_MAX of a signed char).
int groupSize(char size)
{
    const int digits = groupingValue(size);
    return digits > 0 && digits < 127 ? digits : 0;
}

SNumberPunct punctOf(const std::locale& locale)
{
    SNumberPunct punct;
    // The classic locale's answers are known; asking them costs more than a
    // number's whole scan.
    if (locale == std::locale::classic())
    {
        return punct;
    }
    const std::numpunct<char>& facet = std::use_facet<std::numpunct<char>>(locale);
    punct.decimalPoint = facet.decimal_point();
    punct.thousandsSep = facet.thousands_sep();
    punct.grouping = facet.grouping();
    punct.grouped = !punct.grouping.empty() && groupSize(punct.grouping[0]) != 0;
    return punct;
}

// True when the sizes of the groups found, left to right, fit the grouping:
// counted from the right, each group has its size in the grouping string
// and the last size repeats, except that the leftmost group may be shorter.
// NOTE: GCC's library counts a group's digits in a char, so there a group of
// 128 digits or more wraps (259 digits pass for 3); here it is counted as it
// is, and a group that long never fits a grouping.
bool groupsFit(const std::vector<int>& groups, const std::string& grouping)
{
    const std::size_t rightmost = groups.size() - 1;
    const std::size_t lastSize = std::min(rightmost, grouping.size() - 1);
    std::size_t i = rightmost;
    for (std::size_t j = 0; j < lastSize; ++j, --i)
    {
        if (groups[i] != groupingValue(grouping[j]))
            return false;
    }
    for (; i > 0; --i)
    {
        if (groups[i] != groupingValue(grouping[lastSize]))
            return false;
    }
    const int leftmost = groupSize(grouping[lastSize]);
    return leftmost == 0 || groups[0] <= leftmost;
}

// The characters of one number, taken from a stream buffer one at a time:
// at most s_maxComponentLength of them, and the stream left on the first
// character that is no part of the number. Once the buffer has answered eof
// it is not asked again: a terminal would wait for more input.
class CNumberInput
{
public:
    explicit CNumberInput(std::streambuf& buffer) : m_buffer(buffer), m_next(buffer.sgetc()) {}

    bool atEnd() const { return m_end || Traits::eq_int_type(m_next, Traits::eof()); }
    // True when the bound, not the number or the input, ended the read.
    bool tooLong() const { return m_end; }
    char current() const { return Traits::to_char_type(m_next); }

    // Takes the current character; one past the bound ends the read.
    void take()
    {
        m_buffer.sbumpc();
        if (++m_taken > hmimathstreams::s_maxComponentLength)
        {
            m_end = true;
            return;
        }
        m_next = m_buffer.sgetc();
    }

private:
    std::streambuf& m_buffer;
    Traits::int_type m_next;
    std::streamsize m_taken = 0;
    bool m_end = false;
};

inline int digitOf(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

// The largest exponent kept: far past any float's, and small enough that
// adding a mantissa's scale never overflows an int.
constexpr int s_exponentCap = 100000000;

// A number's value as its significant digits D and a power of ten E (the
// value is D * 10^E), kept as text without a decimal point: "15e-1" for
// "1.5". Past the buffer's capacity only whether a dropped digit was not 0
// is kept, as one more digit 1; the capacity exceeds the digits that can
// decide a rounding, so that changes no result.
class CDecimal
{
public:
    // `text` holds `capacity` digits and 16 characters more.
    CDecimal(char* text, int capacity) : m_text(text), m_capacity(capacity) {}

    void addDigit(int digit, bool fraction)
    {
        if (m_count == 0 && digit == 0)
        {
            m_scale -= fraction ? 1 : 0; // a leading zero
        }
        else if (m_count < m_capacity)
        {
            m_text[m_count++] = char('0' + digit);
            m_scale -= fraction ? 1 : 0;
        }
        else
        {
            m_scale += fraction ? 0 : 1;
            m_dropped = m_dropped || digit != 0;
        }
    }
    bool isZero() const { return m_count == 0; }

    // The text "DeE", with the exponent given in the number's text added,
    // and a NUL after it; returns its end.
    const char* finish(int exponent)
    {
        int count = m_count;
        int scale = m_scale + exponent;
        if (m_dropped)
        {
            m_text[count++] = '1';
            --scale;
        }
        m_text[count++] = 'e';
        char* const last = m_text + m_capacity + 15;
        const std::to_chars_result end = std::to_chars(m_text + count, last, scale);
        *end.ptr = '\0'; // for the C library's conversion
        return end.ptr;
    }

private:
    char* m_text;
    int m_capacity;
    int m_count = 0;
    int m_scale = 0;
    bool m_dropped = false;
};

// Exact, round to nearest even, and independent of every locale: the text
// holds digits and an exponent only.
bool convert(const char* first, const char* last, float& value)
{
    return fast_float::from_chars(first, last, value).ptr == last;
}

bool convert(const char* first, const char* last, double& value)
{
    return fast_float::from_chars(first, last, value).ptr == last;
}

// A long double wider than a double (x86): the C library's conversion, which
// is exact there, and which reads a text without a decimal point in every C
// locale alike. (Where long double is a double, as on 32-bit ARM, it is read
// as a double.)
[[maybe_unused]] bool convert(const char* first, const char* last, long double& value)
{
    char* end = nullptr;
    value = std::strtold(first, &end);
    return end == last;
}

// Digits that decide the rounding: 767 for a double, 112 for a float; a
// long double wider than a double may need every digit of a component.
template <typename T>
constexpr int keptDigits()
{
    return std::numeric_limits<T>::digits > std::numeric_limits<double>::digits
               ? int(hmimathstreams::s_maxComponentLength)
               : 800;
}

// What the scan of a number found.
struct SScan
{
    std::ios::iostate state = std::ios::goodbit; // eofbit, failbit of the grouping
    bool number = false; // the characters taken form a number, `exponent` holds its exponent
    bool negative = false;
    int exponent = 0;
};

// One number in the decimal syntax of the stream's locale, as GCC's
// library reads it and as the C++ standard's num_get stages describe: an
// optional sign, digits with the locale's decimal point and, where the
// locale groups, thousands separators before the point, then an exponent
// marker (e or E), an optional sign and digits. Infinity, NaN and
// hexadecimal spellings are no numbers. The stream stops on the first
// character that does not fit; a marker without exponent digits is taken,
// and the characters are no number. A separator where a group is due
// (first, or after another) ends the characters, which are no number;
// groups that do not fit the locale's grouping set failbit, the number
// still read. Past s_maxComponentLength characters: no number, failbit only.
SScan scanDecimal(std::streambuf& buffer, const SNumberPunct& punct, CDecimal& decimal)
{
    CNumberInput in(buffer);
    const auto isSeparator = [&punct](char c) { return punct.grouped && c == punct.thousandsSep; };
    const auto isSign = [&punct, &isSeparator](char c) {
        return (c == '+' || c == '-') && !isSeparator(c) && c != punct.decimalPoint;
    };

    SScan scan;
    if (!in.atEnd() && isSign(in.current()))
    {
        scan.negative = in.current() == '-';
        in.take();
    }
    bool mantissa = false;
    bool point = false;
    bool marker = false;
    bool exponentNegative = false;
    bool exponentDigits = false;
    bool misplacedSeparator = false;
    int exponent = 0;
    int digitsInGroup = 0;
    std::vector<int> groups;
    while (!in.atEnd())
    {
        const char c = in.current();
        const int digit = digitOf(c);
        if (isSeparator(c))
        {
            if (point || marker)
                break;
            if (digitsInGroup == 0)
            {
                misplacedSeparator = true;
                break;
            }
            groups.push_back(digitsInGroup);
            digitsInGroup = 0;
        }
        else if (c == punct.decimalPoint)
        {
            if (point || marker)
                break;
            if (!groups.empty())
                groups.push_back(digitsInGroup);
            point = true;
        }
        else if (digit >= 0 && marker)
        {
            exponentDigits = true;
            exponent = exponent < s_exponentCap ? exponent * 10 + digit : exponent;
        }
        else if (digit >= 0)
        {
            mantissa = true;
            ++digitsInGroup;
            decimal.addDigit(digit, point);
        }
        else if ((c == 'e' || c == 'E') && !marker && mantissa)
        {
            if (!groups.empty() && !point)
                groups.push_back(digitsInGroup);
            marker = true;
            in.take();
            if (!in.atEnd() && isSign(in.current()))
            {
                exponentNegative = in.current() == '-';
            }
            else
            {
                continue;
            }
        }
        else
        {
            break;
        }
        in.take();
    }

    if (in.tooLong())
    {
        scan.state = std::ios::failbit;
        return scan;
    }
    scan.state = in.atEnd() ? std::ios::eofbit : std::ios::goodbit;
    if (!groups.empty())
    {
        if (!point && !marker)
            groups.push_back(digitsInGroup);
        if (!groupsFit(groups, punct.grouping))
            scan.state |= std::ios::failbit;
    }
    scan.number = !misplacedSeparator && mantissa && (!marker || exponentDigits);
    scan.exponent = exponentNegative ? -exponent : exponent;
    return scan;
}

// One number as scanDecimal takes it, and its value: the text's correctly
// rounded one; 0 and failbit when the characters are no number; past the
// type's range failbit with the largest value of its sign. Returns the
// state the read leaves.
template <typename T>
std::ios::iostate scanNumber(std::streambuf& buffer, const SNumberPunct& punct, T& value)
{
    char digits[keptDigits<T>() + 16];
    CDecimal decimal(digits, keptDigits<T>());
    const SScan scan = scanDecimal(buffer, punct, decimal);
    value = T(0);
    if (!scan.number)
    {
        return scan.state | std::ios::failbit;
    }
    T magnitude = T(0);
    if (!decimal.isZero() && !convert(digits, decimal.finish(scan.exponent), magnitude))
    {
        return scan.state | std::ios::failbit;
    }
    std::ios::iostate state = scan.state;
    if (magnitude > std::numeric_limits<T>::max())
    {
        magnitude = std::numeric_limits<T>::max();
        state |= std::ios::failbit;
    }
    value = scan.negative ? -magnitude : magnitude;
    return state;
}

// A hexadecimal number for an unsigned 32-bit target, as GCC's library
// reads one under the hexadecimal base: an optional sign (a '-' negates
// modulo 2^32, so "-1" is ffffffff), an optional "0x" or "0X" after one 0,
// then hexadecimal digits in either case, with thousands separators where
// the locale groups. "0x" alone fails; "10x" is 0x10 and stops at the x. A
// value past 32 bits fails. There is no bound: an integer keeps no digits.
std::ios::iostate scanHexNumber(std::streambuf& buffer, const SNumberPunct& punct,
                                std::uint32_t& value)
{
    using Limit = std::numeric_limits<std::uint32_t>;
    const auto isSeparator = [&punct](char c) { return punct.grouped && c == punct.thousandsSep; };
    const auto next = [&buffer]() { return buffer.snextc(); };
    Traits::int_type at = buffer.sgetc();
    const auto atEnd = [&at]() { return Traits::eq_int_type(at, Traits::eof()); };

    bool negative = false;
    if (!atEnd())
    {
        const char c = Traits::to_char_type(at);
        if ((c == '-' || c == '+') && !isSeparator(c) && c != punct.decimalPoint)
        {
            negative = c == '-';
            at = next();
        }
    }
    // One 0 and an x or X after it form the prefix; a 0 alone is a digit.
    const auto isPrefix = [&punct, &isSeparator, &at, &atEnd](char a, char b) {
        const char c = Traits::to_char_type(at);
        return !atEnd() && (c == a || c == b) && !isSeparator(c) && c != punct.decimalPoint;
    };
    bool zero = false;
    if (isPrefix('0', '0'))
    {
        zero = true;
        at = next();
        if (isPrefix('x', 'X'))
        {
            zero = false;
            at = next();
        }
    }
    bool overflow = false;
    bool misplacedSeparator = false;
    std::uint32_t result = 0;
    int digitsInGroup = zero ? 1 : 0;
    std::vector<int> groups;
    for (; !atEnd(); at = next())
    {
        const char c = Traits::to_char_type(at);
        if (isSeparator(c))
        {
            if (digitsInGroup == 0)
            {
                misplacedSeparator = true;
                break;
            }
            groups.push_back(digitsInGroup);
            digitsInGroup = 0;
            continue;
        }
        if (c == punct.decimalPoint)
            break;
        int digit = digitOf(c);
        if (digit < 0 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        if (result > Limit::max() / 16)
        {
            overflow = true;
            continue;
        }
        result *= 16;
        overflow = overflow || result > Limit::max() - std::uint32_t(digit);
        result += std::uint32_t(digit);
        ++digitsInGroup;
    }

    std::ios::iostate state = atEnd() ? std::ios::eofbit : std::ios::goodbit;
    if (!groups.empty())
    {
        groups.push_back(digitsInGroup);
        if (!groupsFit(groups, punct.grouping))
            state |= std::ios::failbit;
    }
    if ((digitsInGroup == 0 && !zero && groups.empty()) || misplacedSeparator)
    {
        value = 0;
        return state | std::ios::failbit;
    }
    if (overflow)
    {
        value = Limit::max();
        return state | std::ios::failbit;
    }
    value = negative ? std::uint32_t(0u - result) : result;
    return state;
}

// A formatted extraction around `scan(buffer, punct)`, which returns the
// state to set: white space skipped as the stream says, the stream's state
// and exceptions as the standard extractors leave them.
template <typename Scan>
std::istream& extract(std::istream& is, Scan scan)
{
    const std::istream::sentry sentry(is);
    if (!sentry)
        return is;
    std::ios::iostate state = std::ios::goodbit;
    try
    {
        state = scan(*is.rdbuf(), punctOf(is.getloc()));
    }
    catch (...)
    {
        setBadAfterException(is);
    }
    is.setstate(state);
    return is;
}

// A long double that is a double in all but name is read as a double: one
// scanner less in the code.
template <typename T>
using TScanned = std::conditional_t<
    std::is_same<T, long double>::value &&
        std::numeric_limits<long double>::digits == std::numeric_limits<double>::digits &&
        std::numeric_limits<long double>::max_exponent == std::numeric_limits<double>::max_exponent,
    double, T>;

template <typename T>
std::istream& readBoundedComponent(std::istream& is, T& value)
{
    return extract(is, [&value](std::streambuf& buffer, const SNumberPunct& punct) {
        TScanned<T> scanned = 0;
        const std::ios::iostate state = scanNumber(buffer, punct, scanned);
        value = scanned;
        return state;
    });
}

} // namespace

std::istream& hmimathstreams::readComponent(std::istream& is, float& value)
{
    return readBoundedComponent(is, value);
}

std::istream& hmimathstreams::readComponent(std::istream& is, double& value)
{
    return readBoundedComponent(is, value);
}

std::istream& hmimathstreams::readComponent(std::istream& is, long double& value)
{
    return readBoundedComponent(is, value);
}

namespace
{

using hmimathstreams::ETokenRead;

// Reads an outer token of `count` vector tokens front to back into
// `columns`, as the seekable readers do by seeking: each inner token skips to
// its own '[', and one that begins after the outer token has ended is still
// taken. False when a token the read needed never ended: then nothing may be
// stored, and `columns` is as it was. Otherwise `columns` holds what the
// seekable read would have stored: the columns read, the failing one as the
// vector reader leaves it (the stream is then failed), the later ones as
// they were.
template <glm::length_t N>
bool readColumns(std::istream& is, glm::vec<N, float, glm::defaultp>* columns, int count)
{
    bool beforeOuter = false;
    if (!hmimathstreams::skipPastOpen(is, beforeOuter))
    {
        return false;
    }
    bool outerEnded = false;
    for (int i = 0; i < count; ++i)
    {
        glm::vec<N, float, glm::defaultp> parts = columns[i];
        const ETokenRead result = hmimathstreams::readVectorToken(is, parts, outerEnded);
        if (result == ETokenRead::eIncomplete)
        {
            // Past a complete outer token this is a failing scan of one
            // column: the columns before it stay stored.
            return outerEnded;
        }
        columns[i] = parts;
        if (result == ETokenRead::eBadComponent)
        {
            if (!outerEnded && !hmimathstreams::skipPastClose(is))
            {
                return false;
            }
            is.setstate(std::ios::failbit);
            return true;
        }
    }
    // The inner tokens balance, so what is left of the outer token is read as
    // a token whose '[' is already behind.
    return outerEnded || hmimathstreams::skipPastClose(is);
}

template <typename Matrix>
std::istream& readMatrix(std::istream& is, Matrix& m)
{
    return hmimathstreams::withExceptionsDeferred(is, [&is, &m](std::ios::iostate) {
        Matrix columns = m;
        if (readColumns(is, &columns[0], Matrix::length()))
        {
            m = columns;
        }
    });
}

// The columns in storage order; on a failed stream each read does nothing.
template <typename Matrix>
void readColumnsBySeeking(std::istream& is, Matrix& m)
{
    for (glm::length_t column = 0; column < Matrix::length(); ++column)
    {
        hmimathstreams::readVectorBySeeking(is, m[column]);
    }
}

} // namespace

std::ostream& operator<<(std::ostream& os, const glm::mat3& m)
{
    return os << "[" << m[0] << m[1] << m[2] << "]";
}

std::ostream& operator<<(std::ostream& os, const glm::mat4& m)
{
    return os << "[" << m[0] << m[1] << m[2] << m[3] << "]";
}

std::istream& operator>>(std::istream& is, glm::mat3& m)
{
    if (hmimathstreams::cannotTell(is))
    {
        return readMatrix(is, m);
    }
    std::streampos start;
    std::streampos end;
    if (!getTokenStartEnd(is, '[', ']', start, end))
    {
        return is;
    }
    is.seekg(start);
    readColumnsBySeeking(is, m);
    hmimathstreams::seekPastToken(is, end);
    return is;
}

std::istream& operator>>(std::istream& is, glm::mat4& m)
{
    if (hmimathstreams::cannotTell(is))
    {
        return readMatrix(is, m);
    }
    std::streampos start;
    std::streampos end;
    if (!getTokenStartEnd(is, '[', ']', start, end))
    {
        return is;
    }
    is.seekg(start);
    readColumnsBySeeking(is, m);
    hmimathstreams::seekPastToken(is, end);
    return is;
}

std::ostream& operator<<(std::ostream& os, const CHmiAxisAlignedBoundingBox& box)
{
    return os << "[" << box.getMinimum() << box.getMaximum() << "]";
}

std::istream& operator>>(std::istream& is, CHmiAxisAlignedBoundingBox& box)
{
    if (hmimathstreams::cannotTell(is))
    {
        return hmimathstreams::withExceptionsDeferred(is, [&is, &box](std::ios::iostate enabled) {
            glm::vec3 corners[2] = {glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 0.0f)};
            // With exceptions enabled the seekable read throws before it
            // stores the corners; so nothing is stored when this one will.
            if (readColumns(is, corners, 2) && (is.rdstate() & enabled) == 0)
            {
                box.setMinimum(corners[0]);
                box.setMaximum(corners[1]);
            }
        });
    }
    std::streampos start;
    std::streampos end;
    if (!getTokenStartEnd(is, '[', ']', start, end))
    {
        return is;
    }
    glm::vec3 minimum(0.0f, 0.0f, 0.0f);
    glm::vec3 maximum(0.0f, 0.0f, 0.0f);
    is.seekg(start);
    hmimathstreams::readVectorBySeeking(hmimathstreams::readVectorBySeeking(is, minimum), maximum);
    box.setMinimum(minimum);
    box.setMaximum(maximum);
    hmimathstreams::seekPastToken(is, end);
    return is;
}

namespace
{

// Clears the caller's adjustment and base-prefix flags for the length of one
// colour insertion and puts them back afterwards, also when the insertion
// throws: left adjustment would put the zeros after the digits ("10000000"
// for channels 0, 0, 0, 1) and showbase would make the prefix one of the
// eight characters ("000000x1"), both read back as another colour.
class CColourFlagsScope
{
public:
    explicit CColourFlagsScope(std::ostream& os)
        : m_os(os), m_saved(os.flags() & (std::ios::adjustfield | std::ios::showbase))
    {
        m_os.unsetf(std::ios::adjustfield | std::ios::showbase);
    }
    ~CColourFlagsScope() { m_os.setf(m_saved, std::ios::adjustfield | std::ios::showbase); }
    CColourFlagsScope(const CColourFlagsScope&) = delete;
    CColourFlagsScope& operator=(const CColourFlagsScope&) = delete;

private:
    std::ostream& m_os;
    const std::ios::fmtflags m_saved;
};

} // namespace

std::ostream& operator<<(std::ostream& os, const CHmiColor& color)
{
    const CColourFlagsScope flags(os);
    os.fill('0');
    os.width(8);
    os.setf(std::ios::hex, std::ios::basefield);
    const std::uint32_t packed = (static_cast<std::uint32_t>(color.channel(0)) << 24) |
                                 (static_cast<std::uint32_t>(color.channel(1)) << 16) |
                                 (static_cast<std::uint32_t>(color.channel(2)) << 8) |
                                 static_cast<std::uint32_t>(color.channel(3));
    return os << packed;
}

std::istream& operator>>(std::istream& is, CHmiColor& color)
{
    is.setf(std::ios::hex, std::ios::basefield);
    std::uint32_t packed = 0;
    extract(is, [&packed](std::streambuf& buffer, const SNumberPunct& punct) {
        return scanHexNumber(buffer, punct, packed);
    });
    // A failed extraction still stores 0 or the largest value in `packed`;
    // neither came from the text, so the colour keeps its channels.
    if (!is.fail())
    {
        color.setChannel(0, static_cast<std::uint8_t>(packed >> 24));
        color.setChannel(1, static_cast<std::uint8_t>(packed >> 16));
        color.setChannel(2, static_cast<std::uint8_t>(packed >> 8));
        color.setChannel(3, static_cast<std::uint8_t>(packed));
    }
    return is;
}
