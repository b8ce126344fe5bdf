// Text family: writing and reading a glm::mat4, a glm::vec3 and a box in the
// bracketed form, and a colour in its eight-digit hexadecimal form, under the
// stream's default settings. The stream-based
// peers are what a caller would write by hand on the same streams; the
// others (snprintf, to_chars, strtof, from_chars) work on plain buffers and
// show what the text costs without a stream at all.
#include "TextInputs.h"

#include "ravelin/CHmiAxisAlignedBoundingBox.h"
#include "ravelin/HmiMathStreams.h"

#include "CHmiColor.h"

#include <benchmark/benchmark.h>
#include <glm/gtx/string_cast.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>

namespace
{

using benchtext::kBox;
using benchtext::kMat4;
using benchtext::kVec3;
using benchtext::makeBox;
using benchtext::makeMat4;
using benchtext::makeVec3;
using benchtext::packedColour;
using benchtext::randomComponents;
using benchtext::readFlat;
using benchtext::SValue;
using benchtext::unpackedColour;
using benchtext::writeFlat;

// The same text into a buffer, with snprintf("%g") or to_chars.
template <class Number>
std::size_t writeBuffer(char* out, const float* c, const SValue& value, Number number)
{
    // The caller must leave room for the whole text, because nothing here checks it against the
    // buffer's end. The largest value, a mat4, needs at most 16 numbers of 12 characters such as
    // -3.40282e+38, 12 spaces and 10 brackets, 214 characters in all, well within the callers'
    // 1024.
    char* p = out;
    *p++ = '[';
    // Zero groups means one vector token without inner brackets, so it counts as one group; this
    // also keeps the division below from dividing by zero. A box has 6 components in 2 groups, so
    // perGroup is 3 and the groups take c[0] to c[2] and c[3] to c[5]. A vec3 gives one group of
    // 3.
    const int groups = value.groups == 0 ? 1 : value.groups;
    const int perGroup = value.components / groups;
    for (int g = 0; g < groups; ++g)
    {
        if (value.groups != 0)
            *p++ = '[';
        for (int i = 0; i < perGroup; ++i)
        {
            // Spaces stand only between the components of a group, never between groups: a box
            // comes out as [[1 2 3][4 5 6]], a vec3 as [1 2 3].
            if (i != 0)
                *p++ = ' ';
            p = number(p, c[g * perGroup + i]);
        }
        if (value.groups != 0)
            *p++ = ']';
    }
    *p++ = ']';
    // The length is the only mark of where the text ends, as no terminator is added after the last
    // bracket.
    return static_cast<std::size_t>(p - out);
}

char* numberPrintf(char* p, float x)
{
    // snprintf returns the length without the terminator, so the result points at the NUL and the
    // next character of writeBuffer overwrites it. The limit of 32 is per number, not what is left
    // of the buffer.
    return p + std::snprintf(p, 32, "%g", static_cast<double>(x));
}

char* numberToChars(char* p, float x)
{
    // General format with precision 6 gives the same digits as "%g" in the C locale, which is also
    // how a stream writes a float by default. No terminator is written; ptr is one past the last
    // character.
    return std::to_chars(p, p + 32, x, std::chars_format::general, 6).ptr;
}

// Times `write` on one stream that lives through the whole run, so building the stream falls
// outside the timed loop. Formatting flags that `write` sets stay in force for later iterations.
template <class Write>
void writeToStream(benchmark::State& state, Write write)
{
    std::ostringstream os;
    for (auto _ : state)
    {
        // Going back to the start makes each iteration overwrite the same characters. Without it
        // the text would grow with the iteration count, and the buffer's reallocations would be
        // timed too.
        os.seekp(0);
        write(os);
        benchmark::ClobberMemory();
    }
    state.counters["per_iter"] = 1;
}

// Registers the peers that write one value. The benchmarks run after this function has returned,
// so the lambdas hold copies of `subject` and `value`, but of `components` only the pointer: the
// array must outlive the run. It must also hold the same numbers as `subject`, and at least
// value.components of them, for the peers to write the same value.
template <class T>
void registerWriters(const SValue& value, const T& subject, const float* components)
{
    const std::string base = std::string("text/write_") + value.name + "/";
    benchmark::RegisterBenchmark((base + "ravelin").c_str(), [subject](benchmark::State& state) {
        writeToStream(state, [&subject](std::ostream& os) { os << subject; });
    });
    benchmark::RegisterBenchmark((base + "stream:ostream <<").c_str(),
                                 [components, value](benchmark::State& state) {
                                     writeToStream(state, [components, &value](std::ostream& os) {
                                         writeFlat(os, components, value);
                                     });
                                 });
    benchmark::RegisterBenchmark(
        (base + "glm::to_string").c_str(), [subject](benchmark::State& state) {
            for (auto _ : state)
            {
                // glm::to_string knows vectors and matrices but not the box, so the box is written
                // as its two corners. The test must be `if constexpr`, since neither branch
                // compiles for the other's type. GLM's text has its own form, so this peer
                // compares cost, not characters.
                if constexpr (std::is_same_v<T, CHmiAxisAlignedBoundingBox>)
                {
                    std::string text =
                        glm::to_string(subject.getMinimum()) + glm::to_string(subject.getMaximum());
                    benchmark::DoNotOptimize(text.data());
                }
                else
                {
                    std::string text = glm::to_string(subject);
                    benchmark::DoNotOptimize(text.data());
                }
            }
            state.counters["per_iter"] = 1;
        });
    benchmark::RegisterBenchmark(
        (base + "snprintf(%g)").c_str(), [components, value](benchmark::State& state) {
            char buffer[1024];
            for (auto _ : state)
            {
                benchmark::DoNotOptimize(writeBuffer(buffer, components, value, &numberPrintf));
                benchmark::ClobberMemory();
            }
            state.counters["per_iter"] = 1;
        });
    benchmark::RegisterBenchmark(
        (base + "std::to_chars").c_str(), [components, value](benchmark::State& state) {
            char buffer[1024];
            for (auto _ : state)
            {
                benchmark::DoNotOptimize(writeBuffer(buffer, components, value, &numberToChars));
                benchmark::ClobberMemory();
            }
            state.counters["per_iter"] = 1;
        });
}

// Text parsers for the peers: skip brackets and spaces, read a number.
template <class Number>
void readBuffer(const char* text, const char* end, float* out, int count, Number number)
{
    // Brackets are skipped like spaces, so the grouping is not checked. In [[1 2 3][4 5 6]] two
    // brackets are skipped before the 1 and "][" before the 4; the closing "]]" is left unread
    // once `count` numbers are in.
    const char* p = text;
    for (int i = 0; i < count; ++i)
    {
        while (p != end && (*p == '[' || *p == ']' || *p == ' '))
            ++p;
        p = number(p, end, out[i]);
    }
}

// strtof takes no end pointer and stops at the first character that cannot belong to a number, so
// the text must be NUL-terminated. The unnamed parameter keeps the signature that readBuffer
// calls.
const char* numberStrtof(const char* p, const char*, float& out)
{
    char* next = nullptr;
    out = std::strtof(p, &next);
    return next;
}

// Unlike strtof, from_chars does not skip leading white space, so it relies on readBuffer having
// moved to the first character of the number.
const char* numberFromChars(const char* p, const char* end, float& out)
{
    return std::from_chars(p, end, out).ptr;
}

template <class Read>
void readFromStream(benchmark::State& state, const std::string& text, Read read)
{
    std::istringstream is(text);
    for (auto _ : state)
    {
        // The state is cleared before seeking because a seek does nothing on a failed stream. A
        // read that ends at the last character, as with a colour, also leaves the end-of-file bit
        // set.
        is.clear();
        is.seekg(0);
        read(is);
        benchmark::ClobberMemory();
    }
    // Each clear() wipes the previous outcome, so this sees the last iteration only; every
    // iteration reads the same text. Reaching the end of the text is no error here, since `!is`
    // tests the fail and bad bits alone.
    if (!is)
        state.SkipWithError("the text did not read back");
    state.counters["per_iter"] = 1;
}

// The text is written once, at registration, by the library's own operator, and every reader gets
// a copy of it. Thus all peers parse the same characters, and `subject` need not outlive this
// call.
template <class T>
void registerReaders(const SValue& value, const T& subject)
{
    std::ostringstream os;
    os << subject;
    const std::string text = os.str();
    const std::string base = std::string("text/read_") + value.name + "/";
    benchmark::RegisterBenchmark((base + "ravelin").c_str(), [text](benchmark::State& state) {
        T target{};
        readFromStream(state, text, [&target](std::istream& is) { is >> target; });
        benchmark::DoNotOptimize(&target);
    });
    benchmark::RegisterBenchmark(
        (base + "stream:istream >>").c_str(), [text, value](benchmark::State& state) {
            // Sixteen floats hold the largest value, the mat4; smaller values fill only the front.
            float out[16];
            readFromStream(state, text,
                           [&out, &value](std::istream& is) { readFlat(is, out, value); });
            benchmark::DoNotOptimize(&out);
        });
    benchmark::RegisterBenchmark((base + "strtof").c_str(), [text, value](benchmark::State& state) {
        float out[16];
        for (auto _ : state)
        {
            readBuffer(text.data(), text.data() + text.size(), out, value.components,
                       &numberStrtof);
            benchmark::DoNotOptimize(&out);
        }
        state.counters["per_iter"] = 1;
    });
    benchmark::RegisterBenchmark((base + "std::from_chars").c_str(),
                                 [text, value](benchmark::State& state) {
                                     float out[16];
                                     for (auto _ : state)
                                     {
                                         readBuffer(text.data(), text.data() + text.size(), out,
                                                    value.components, &numberFromChars);
                                         benchmark::DoNotOptimize(&out);
                                     }
                                     state.counters["per_iter"] = 1;
                                 });
}

// Eight lower-case hexadecimal digits, as the stream writes them.
char* hexDigitsToChars(char* p, std::uint32_t packed)
{
    // to_chars writes no leading zeros, so the digits go to a side buffer first and the missing
    // ones are put in front. 0x00FF0040 gives "ff0040", length 6, and two zeros make it
    // "00ff0040"; zero gives "0" and seven zeros. Eight places suffice for 32 bits.
    char digits[8];
    const char* const end = std::to_chars(digits, digits + 8, packed, 16).ptr;
    const std::size_t length = static_cast<std::size_t>(end - digits);
    for (std::size_t i = length; i < 8; ++i)
        *p++ = '0';
    for (std::size_t i = 0; i < length; ++i)
        *p++ = digits[i];
    return p;
}

void registerColour(const CHmiColor& colour)
{
    const std::uint32_t packed = packedColour(colour);
    const std::string write = "text/write_colour/";
    benchmark::RegisterBenchmark((write + "ravelin").c_str(), [colour](benchmark::State& state) {
        writeToStream(state, [&colour](std::ostream& os) { os << colour; });
    });
    benchmark::RegisterBenchmark(
        (write + "stream:ostream <<").c_str(), [packed](benchmark::State& state) {
            writeToStream(state, [packed](std::ostream& os) {
                // The width falls back to zero after each insertion, so it has to be set every
                // time, while the base and the fill character persist. Without the fill, short
                // numbers would be padded with spaces.
                os << std::hex << std::setfill('0') << std::setw(8) << packed;
            });
        });
    benchmark::RegisterBenchmark(
        (write + "snprintf(%08x)").c_str(), [packed](benchmark::State& state) {
            char buffer[16];
            for (auto _ : state)
            {
                benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%08x", packed));
                benchmark::ClobberMemory();
            }
            state.counters["per_iter"] = 1;
        });
    benchmark::RegisterBenchmark((write + "std::to_chars").c_str(),
                                 [packed](benchmark::State& state) {
                                     char buffer[16];
                                     for (auto _ : state)
                                     {
                                         benchmark::DoNotOptimize(hexDigitsToChars(buffer, packed));
                                         benchmark::ClobberMemory();
                                     }
                                     state.counters["per_iter"] = 1;
                                 });

    std::ostringstream os;
    os << colour;
    const std::string text = os.str();
    const std::string read = "text/read_colour/";
    benchmark::RegisterBenchmark((read + "ravelin").c_str(), [text](benchmark::State& state) {
        CHmiColor target;
        readFromStream(state, text, [&target](std::istream& is) { is >> target; });
        benchmark::DoNotOptimize(&target);
    });
    benchmark::RegisterBenchmark((read + "stream:istream >>").c_str(),
                                 [text](benchmark::State& state) {
                                     CHmiColor target;
                                     readFromStream(state, text, [&target](std::istream& is) {
                                         std::uint32_t value = 0;
                                         // The target is assigned only if the extraction
                                         // succeeded; a failure stays in the stream's state, where
                                         // readFromStream finds it after the loop.
                                         if (is >> std::hex >> value)
                                             target = unpackedColour(value);
                                     });
                                     benchmark::DoNotOptimize(&target);
                                 });
    benchmark::RegisterBenchmark((read + "strtoul").c_str(), [text](benchmark::State& state) {
        CHmiColor target;
        for (auto _ : state)
        {
            // unsigned long has at least 32 bits, so eight digits fit, and the cast drops nothing
            // where it is wider.
            target =
                unpackedColour(static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 16)));
            benchmark::DoNotOptimize(&target);
        }
        state.counters["per_iter"] = 1;
    });
    benchmark::RegisterBenchmark(
        (read + "std::from_chars").c_str(), [text](benchmark::State& state) {
            CHmiColor target;
            for (auto _ : state)
            {
                std::uint32_t value = 0;
                std::from_chars(text.data(), text.data() + text.size(), value, 16);
                target = unpackedColour(value);
                benchmark::DoNotOptimize(&target);
            }
            state.counters["per_iter"] = 1;
        });
}

// The initialiser runs for its side effect: it registers the family during static initialisation,
// before main starts.
const bool s_registered = [] {
    static const glm::mat4 m = makeMat4();
    static const glm::vec3 v = makeVec3();
    static const CHmiAxisAlignedBoundingBox box = makeBox();
    // These are static because the writers keep pointers into them. Every call of randomComponents
    // starts from the same seed, so `mc` holds exactly the numbers of `m`, as `vc` does for `v`
    // and `bc` for `box`. The counts must match the component counts of kMat4, kVec3 and kBox.
    static const std::vector<float> mc = randomComponents(16);
    static const std::vector<float> vc = randomComponents(3);
    static const std::vector<float> bc = randomComponents(6);
    registerWriters(kMat4, m, mc.data());
    registerWriters(kVec3, v, vc.data());
    registerWriters(kBox, box, bc.data());
    registerReaders(kMat4, m);
    registerReaders(kVec3, v);
    registerReaders(kBox, box);
    registerColour(CHmiColor(0xFF, 0x80, 0x00, 0x40));
    return true;
}();

} // namespace
