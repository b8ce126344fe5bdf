#include "ravelin/HmiMathStreams.h"

#include "ravelin/CHmiAxisAlignedBoundingBox.h"

#include "CHmiColor.h"

#include <cstdint>
#include <ios>
#include <iterator>
#include <limits>
#include <locale>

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
    while (is.good() && depth != 0)
    {
        const Traits::int_type next = is.get();
        if (Traits::eq_int_type(next, Traits::eof()))
        {
            break;
        }
        const char c = Traits::to_char_type(next);
        // Both tests on purpose: when open == close the changes cancel and the
        // scan runs to the end of the input.
        if (c == open)
        {
            ++depth;
        }
        if (c == close)
        {
            --depth;
        }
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

// A stream buffer read as std::istreambuf_iterator reads it, that ends after
// `limit` characters: num_get over it keeps at most `limit` characters.
class CBoundedInput
{
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::streamoff;
    using pointer = const char*;
    using reference = char;

    CBoundedInput() = default;
    CBoundedInput(std::streambuf* buffer, std::streamsize limit) : m_buffer(buffer), m_left(limit)
    {
    }

    char operator*() const { return Traits::to_char_type(current()); }
    CBoundedInput& operator++()
    {
        m_buffer->sbumpc();
        m_current = Traits::eof();
        --m_left;
        return *this;
    }
    // The copy keeps the character it stood on.
    CBoundedInput operator++(int)
    {
        current();
        CBoundedInput before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const CBoundedInput& a, const CBoundedInput& b)
    {
        return a.atEnd() == b.atEnd();
    }
    friend bool operator!=(const CBoundedInput& a, const CBoundedInput& b) { return !(a == b); }

    // True when the limit, not the number or the input, ended the read.
    bool limitReached() const { return m_buffer != nullptr && m_left == 0; }

private:
    Traits::int_type current() const
    {
        if (Traits::eq_int_type(m_current, Traits::eof()))
            m_current = m_buffer->sgetc();
        return m_current;
    }
    // Once the buffer has answered eof it is not asked again, as
    // istreambuf_iterator does: a terminal would wait for more input.
    bool atEnd() const
    {
        if (m_buffer == nullptr || m_left == 0)
            return true;
        if (Traits::eq_int_type(current(), Traits::eof()))
        {
            m_buffer = nullptr;
            return true;
        }
        return false;
    }

    mutable std::streambuf* m_buffer = nullptr;
    mutable Traits::int_type m_current = Traits::eof();
    std::streamsize m_left = 0;
};

// The standard number parsing over a bounded input. Owned here (refs 1), by
// no locale. NOTE: the locale's own num_get reads through
// std::istreambuf_iterator, on which no bound can be put, so the facet is
// instantiated for this input; its virtual functions bring the standard
// parsing of every arithmetic type with it, about 44 KB of code with GCC on
// x86-64 and 26 KB on 32-bit ARM, which a bounded stream buffer in front of
// the stream would save at the price of a virtual call per character.
class CBoundedNumGet : public std::num_get<char, CBoundedInput>
{
public:
    CBoundedNumGet() : std::num_get<char, CBoundedInput>(1) {}
};

// What a formatted extraction does when the buffer throws: badbit, and the
// buffer's own exception passed on when the caller enabled badbit
// exceptions. Called from the handler, which `throw;` rethrows.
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

template <typename T>
std::istream& readBoundedComponent(std::istream& is, T& value)
{
    const std::istream::sentry sentry(is);
    if (!sentry)
        return is;
    std::ios::iostate state = std::ios::goodbit;
    try
    {
        const CBoundedNumGet parse;
        // One character past the bound: a number that takes it is too long.
        const CBoundedInput last =
            parse.get(CBoundedInput(is.rdbuf(), hmimathstreams::s_maxComponentLength + 1),
                      CBoundedInput(), is, state, value);
        if (last.limitReached())
        {
            value = T(0);
            state = std::ios::failbit;
        }
    }
    catch (...)
    {
        setBadAfterException(is);
    }
    is.setstate(state);
    return is;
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
    is >> packed;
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
