// A set of distinct, non-null pointers that lives inside its owner while it is
// small, for listener lists that nearly always hold a handful of entries.
//
// Three storage modes; the mode only moves forward and nothing ever shrinks:
//   inline (0)  up to InlineSize elements in the object itself, no heap;
//   array  (1)  a heap array, filled densely, doubled when full;
//   hash   (2)  once the array would grow to HashThreshold slots or more: an
//               open-addressing table with linear probing, doubled whenever
//               an insertion leaves more than half of its slots occupied.
// With <IGfxDataObserver*, 4, 128>: inline up to 4 elements, arrays of 8, 16,
// 32 and 64 slots, then a table of 128 slots (65 elements), 256 from the 66th,
// 512 from the 129th, and so on. growthFunction() is the one capacity rule.
//
// Ownership: the set owns its heap block (array new, array delete) and none of
// the pointees. It cannot be copied; copy element by element instead.
//
// Header-only, but not free-standing: two internal checks report through the
// platform's HmiAssertComment (HmiDiagnostics.h), so a program that uses the
// set links the library that defines it, the stand-in ravelin::platform or
// the unit's own platform library.
//
// Invalidation: insert() may move every element (growth or rehash) and erase()
// may move one (the last element fills the hole; in hash mode a backward shift
// closes it), so iterators and slot indices are invalid after either. clear()
// keeps mode, capacity and heap block. The set does not detect stale iterators.
//
// The null pointer marks an empty slot: it must never be inserted.
#ifndef RAVELIN_THMIINLINELISTENERSET_H
#define RAVELIN_THMIINLINELISTENERSET_H

#include "HmiDiagnostics.h"
#include "HmiTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#if defined(__ARM_NEON)
#include <arm_neon.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

template <typename T, unsigned int InlineSize, unsigned int HashThreshold>
class THmiInlineListenerSet
{
    static_assert(std::is_pointer<T>::value,
                  "elements are pointers: the null pointer is the empty-slot marker");
    static_assert(InlineSize >= 2,
                  "the heap capacity and block pointer overlay the first two inline slots");

public:
    enum EStorageMode : UInt32
    {
        eStorageInline = 0,
        eStorageArray = 1,
        eStorageHash = 2
    };

    // Walks the slots of one storage range and stops only on elements: dense
    // ranges (inline, array) hold no empty slot, a hash table skips them. A
    // forward iterator, so the standard algorithms take it; ++ is
    // incToNextNonNull().
    template <typename U>
    class iterator_impl
    {
    public:
        typedef std::forward_iterator_tag iterator_category;
        typedef typename std::remove_const<U>::type value_type;
        typedef std::ptrdiff_t difference_type;
        typedef U* pointer;
        typedef U& reference;

        // Singular: only assigned to, compared with another singular one or
        // destroyed.
        iterator_impl() noexcept : m_current(nullptr), m_end(nullptr) {}
        iterator_impl(U* current, U* rangeEnd) noexcept : m_current(current), m_end(rangeEnd) {}
        // A mutable iterator converts to a read-only one, not the reverse.
        template <typename V,
                  typename = typename std::enable_if<std::is_same<U, const V>::value>::type>
        iterator_impl(const iterator_impl<V>& other) noexcept
            : m_current(other.m_current), m_end(other.m_end)
        {
        }

        U& operator*() const noexcept { return *m_current; }
        U* operator->() const noexcept { return m_current; }

        void incToNextNonNull() noexcept
        {
            const T NullElement = T();
            ++m_current;
            // The next slot nearly always ends the step (dense ranges hold no
            // empty slot); only a hash table's gaps take the loop.
            if (m_current == m_end || *m_current != NullElement)
                return;
            do
                ++m_current;
            while (m_current != m_end && *m_current == NullElement);
        }
        iterator_impl& operator++() noexcept
        {
            incToNextNonNull();
            return *this;
        }
        iterator_impl operator++(int) noexcept
        {
            iterator_impl before = *this;
            incToNextNonNull();
            return before;
        }

        // Mutable and read-only iterators compare with each other, so that a
        // loop may run from begin() of a non-const set to end().
        template <typename V>
        bool operator==(const iterator_impl<V>& other) const noexcept
        {
            return m_current == other.m_current;
        }
        template <typename V>
        bool operator!=(const iterator_impl<V>& other) const noexcept
        {
            return m_current != other.m_current;
        }

    private:
        template <typename V>
        friend class iterator_impl;

        U* m_current;
        U* m_end;
    };

    typedef iterator_impl<T> iterator;
    typedef iterator_impl<const T> const_iterator;

    // Allocates nothing.
    THmiInlineListenerSet() noexcept : m_header(0), m_inline() {}

    ~THmiInlineListenerSet()
    {
        if (headerMode(m_header) != eStorageInline)
            delete[] m_heap.m_heapSlots;
    }

    THmiInlineListenerSet(const THmiInlineListenerSet&) = delete;
    THmiInlineListenerSet& operator=(const THmiInlineListenerSet&) = delete;

    // Adds `element` (never null) unless the set holds it; returns whether it
    // was added. Linear search in inline and array modes, one probe sequence
    // in hash mode. NOTE: if an allocation throws, the set is unchanged in
    // every mode, hash mode included: the element is not held and the next
    // insertion tries again.
    bool insert(const T& element)
    {
        // Inline mode first: it is the common case and stays small enough to
        // inline into the caller. tests/listener checks that it does.
        // The header is read once and written once, as a whole word; in
        // inline mode it is the count alone.
        const UInt32 header = m_header;
        if (__builtin_expect(header >= s_modeUnit, 0))
            return insertHeap(element, header);
        const unsigned int count = header;
        for (unsigned int i = 0; i < count; ++i)
        {
            if (m_inline[i] == element)
                return false;
        }
        if (count < InlineSize)
        {
            m_inline[count] = element;
            m_header = count + 1u;
            return true;
        }
        return growFromInline(element);
    }

    // Removes `element` if the set holds it; returns whether it did. Never
    // releases memory, lowers the capacity or changes the mode.
    bool erase(const T& element)
    {
        const UInt32 header = m_header;
        if (__builtin_expect(header >= s_modeUnit, 0))
            return eraseHeap(element, header);
        const unsigned int count = header;
        for (unsigned int i = 0; i < count; ++i)
        {
            if (m_inline[i] == element)
            {
                if (i != count - 1u)
                    m_inline[i] = m_inline[count - 1u];
                m_header = count - 1u;
                return true;
            }
        }
        return false;
    }

    // Removes every element; mode, capacity and heap block remain.
    void clear() noexcept
    {
        if (headerMode(m_header) == eStorageHash)
        {
            const T NullElement = T();
            for (unsigned int i = 0; i < m_heap.m_capacity; ++i)
                m_heap.m_heapSlots[i] = NullElement;
        }
        m_header &= ~s_countMask;
    }

    // Inline and array modes iterate in insertion order (except where an
    // erasure moved the last element into a hole), hash mode in slot order.
    iterator begin() noexcept
    {
        const T NullElement = T();
        const UInt32 header = m_header;
        T* const first = slotsBegin(header);
        T* const last = first + rangeSize(header);
        if (headerCount(header) == 0)
            return iterator(last, last);
        iterator it(first, last);
        if (headerMode(header) == eStorageHash && *first == NullElement)
            it.incToNextNonNull();
        return it;
    }
    const_iterator begin() const noexcept
    {
        const T NullElement = T();
        const UInt32 header = m_header;
        const T* const first = slotsBegin(header);
        const T* const last = first + rangeSize(header);
        // Dense: an empty range is its own end.
        if (headerMode(header) != eStorageHash)
            return const_iterator(first, last);
        if (headerCount(header) == 0)
            return const_iterator(last, last);
        const_iterator it(first, last);
        if (*first == NullElement)
            it.incToNextNonNull();
        return it;
    }
    const_iterator end() const noexcept
    {
        const UInt32 header = m_header;
        const T* const last = slotsBegin(header) + rangeSize(header);
        return const_iterator(last, last);
    }

    // The queries of a standard container, and end() of a non-const set, so
    // that begin() and end() of one set have one type and the standard
    // algorithms take them (std::find(set.begin(), set.end(), x)).
    [[nodiscard]] iterator end() noexcept
    {
        const UInt32 header = m_header;
        T* const last = slotsBegin(header) + rangeSize(header);
        return iterator(last, last);
    }
    [[nodiscard]] unsigned int size() const noexcept { return headerCount(m_header); }
    [[nodiscard]] bool empty() const noexcept { return headerCount(m_header) == 0; }
    // Whether the set holds `element`; false for the null pointer, which no
    // set holds. Searches as insert() does: the dense modes with the array
    // search, hash mode along one probe sequence.
    [[nodiscard]] bool contains(const T& element) const noexcept
    {
        const T NullElement = T();
        const UInt32 header = m_header;
        if (headerMode(header) == eStorageHash)
        {
            const T* const table = m_heap.m_heapSlots;
            return table[findSlot(table, m_heap.m_capacity, element)] != NullElement;
        }
        return heldInArray(slotsBegin(header), headerCount(header), element);
    }

    // Calls `visit(element)` for every element, in iteration order. The same
    // walk as begin() to end() without an iterator's end test per step: for
    // a caller that only visits, such as a notification pass. A dense range
    // is visited slot by slot up to the count, a table by visitOccupied().
    // `visit` must not change the set.
    template <typename Visitor>
    void forEach(Visitor&& visit) const
    {
        const UInt32 header = m_header;
        const T* const first = slotsBegin(header);
        if (headerMode(header) != eStorageHash)
        {
            // Dense: every slot up to the count holds an element.
            const T* const last = first + headerCount(header);
            for (const T* slot = first; slot != last;)
                visit(*slot++);
            return;
        }
        visitOccupied(first, first + m_heap.m_capacity, visit);
    }

    // Read-only views of the storage, for tests and diagnostics.
    [[nodiscard]] unsigned int count() const noexcept { return headerCount(m_header); }
    [[nodiscard]] EStorageMode mode() const noexcept { return headerMode(m_header); }
    // InlineSize in inline mode, else the number of heap slots.
    [[nodiscard]] unsigned int capacity() const noexcept
    {
        return mode() == eStorageInline ? InlineSize : m_heap.m_capacity;
    }
    // Slot `index` below capacity(). Only slots below count() carry meaning in
    // inline and array modes; in hash mode an empty slot reads as null.
    [[nodiscard]] const T& slot(unsigned int index) const noexcept
    {
        return slotsBegin(m_header)[index];
    }

    // The capacity after a growth from `n`: 4 up to 3, 2n for a power of two,
    // else twice the smallest power of two above n. Meaningful below 2^31.
    [[nodiscard]] static unsigned int growthFunction(unsigned int n) noexcept
    {
        if (n <= 3)
            return 4;
        if (isPowerOfTwo(n))
            return 2 * n;
        unsigned int power = 1;
        while (power <= n && power < 0x80000000u)
            power <<= 1;
        return 2 * power;
    }

    // The 32 bits that the probe sequence starts from. On the 32-bit target
    // this mixes the pointer value as it is. NOTE: on a 64-bit host the high
    // half is folded into the low half first. Plain truncation would give
    // every pointer that differs only above bit 31 (allocator arenas and
    // mappings lie gigabytes apart) the same home slot; the fold keeps them
    // apart and leaves every value that fits in 32 bits unchanged, so both
    // builds map such values alike (1 maps to 0x31251BA7).
    [[nodiscard]] static UInt32 homeSlotHash(const T& element) noexcept
    {
        const std::uint64_t value = reinterpret_cast<std::uintptr_t>(element);
        UInt32 x = static_cast<UInt32>(value) ^ static_cast<UInt32>(value >> 32);
        x ^= x >> 16;
        x *= 0x45D9F3Bu;
        x ^= x >> 16;
        x *= 0x45D9F3Bu;
        x ^= x >> 16;
        return x;
    }
    // `size` must be a power of two.
    [[nodiscard]] static unsigned int homeSlot(const T& element, unsigned int size) noexcept
    {
        return homeSlotHash(element) & (size - 1);
    }

private:
#if defined(__SSE2__) && !defined(__ARM_NEON)
    // Bit k set when 32-bit lane k of `lanes` equals that of `key`.
    static unsigned int matchMask(__m128i lanes, __m128i key) noexcept
    {
        return static_cast<unsigned int>(
            _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(lanes, key))));
    }
#endif

#if defined(__ARM_NEON)
    // NEON compares one pointer per lane: four 32-bit lanes per 128-bit
    // register on 32-bit ARM, two 64-bit lanes on 64-bit ARM. match8() and
    // match4() compare a block of eight or four pointers with the key and
    // narrow the lanes to an SMatch: one byte (one halfword for four
    // pointers on 64-bit ARM) per pointer, all ones where it equals the key,
    // so that any() tests the block and first() is the position of its first
    // match. Only the first of several matches matters: the elements are
    // distinct, a block holds the key at most once.
#if defined(__aarch64__)
    typedef uint64x2_t TLanes;
    struct SMatch
    {
        std::uint64_t m_bits;
        unsigned int m_shift; // log2 of the bits per pointer
        bool any() const noexcept { return m_bits != 0; }
        unsigned int first() const noexcept
        {
            return static_cast<unsigned int>(__builtin_ctzll(m_bits)) >> m_shift;
        }
    };
    static TLanes splat(T element) noexcept
    {
        return vdupq_n_u64(reinterpret_cast<std::uintptr_t>(element));
    }
    static SMatch match8(const T* range, TLanes key) noexcept
    {
        const uint64x2x4_t lanes = vld1q_u64_x4(reinterpret_cast<const std::uint64_t*>(range));
        const uint32x4_t low = vuzp1q_u32(vreinterpretq_u32_u64(vceqq_u64(lanes.val[0], key)),
                                          vreinterpretq_u32_u64(vceqq_u64(lanes.val[1], key)));
        const uint32x4_t high = vuzp1q_u32(vreinterpretq_u32_u64(vceqq_u64(lanes.val[2], key)),
                                           vreinterpretq_u32_u64(vceqq_u64(lanes.val[3], key)));
        const uint16x8_t all = vuzp1q_u16(vreinterpretq_u16_u32(low), vreinterpretq_u16_u32(high));
        return {vget_lane_u64(vreinterpret_u64_u8(vmovn_u16(all)), 0), 3};
    }
    static SMatch match4(const T* range, TLanes key) noexcept
    {
        const uint64x2x2_t lanes = vld1q_u64_x2(reinterpret_cast<const std::uint64_t*>(range));
        const uint32x4_t all = vuzp1q_u32(vreinterpretq_u32_u64(vceqq_u64(lanes.val[0], key)),
                                          vreinterpretq_u32_u64(vceqq_u64(lanes.val[1], key)));
        return {vget_lane_u64(vreinterpret_u64_u16(vmovn_u32(all)), 0), 4};
    }
#else
    typedef uint32x4_t TLanes;
    // Two words: a 64-bit value would pass through the stack, and a 64-bit
    // count of trailing zeros is a library call here.
    struct SMatch
    {
        std::uint32_t m_low;
        std::uint32_t m_high;
        bool any() const noexcept { return (m_low | m_high) != 0; }
        unsigned int first() const noexcept
        {
            if (m_low != 0)
                return static_cast<unsigned int>(__builtin_ctz(m_low)) / 8;
            return 4 + static_cast<unsigned int>(__builtin_ctz(m_high)) / 8;
        }
    };
    static TLanes splat(T element) noexcept
    {
        return vdupq_n_u32(reinterpret_cast<std::uintptr_t>(element));
    }
    static SMatch match8(const T* range, TLanes key) noexcept
    {
        const std::uint32_t* const p = reinterpret_cast<const std::uint32_t*>(range);
        const uint16x8_t all = vcombine_u16(vmovn_u32(vceqq_u32(vld1q_u32(p), key)),
                                            vmovn_u32(vceqq_u32(vld1q_u32(p + 4), key)));
        const uint32x2_t bytes = vreinterpret_u32_u8(vmovn_u16(all));
        return {vget_lane_u32(bytes, 0), vget_lane_u32(bytes, 1)};
    }
    static SMatch match4(const T* range, TLanes key) noexcept
    {
        const uint16x4_t half =
            vmovn_u32(vceqq_u32(vld1q_u32(reinterpret_cast<const std::uint32_t*>(range)), key));
        const uint32x2_t bytes = vreinterpret_u32_u8(vmovn_u16(vcombine_u16(half, half)));
        return {vget_lane_u32(bytes, 0), 0};
    }
#endif

    // The search of findInArray() and heldInArray(): from four slots on, in
    // blocks of eight (four below eight slots); a last block that the count
    // does not fill is compared in full by moving it back to end at the
    // count, over slots already found unequal, so only the first `count`
    // slots are read. With Position false a match answers the start of its
    // block, which spares the position for a caller that needs none.
    template <bool Position>
    [[gnu::always_inline]] static unsigned int searchBlocks(const T* range, unsigned int count,
                                                            T element) noexcept
    {
        const TLanes key = splat(element);
        if (count >= 8)
        {
            unsigned int i = 0;
            for (; i + 8 <= count; i += 8)
            {
                const SMatch m = match8(range + i, key);
                if (m.any())
                    return Position ? i + m.first() : i;
            }
            if (i == count)
                return count;
            i = count - 8;
            const SMatch m = match8(range + i, key);
            return !m.any() ? count : Position ? i + m.first() : i;
        }
        const SMatch m = match4(range, key);
        if (m.any())
            return Position ? m.first() : 0;
        if (count == 4)
            return count;
        const unsigned int i = count - 4;
        const SMatch tail = match4(range + i, key);
        return !tail.any() ? count : Position ? i + tail.first() : i;
    }
#endif

    // The position of `element` among the first `count` slots of a dense
    // range, or `count`: the same element a plain front-to-back search finds,
    // since the elements are distinct. Only the first `count` slots are read:
    // the rest of an array is not initialised.
    //
    // With NEON, searchBlocks() from four slots on. With SSE2 on 64-bit x86
    // it compares the low 32 bits of four pointers per instruction, confirms
    // each candidate with the full compare and takes the position from the
    // match mask; the last slots that do not fill a block of eight are
    // compared one by one.
    [[gnu::always_inline]] static unsigned int findInArray(const T* range, unsigned int count,
                                                           const T& element) noexcept
    {
        unsigned int i = 0;
#if defined(__ARM_NEON)
        // NOLINTNEXTLINE(bugprone-sizeof-expression): T is a pointer type by design
        static_assert(sizeof(T) == sizeof(std::uintptr_t), "one lane per pointer");
        if (count >= 4)
            return searchBlocks<true>(range, count, element);
#elif defined(__SSE2__)
        // NOLINTNEXTLINE(bugprone-sizeof-expression): T is a pointer type by design
        if (sizeof(T) == 8)
        {
            std::uint64_t bits;
            std::memcpy(&bits, &element, sizeof bits);
            const __m128i key = _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(bits)));
            for (; i + 8 <= count; i += 8)
            {
                const float* const p = reinterpret_cast<const float*>(range + i);
                const __m128i low0 = _mm_castps_si128(
                    _mm_shuffle_ps(_mm_loadu_ps(p), _mm_loadu_ps(p + 4), _MM_SHUFFLE(2, 0, 2, 0)));
                const __m128i low1 = _mm_castps_si128(_mm_shuffle_ps(
                    _mm_loadu_ps(p + 8), _mm_loadu_ps(p + 12), _MM_SHUFFLE(2, 0, 2, 0)));
                unsigned int candidates = matchMask(low0, key) | (matchMask(low1, key) << 4);
                while (candidates != 0)
                {
                    const unsigned int j = i + static_cast<unsigned int>(__builtin_ctz(candidates));
                    if (range[j] == element)
                        return j;
                    candidates &= candidates - 1u;
                }
            }
        }
#endif
        for (; i < count; ++i)
        {
            if (range[i] == element)
                return i;
        }
        return count;
    }

    // Whether one of the first `count` slots of a dense range holds
    // `element`: findInArray() for a caller that needs no position.
    //
    // NOTE: both always inline into the heap paths: left to itself, GCC keeps
    // the NEON search out of line, and the call costs the short arrays more
    // than the vector compare saves them.
    [[gnu::always_inline]] static bool heldInArray(const T* range, unsigned int count,
                                                   T element) noexcept
    {
#if defined(__ARM_NEON)
        if (count >= 4)
            return searchBlocks<false>(range, count, element) != count;
        for (unsigned int i = 0; i < count; ++i)
        {
            if (range[i] == element)
                return true;
        }
        return false;
#else
        return findInArray(range, count, element) != count;
#endif
    }

    // Calls `visit` for every non-null slot of [first, last), in order: the
    // hash-mode walk, out of line so that a caller's dense loop stays small.
    // NOTE: unrolled by a whole block of slots, with no end test inside it:
    // a table has a power of two of slots, at least HashThreshold and at
    // least 8 (the first is twice a full array of 4 or more), so blocks of 8,
    // or of 16 when HashThreshold is above 8, tile it exactly. Each slot is
    // read just before its test, after the visit of the slot before it: the
    // load goes straight into the argument register, no slot is held in a
    // saved register across a call, and an empty slot costs one load and one
    // compare-and-branch. Reading a block ahead, or taking the occupied slots
    // from a vector compare's mask, costs more per element in a table that is
    // up to half full. `visit` must not write the slots.
    template <typename Visitor>
    [[gnu::noinline]] static void visitOccupied(const T* first, const T* last, Visitor& visit)
    {
        const T* block = first;
        do
        {
            visitBlock(block, visit, std::make_index_sequence<s_walkBlock>());
            block += s_walkBlock;
        } while (block != last);
    }
    template <typename Visitor, std::size_t... Offsets>
    [[gnu::always_inline]] static void visitBlock(const T* block, Visitor& visit,
                                                  std::index_sequence<Offsets...>)
    {
        const T NullElement = T();
        const auto visitSlot = [&visit, NullElement](const T element) {
            if (element != NullElement)
                visit(element);
        };
        (visitSlot(block[Offsets]), ...);
    }
    static constexpr unsigned int s_walkBlock = HashThreshold > 8 ? 16 : 8;

    // Array and hash modes. These, the hash paths and every growth stay out
    // of line: left to itself, the compiler inlines the array search into
    // insert() and erase(), which then grow too large to inline into their
    // callers, and the inline mode pays a call. Both take the header word
    // that the caller read: in array mode it is s_modeUnit plus the count, so
    // the new count is written as header + 1 or header - 1.
    [[gnu::noinline]] bool insertHeap(T element, UInt32 header)
    {
        if (header >= s_hashHeader)
            return insertHash(element);
        const unsigned int count = arrayCount(header);
        T* const range = m_heap.m_heapSlots;
        if (heldInArray(range, count, element))
            return false;
        if (count < m_heap.m_capacity)
        {
            range[count] = element;
            m_header = header + 1u;
            return true;
        }
        return growArray(element);
    }

    [[gnu::noinline]] bool eraseHeap(T element, UInt32 header)
    {
        if (header >= s_hashHeader)
            return eraseHash(element);
        // NOTE: with SSE2 a plain search here, not findInArray(). Each
        // erasure rewrites a slot that the next one searches again; tried in
        // a run of erasures at 8 to 32 elements, the four-at-a-time search
        // (with 16-byte or with 8-byte loads) and a scalar search unrolled by
        // four all took 1.1-1.7x the time of this loop; only at 64 did the
        // vector search gain, and not in every run. With NEON the block
        // search of findInArray(): erasing all of a set of 16 to 64 elements
        // then takes 15-50% fewer instructions than with this loop.
        T* const range = m_heap.m_heapSlots;
        const unsigned int count = arrayCount(header);
#if defined(__ARM_NEON)
        const unsigned int i = findInArray(range, count, element);
#else
        unsigned int i = 0;
        while (i < count && !(range[i] == element))
            ++i;
#endif
        if (i == count)
            return false;
        // The last element fills the hole; erasing the last copies it onto
        // itself, which costs less than the test.
        range[i] = range[count - 1u];
        m_header = header - 1u;
        return true;
    }

    // The fifth element: the four inline ones and it move to an array.
    [[gnu::noinline, gnu::cold]] bool growFromInline(T element)
    {
        // From inline mode the set always moves to an array, whatever
        // HashThreshold is. The elements are copied out before the heap
        // fields are written, since those overlay the first inline slots.
        const unsigned int newSize = growthFunction(InlineSize);
        T* const block = new T[newSize];
        for (unsigned int i = 0; i < InlineSize; ++i)
            block[i] = m_inline[i];
        block[InlineSize] = element;
        m_heap.m_capacity = newSize;
        m_heap.m_heapSlots = block;
        m_header = (InlineSize + 1) | (static_cast<UInt32>(eStorageArray) << s_modeShift);
        return true;
    }

    // A full array: a larger array, or the first hash table.
    [[gnu::noinline, gnu::cold]] bool growArray(T element)
    {
        const unsigned int count = this->count();
        const unsigned int newSize = growthFunction(count);
        T* const oldSlots = m_heap.m_heapSlots;
        if (newSize < HashThreshold)
        {
            T* const block = new T[newSize];
            for (unsigned int i = 0; i < count; ++i)
                block[i] = oldSlots[i];
            block[count] = element;
            setCount(count + 1u);
            delete[] oldSlots;
            m_heap.m_heapSlots = block;
            m_heap.m_capacity = newSize;
            return true;
        }

        const T NullElement = T();
        T* const table = new T[newSize];
        if (!isPowerOfTwo(newSize))
            HmiAssertComment("isPowerOfTwo(newSize)", __FILE__, __LINE__, "insert", false, nullptr);
        for (unsigned int i = 0; i < newSize; ++i)
            table[i] = NullElement;
        for (unsigned int i = 0; i < count; ++i)
            table[findSlot(table, newSize, oldSlots[i])] = oldSlots[i];
        // No fill test: the first table (65 of 128 slots here) may be more
        // than half full; the next insertion of a new element doubles it.
        table[findSlot(table, newSize, element)] = element;
        setCount(count + 1u);
        delete[] oldSlots;
        setMode(eStorageHash);
        m_heap.m_heapSlots = table;
        m_heap.m_capacity = newSize;
        return true;
    }

    static bool isPowerOfTwo(unsigned int n) noexcept
    {
        return n != 0 && (n & (n - 1)) == 0;
    }

    static unsigned int headerCount(UInt32 header) noexcept
    {
        return header & s_countMask;
    }
    // The count of an array-mode header word, s_modeUnit plus the count: the
    // mask is one instruction on 64-bit ARM where the subtraction of the
    // mode takes two; elsewhere the subtraction gave fewer instructions.
    static unsigned int arrayCount(UInt32 header) noexcept
    {
#if defined(__aarch64__)
        return header & s_countMask;
#else
        return header - s_modeUnit;
#endif
    }
    static EStorageMode headerMode(UInt32 header) noexcept
    {
        return static_cast<EStorageMode>(header >> s_modeShift);
    }
    // The count keeps to its 30 bits, as the bit field did.
    void setCount(unsigned int count) noexcept
    {
        m_header = (m_header & ~s_countMask) | (count & s_countMask);
    }
    void setMode(EStorageMode mode) noexcept
    {
        m_header = (m_header & s_countMask) | (static_cast<UInt32>(mode) << s_modeShift);
    }

    T* slotsBegin(UInt32 header) noexcept
    {
        return headerMode(header) == eStorageInline ? m_inline : m_heap.m_heapSlots;
    }
    const T* slotsBegin(UInt32 header) const noexcept
    {
        return headerMode(header) == eStorageInline ? m_inline : m_heap.m_heapSlots;
    }
    // The slots that an iteration walks: the elements in the dense modes, the
    // whole table in hash mode.
    unsigned int rangeSize(UInt32 header) const noexcept
    {
        return headerMode(header) == eStorageHash ? m_heap.m_capacity : headerCount(header);
    }

    // The slot that holds `element` or, if none does, the empty slot where its
    // probe stops. Unbounded: every table that the set probes has an empty slot.
    unsigned int findSlot(const T* table, unsigned int size, const T& element) const noexcept
    {
        const T NullElement = T();
        unsigned int i = homeSlot(element, size);
        while (table[i] != NullElement && !(table[i] == element))
            i = (i + 1) & (size - 1);
        return i;
    }

    [[gnu::noinline]] bool insertHash(T element)
    {
        const unsigned int i = findSlot(m_heap.m_heapSlots, m_heap.m_capacity, element);
        const T NullElement = T();
        if (m_heap.m_heapSlots[i] != NullElement)
            return false;
        // NOTE: when the element takes the table past half full, the larger
        // table is allocated before the element is stored, so an insertion
        // that throws leaves the set unchanged: a caller who believes the
        // exception must not be left holding a stored pointer. The growth
        // then runs as if the element had been stored first, which gives the
        // same table, slot for slot.
        T* const table = checkAndGrowHash(count() + 1u);
        m_heap.m_heapSlots[i] = element;
        setCount(count() + 1u);
        if (table != nullptr)
            growHash(table);
        return true;
    }

    // With `count` elements stored, an empty table twice the size when more
    // than half the slots would be occupied, else null. Only allocates.
    T* checkAndGrowHash(unsigned int count)
    {
        const double max_fill_factor = 0.5;
        if (static_cast<double>(count) <= static_cast<double>(m_heap.m_capacity) * max_fill_factor)
            return nullptr;
        const T NullElement = T();
        const unsigned int newSize = growthFunction(m_heap.m_capacity);
        T* const table = new T[newSize];
        for (unsigned int j = 0; j < newSize; ++j)
            table[j] = NullElement;
        return table;
    }

    // Rehashes into `table`, an empty one from checkAndGrowHash(), and
    // releases the old table. Allocates nothing.
    void growHash(T* const table)
    {
        const T NullElement = T();
        const unsigned int oldSize = m_heap.m_capacity;
        T* const oldTable = m_heap.m_heapSlots;
        const unsigned int newSize = growthFunction(oldSize);
        setCount(0);
        for (unsigned int j = 0; j < oldSize; ++j)
        {
            if (oldTable[j] == NullElement)
                continue;
            const unsigned int i = findSlot(table, newSize, oldTable[j]);
            if (table[i] != NullElement)
            {
                HmiAssertComment("table[i] == NullElement", __FILE__, __LINE__, "checkAndGrowHash",
                                 false, "hash grow error: duplicate in old table", 0);
                continue;
            }
            table[i] = oldTable[j];
            setCount(count() + 1u);
        }
        delete[] oldTable;
        m_heap.m_heapSlots = table;
        m_heap.m_capacity = newSize;
    }

    // Backward-shift deletion: leaves no deleted-entry markers behind.
    [[gnu::noinline]] bool eraseHash(T element)
    {
        const T NullElement = T();
        T* const table = m_heap.m_heapSlots;
        const unsigned int mask = m_heap.m_capacity - 1;
        unsigned int hole = findSlot(table, m_heap.m_capacity, element);
        if (table[hole] == NullElement)
            return false;
        setCount(count() - 1u);
        table[hole] = NullElement;
        unsigned int j = hole;
        for (;;)
        {
            j = (j + 1) & mask;
            if (table[j] == NullElement)
                return true;
            const unsigned int h = homeSlot(table[j], m_heap.m_capacity);
            // The element may stay if its home lies cyclically in hole+1..j:
            // the hole then does not cut its probe sequence.
            const bool stays = (hole < j) ? (hole < h && h <= j) : (h > hole || h <= j);
            if (!stays)
            {
                table[hole] = table[j];
                table[j] = NullElement;
                hole = j;
            }
        }
    }

    struct SHeapLayout
    {
        UInt32 m_capacity;
        T* m_heapSlots;
    };
    // NOLINTNEXTLINE(bugprone-sizeof-expression): T is a pointer type by design
    static_assert(sizeof(SHeapLayout) <= 2 * sizeof(T),
                  "the heap layout must fit over the first two inline slots");

    // NOTE: the header word is one plain UInt32 rather than two bit fields,
    // with the same layout: the count in bits 0-29, the mode in bits 30-31.
    // Bit fields made the compiler read the word twice per call (the mode as
    // a byte, the count as a word) and rewrite it with a read-modify-write;
    // as one word each inline-mode operation reads it once and, in inline
    // mode, where the mode bits are 0, stores the new count as it is.
    static constexpr UInt32 s_countMask = 0x3FFFFFFFu;
    static constexpr unsigned int s_modeShift = 30;
    // The header of a set in array mode with no elements: every header at or
    // above it belongs to a heap mode.
    static constexpr UInt32 s_modeUnit = 1u << s_modeShift;
    // The header of a set in hash mode with no elements.
    static constexpr UInt32 s_hashHeader = static_cast<UInt32>(eStorageHash) << s_modeShift;
    UInt32 m_header;
    union
    {
        T m_inline[InlineSize];
        SHeapLayout m_heap;
    };
};

#endif
