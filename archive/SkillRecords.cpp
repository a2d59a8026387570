/*
 * Holds the copying, resizing and change tracking behind SkillArray. An array made by
 * fromStretches gets a page map, and non-const access to it then looks once for records that share
 * bytes and sets aside the old contents of the pages a record touches. An array laid out by resize
 * has no page map and skips both. The order matters: this is done before a writable reference is
 * handed out, while the bytes are still unchanged. savedAs drops the kept pages, so tracking
 * starts afresh with the next write.
 */
#include "archive/SkillRecords.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace quorlane {

namespace {

LargeBytes copyOf(const std::uint8_t* bytes, std::size_t count)
{
    if (count == 0)
        return nullptr;
    LargeBytes copy = AllocateLargeBytes(count, LargeTableThreshold);
    std::memcpy(copy.get(), bytes, count);
    return copy;
}

} // namespace

// Places are offsets into the buffer, not pointers, so they hold unchanged for the copied bytes.
SkillArray::SkillArray(const SkillArray& other)
    : bytes_(copyOf(other.bytes_.get(), other.byteCount_)), byteCount_(other.byteCount_), places_(other.places_), placeBase_(other.placeBase_),
      stretches_(other.stretches_), privates_(other.privates_), privateOf_(other.privateOf_),
      privateOfficers_(other.privateOfficers_), sharingFound_(other.sharingFound_), pageKept_(other.pageKept_),
      kept_(other.kept_), keptPages_(other.keptPages_), savedPages_(other.savedPages_)
{
    privates_.reserve(other.privates_.capacity());
}

SkillArray& SkillArray::operator=(const SkillArray& other)
{
    if (this != &other) {
        // The copy is complete before this array is touched, so a failed allocation leaves it as
        // it was.
        SkillArray copy(other);
        *this = std::move(copy);
    }
    return *this;
}

const OfficerSkills& SkillArray::at(std::size_t k) const
{
    if (k >= size())
        throw std::out_of_range("SkillArray::at");
    return (*this)[k];
}

OfficerSkills& SkillArray::at(std::size_t k)
{
    if (k >= size())
        throw std::out_of_range("SkillArray::at");
    return (*this)[k];
}

void SkillArray::resize(std::size_t count)
{
    LargeBytes bytes;
    const std::size_t kept = std::min(count, size());
    if (count != 0) {
        bytes = AllocateLargeBytes(count * OfficerSkillsSize, LargeTableThreshold);
        std::memset(bytes.get() + kept * OfficerSkillsSize, 0, (count - kept) * OfficerSkillsSize);
    }
    // Read through the const operator, which keeps no pages and yields an officer's own record
    // where there is one.
    for (std::size_t k = 0; k < kept; ++k)
        std::memcpy(bytes.get() + k * OfficerSkillsSize, static_cast<const SkillArray&>(*this)[k].Slots.data(), OfficerSkillsSize);
    RecordPlaceArray places(count);
    for (std::size_t k = 0; k < count; ++k)
        places[k] = std::uint32_t(k * OfficerSkillsSize);
    // Stretches and page map stay empty in the new array, which turns change tracking off for it.
    SkillArray resized;
    resized.bytes_ = std::move(bytes);
    resized.byteCount_ = count * OfficerSkillsSize;
    resized.places_ = std::move(places);
    *this = std::move(resized);
}

void SkillArray::assign(std::size_t count, const OfficerSkills& value)
{
    clear();
    resize(count);
    for (std::size_t k = 0; k < count; ++k)
        std::memcpy(bytes_.get() + k * OfficerSkillsSize, value.Slots.data(), OfficerSkillsSize);
}

bool operator==(const SkillArray& a, const SkillArray& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

SkillArray SkillArray::fromStretches(LargeBytes bytes, std::size_t byteCount, std::vector<SkillStretch> stretches,
                                     RecordPlaceArray places, std::uint32_t placeBase)
{
    SkillArray array;
    array.bytes_ = std::move(bytes);
    array.byteCount_ = byteCount;
    array.places_ = std::move(places);
    array.placeBase_ = placeBase;
    array.stretches_ = std::move(stretches);
    // Rounded up so that a short last page counts: 4096 bytes make 1 page, 4097 make 2.
    array.pageKept_.assign((byteCount + SkillPage - 1) / SkillPage, 0);
    return array;
}

void SkillArray::keepPage(std::size_t page)
{
    if (pageKept_[page] != 0)
        return;
    const std::size_t from = page * SkillPage;
    const std::size_t length = std::min(SkillPage, byteCount_ - from);
    // Slots are numbered by keptPages_, and each takes a full page in kept_ even for a short last
    // page, so that knownPage finds it by multiplying. The map is marked last, once the copy
    // exists.
    const std::size_t slot = keptPages_.size();
    kept_.resize((slot + 1) * SkillPage);
    std::memcpy(kept_.data() + slot * SkillPage, bytes_.get() + from, length);
    keptPages_.push_back(std::uint32_t(page));
    pageKept_[page] = std::uint32_t(slot + 1);
}

void SkillArray::keepFor(std::size_t k)
{
    if (!sharingFound_) [[unlikely]]
        findSharedBytes();
    if (!privateOf_.empty() && privateOf_[k] != 0)
        return;  // its own record: the buffer does not change
    const std::size_t place = placeOf(k);
    keepPage(place / SkillPage);
    // A record can straddle two pages: at place 4090 it ends at byte 4141, in page 1. When both
    // ends fall in one page, this second call returns at once.
    keepPage((place + OfficerSkillsSize - 1) / SkillPage);
}

void SkillArray::keepAll()
{
    if (pageKept_.empty())
        return;
    if (!sharingFound_)
        findSharedBytes();
    kept_.reserve(pageKept_.size() * SkillPage);
    for (std::size_t page = 0; page < pageKept_.size(); ++page)
        keepPage(page);
}

// Records closer than 52 bytes share bytes. Each record is put in the bucket of 52 bytes
// its place falls in (1 + where in it, 0 for none): records that share bytes meet in a
// bucket or its neighbour, the first pair at the latest when the later one is put in.
void SkillArray::findSharedBytes()
{
    sharingFound_ = true;
    bool sharing = false;
    {
        // Bucket 0 stays empty and there is room past the last record, so both neighbours of a
        // bucket can be read without a bounds check.
        std::vector<std::uint8_t> bucket(byteCount_ / OfficerSkillsSize + 3, 0);
        for (std::size_t k = 0; k < places_.size() && !sharing; ++k) {
            const auto at = std::uint32_t(placeOf(k));
            const std::uint32_t b = at / OfficerSkillsSize + 1;
            const std::uint32_t within = at - (b - 1) * OfficerSkillsSize;
            const std::uint32_t here = bucket[b];
            const std::uint32_t left = bucket[b - 1];
            const std::uint32_t right = bucket[b + 1];
            // A record at 100 leaves 49 in bucket 2. One at 140 falls in bucket 3 with 36 within,
            // and 37 < 49 shows the overlap; at 152 it would be 49 < 49, just touching. Only the
            // right side needs a test for an empty bucket, as 0 can never exceed within + 1 on the
            // left.
            sharing = (here != 0) | (within + 1 < left) | ((right != 0) & (right <= within));
            bucket[b] = std::uint8_t(within + 1);
        }
    }
    if (sharing)
        giveSharingRecordsTheirOwn();
}

// Every officer whose record shares bytes with another's, found in place order, gets a
// record of its own.
void SkillArray::giveSharingRecordsTheirOwn()
{
    const std::size_t count = places_.size();
    std::vector<std::uint32_t> order(count);
    for (std::size_t k = 0; k < count; ++k)
        order[k] = std::uint32_t(k);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return placeOf(a) < placeOf(b); });
    // Records are all 52 bytes long: one shares bytes with any earlier one exactly when it
    // shares bytes with the one just before it in place order.
    std::vector<bool> sharing(count, false);
    for (std::size_t m = 1; m < count; ++m) {
        if (placeOf(order[m]) < placeOf(order[m - 1]) + OfficerSkillsSize) {
            sharing[order[m]] = true;
            sharing[order[m - 1]] = true;
        }
    }
    for (std::size_t k = 0; k < count; ++k)
        if (sharing[k])
            privateOfficers_.push_back(std::uint32_t(k));
    privates_.reserve(privateOfficers_.size());
    privateOf_.assign(count, 0);
    for (const std::uint32_t k : privateOfficers_) {
        // Copied while the buffer is still unwritten, so officers with the same bytes start out
        // with equal records.
        privates_.push_back(*reinterpret_cast<const OfficerSkills*>(bytes_.get() + placeOf(k)));
        privateOf_[k] = std::uint32_t(privates_.size());
    }
}

void SkillArray::savedAs(std::span<const std::uint8_t> written) const
{
    if (!written.empty()) {
        std::size_t from = 0;
        for (const SkillStretch& stretch : stretches_) {
            std::memcpy(bytes_.get() + stretch.at, written.data() + from, stretch.length);
            from += stretch.length;
        }
    }
    // Only the marks of pages that were kept are reset, so the list must be walked before it is
    // cleared.
    for (const std::uint32_t page : keptPages_)
        pageKept_[page] = 0;
    keptPages_.clear();
    // Held only while edits wait for a save.
    std::vector<std::uint8_t>().swap(kept_);
}

} // namespace quorlane
