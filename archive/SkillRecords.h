#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "archive/LargeBytes.h"
#include "archive/LittleEndian.h"
#include "archive/ReadIntoAllocator.h"

namespace quorlane {

inline constexpr int SlotCount = 49;           // skill slots of an officer, numbered 0..48
inline constexpr int OfficerSkillsSize = 52;   // bytes of one officer's skill record
inline constexpr int OfficerLocatorSize = 8;

// Where an officer's skill record lies. In the file the offset is relative to the
// start of the skill table; in memory, after loading, it is absolute in the data file.
struct OfficerLocator {
    std::int32_t Offset = 0;
    std::uint32_t Reserved = 0;  // bytes 4..7, not interpreted

    // Decodes the 8 little-endian bytes at p. Inline: the open decodes every locator
    // of a table in one tight loop.
    static OfficerLocator decode(const std::uint8_t* p)
    {
        return {ReadInt32LE(p), ReadUInt32LE(p + 4)};
    }

    friend bool operator==(const OfficerLocator&, const OfficerLocator&) = default;
};

// The locators of a table, by officer. The open reads them from the file straight into
// the array's memory, which nothing zeroes first (ReadIntoAllocator.h).
using LocatorArray = std::vector<OfficerLocator, ReadIntoAllocator<OfficerLocator>>;

// One officer's 52-byte skill record: Slots[0..48] hold skill ids, Slots[49..51] are
// carried through unchanged.
struct OfficerSkills {
    std::array<std::uint8_t, OfficerSkillsSize> Slots{};

    friend bool operator==(const OfficerSkills&, const OfficerSkills&) = default;
};
static_assert(sizeof(OfficerSkills) == OfficerSkillsSize && alignof(OfficerSkills) == 1);

// A stretch of the data file that a load read into a SkillArray's buffer whole, and that
// the skill save writes back in one write: `length` bytes from `fileOffset`, at `at` in
// the buffer (a multiple of SkillPage).
struct SkillStretch {
    std::int64_t fileOffset = 0;
    std::size_t at = 0;
    std::size_t length = 0;
};

inline constexpr std::size_t SkillPage = 4096;

// Where each officer's record lies in a SkillArray's buffer, by officer: filled by the
// load in its pass over the locators, with nothing zeroing it first.
using RecordPlaceArray = std::vector<std::uint32_t, ReadIntoAllocator<std::uint32_t>>;

// The skill records of all officers, indexed by officer. Read from a file, it is the
// bytes of the stretches the records lie in, as one read of each brought them (the
// bytes between records with them), and each officer's place in them: an officer's
// record is a view of the buffer, never a copy, and the save writes the stretches from
// the same buffer. Two officers whose records share bytes see one record in the file;
// in memory each gets a record of its own before the first record is handed out for
// writing, as an array of copies would have it, and the save lays them in officer order.
// (Found then rather than at the load: the open does not pay for the search.)
//
// What the file held at the last load or save is kept where a record changes: before a
// page of the buffer is first handed out for writing (a non-const access), its bytes
// are kept aside, so that the save can check the disk against them (SkillTableSave.cpp).
//
// Built in memory (resize, assign), the records lie back to back and nothing is kept.
class SkillArray {
public:
    template <bool Const>
    class Iterator;
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;
    using value_type = OfficerSkills;
    using size_type = std::size_t;

    SkillArray() = default;
    SkillArray(const SkillArray& other);
    SkillArray& operator=(const SkillArray& other);
    SkillArray(SkillArray&&) noexcept = default;
    SkillArray& operator=(SkillArray&&) noexcept = default;
    ~SkillArray() = default;

    std::size_t size() const { return places_.size(); }
    bool empty() const { return places_.empty(); }

    const OfficerSkills& operator[](std::size_t k) const
    {
        if (!privateOf_.empty() && privateOf_[k] != 0) [[unlikely]]
            return privates_[privateOf_[k] - 1];
        return *reinterpret_cast<const OfficerSkills*>(bytes_.get() + placeOf(k));
    }
    // For writing: the record's page is kept as it was first (see above).
    OfficerSkills& operator[](std::size_t k)
    {
        if (!pageKept_.empty())
            keepFor(k);
        if (!privateOf_.empty() && privateOf_[k] != 0) [[unlikely]]
            return privates_[privateOf_[k] - 1];
        return *reinterpret_cast<OfficerSkills*>(bytes_.get() + placeOf(k));
    }
    const OfficerSkills& at(std::size_t k) const;
    OfficerSkills& at(std::size_t k);
    const OfficerSkills& back() const { return (*this)[size() - 1]; }
    OfficerSkills& back() { return (*this)[size() - 1]; }

    const_iterator begin() const;
    const_iterator end() const;
    // Every page is kept before the first record is handed out for writing.
    iterator begin();
    iterator end();

    // The records back to back in memory: the first `size()` as they are, new ones
    // value-initialised. Nothing is kept of a file's stretches afterwards.
    void resize(std::size_t count);
    void assign(std::size_t count, const OfficerSkills& value);
    void clear() { *this = SkillArray(); }

    friend bool operator==(const SkillArray& a, const SkillArray& b);

    // ---- The load's and the save's side --------------------------------------------

    // Records read from a file: `bytes` (of `byteCount`) holds `stretches`, and officer
    // k's record is at places[k] + placeBase (modulo 2^32), wholly inside one stretch.
    static SkillArray fromStretches(LargeBytes bytes, std::size_t byteCount, std::vector<SkillStretch> stretches,
                                    RecordPlaceArray places, std::uint32_t placeBase = 0);

    // The file's stretches the buffer holds, in increasing offset; empty when built in memory.
    const std::vector<SkillStretch>& stretches() const { return stretches_; }
    std::span<const std::uint8_t> stretchBytes(std::size_t s) const { return {bytes_.get() + stretches_[s].at, stretches_[s].length}; }
    std::size_t placeOf(std::size_t k) const { return std::uint32_t(places_[k] + placeBase_); }
    const std::uint8_t* bufferBytes() const { return bytes_.get(); }

    // Officers with a record of their own (their records share bytes with another's), in
    // officer order; empty for most tables.
    const std::vector<std::uint32_t>& privateOfficers() const { return privateOfficers_; }

    // The bytes the file held at the buffer's page p (of SkillPage bytes, the last one
    // shorter) at the last load or save: kept aside, or the buffer's own.
    const std::uint8_t* knownPage(std::size_t page) const
    {
        const std::uint32_t slot = pageKept_.empty() ? 0 : pageKept_[page];
        return slot == 0 ? bytes_.get() + page * SkillPage : kept_.data() + std::size_t(slot - 1) * SkillPage;
    }
    bool pageKept(std::size_t page) const { return !pageKept_.empty() && pageKept_[page] != 0; }
    // The pages kept since the last save, in the order they were kept.
    const std::vector<std::uint32_t>& keptPages() const { return keptPages_; }
    // After a save took the buffer's bytes to the file: nothing is kept any more. When
    // `written` is given (the stretches as written, one after the other), the buffer
    // takes those bytes first (the bytes between records as the file held them, records
    // that share bytes laid in officer order).
    void savedAs(std::span<const std::uint8_t> written = {}) const;
    // One fingerprint per page of what the file held at the last save by this array
    // (TableFingerprints.h); empty when unknown. Kept by the save.
    std::vector<std::uint64_t>& savedPages() const { return savedPages_; }

private:
    void keepFor(std::size_t k);
    void keepPage(std::size_t page);
    void keepAll();
    void findSharedBytes();
    void giveSharingRecordsTheirOwn();

    LargeBytes bytes_;
    std::size_t byteCount_ = 0;
    RecordPlaceArray places_;
    // Added to every place (modulo 2^32): the load finds the places relative to a record
    // it knows before the lowest one, and the sum spares it a pass to move them.
    std::uint32_t placeBase_ = 0;
    std::vector<SkillStretch> stretches_;
    // Records of their own (privateOf_[k] is 1 + the index, 0 for the buffer's), made at
    // the first write when records share bytes; never grown after.
    std::vector<OfficerSkills> privates_;
    std::vector<std::uint32_t> privateOf_;
    std::vector<std::uint32_t> privateOfficers_;
    bool sharingFound_ = false;
    // By page of the buffer: 0, or 1 + the page's slot in kept_. Empty when built in memory.
    mutable std::vector<std::uint32_t> pageKept_;
    mutable std::vector<std::uint8_t> kept_;
    mutable std::vector<std::uint32_t> keptPages_;
    mutable std::vector<std::uint64_t> savedPages_;
};

template <bool Const>
class SkillArray::Iterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = OfficerSkills;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<Const, const OfficerSkills*, OfficerSkills*>;
    using reference = std::conditional_t<Const, const OfficerSkills&, OfficerSkills&>;
    using Array = std::conditional_t<Const, const SkillArray, SkillArray>;

    Iterator() = default;
    Iterator(Array* array, std::size_t k) : array_(array), k_(k) {}
    operator Iterator<true>() const { return {array_, k_}; }

    reference operator*() const { return (*array_)[k_]; }
    pointer operator->() const { return &(*array_)[k_]; }
    reference operator[](difference_type n) const { return (*array_)[std::size_t(difference_type(k_) + n)]; }
    Iterator& operator++() { ++k_; return *this; }
    Iterator operator++(int) { Iterator old = *this; ++k_; return old; }
    Iterator& operator--() { --k_; return *this; }
    Iterator operator--(int) { Iterator old = *this; --k_; return old; }
    Iterator& operator+=(difference_type n) { k_ = std::size_t(difference_type(k_) + n); return *this; }
    Iterator& operator-=(difference_type n) { return *this += -n; }
    friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
    friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
    friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) { return difference_type(a.k_) - difference_type(b.k_); }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.k_ == b.k_; }
    friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.k_ <=> b.k_; }

private:
    Array* array_ = nullptr;
    std::size_t k_ = 0;
};

inline SkillArray::const_iterator SkillArray::begin() const { return {this, 0}; }
inline SkillArray::const_iterator SkillArray::end() const { return {this, size()}; }
inline SkillArray::iterator SkillArray::begin()
{
    keepAll();
    return {this, 0};
}
inline SkillArray::iterator SkillArray::end() { return {this, size()}; }

} // namespace quorlane
