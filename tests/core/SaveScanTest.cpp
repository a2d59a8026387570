// The save's search for what it changes, in its faster forms: they give exactly what the
// plain word-by-word forms give, which the journals already on the players' disks hold.

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <random>
#include <vector>

#include "archive/ChangedWords.h"
#include "archive/Fingerprint.h"
#include "archive/TableFingerprints.h"
#include "archive/VectorUnits.h"

namespace quorlane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Byte i is i * 37 + 11 modulo 256: 11, 48, 85 and, at i = 7, 270 - 256 = 14. The known values
// below hold for exactly these bytes, so the formula must stay as it is.
Bytes Counting(std::size_t n)
{
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = std::uint8_t(i * 37 + 11);
    return bytes;
}

// The values journals written before hold: the fingerprint's value never changes.
TEST(SaveScanTest, FingerprintsKeepTheirValues)
{
    // The lengths take in no bytes at all, less than one eight-byte word, and one byte either side
    // of 32.
    const std::pair<std::size_t, std::uint64_t> known[] = {
        {0, 0xC8167590E3A5CBEBull},   {1, 0x5240CCCC75FE1CF2ull},   {7, 0xD827456CCFD582D5ull},
        {31, 0x600E7D092DEFE41Full},  {32, 0x9EDAC889E0DA9633ull},  {33, 0x79571889D2A358FFull},
        {100, 0xE905A23579A43432ull}, {512, 0xFDD64087E0228BFEull}, {1000, 0x138C68D5B3934F33ull},
    };
    for (const auto& [length, value] : known) {
        SCOPED_TRACE(length);
        const Bytes bytes = Counting(length);
        EXPECT_EQ(Fingerprint64(bytes), value);
    }
}

TEST(SaveScanTest, APairOfFingerprintsIsEachOnesFingerprint)
{
    // The fixed seed gives the same bytes on each run, so a failure at a traced length can be
    // repeated.
    std::mt19937_64 random(7);
    for (std::size_t length = 0; length <= 600; ++length) {
        SCOPED_TRACE(length);
        Bytes first(length);
        Bytes second(length);
        for (std::size_t i = 0; i < length; ++i) {
            first[i] = std::uint8_t(random());
            second[i] = std::uint8_t(random());
        }
        FingerprintPair pair;
        // At length 0 both data() pointers may be null, so the call has to accept them with a zero
        // length.
        Fingerprint64Pairs(std::vector<FingerprintPairInput>{{first.data(), second.data(), length}}, &pair);
        EXPECT_EQ(pair.first, Fingerprint64(first));
        EXPECT_EQ(pair.second, Fingerprint64(second));
    }
}

// Several pairs side by side, of lengths that differ: each its own pair's values.
TEST(SaveScanTest, PairsTakenTogetherAreEachPairsFingerprints)
{
    std::mt19937_64 random(13);
    for (std::size_t count = 0; count <= 9; ++count) {
        std::vector<Bytes> firsts;
        std::vector<Bytes> seconds;
        std::vector<FingerprintPairInput> inputs;
        for (std::size_t k = 0; k < count; ++k) {
            // Pairs 0, 3 and 6 are 512 bytes and the others anything from 0 to 699, so one call
            // mixes equal lengths with unequal ones.
            const std::size_t length = k % 3 == 0 ? 512 : random() % 700;
            firsts.emplace_back(length);
            seconds.emplace_back(length);
            for (std::size_t i = 0; i < length; ++i) {
                firsts.back()[i] = std::uint8_t(random());
                seconds.back()[i] = std::uint8_t(random());
            }
        }
        // The inputs hold only pointers, so firsts and seconds must stay alive and unresized until
        // the call returns.
        for (std::size_t k = 0; k < count; ++k)
            inputs.push_back({firsts[k].data(), seconds[k].data(), firsts[k].size()});
        std::vector<FingerprintPair> pairs(count);
        Fingerprint64Pairs(inputs, pairs.data());
        for (std::size_t k = 0; k < count; ++k) {
            SCOPED_TRACE(testing::Message() << count << " pairs, pair " << k);
            EXPECT_EQ(pairs[k].first, Fingerprint64(firsts[k]));
            EXPECT_EQ(pairs[k].second, Fingerprint64(seconds[k]));
        }
    }
}

// Every form this processor runs gives the plain form's values; any byte changed, and
// two blocks swapped, change the page's fingerprint.
TEST(SaveScanTest, PageFingerprintsAreTheSameInEveryFormAndTellChanges)
{
    std::vector<PageFingerprintForm> forms{PageFingerprintForm::Plain};
    if (HasAvx2())
        forms.push_back(PageFingerprintForm::Avx2);
    std::mt19937_64 random(17);
    Bytes page(FingerprintedBoardBytes);
    for (std::uint8_t& byte : page)
        byte = std::uint8_t(random());
    // Each length up to 130, then steps of 61: 130, 191 and 252 leave 2, 63 and 60 bytes over
    // whole 64-byte blocks, so the tail keeps varying.
    for (std::size_t length = 0; length <= page.size(); length += length < 130 ? 1 : 61) {
        SCOPED_TRACE(length);
        const std::uint64_t plain = PageFingerprintIn(PageFingerprintForm::Plain, page.data(), length);
        for (const PageFingerprintForm form : forms)
            EXPECT_EQ(PageFingerprintIn(form, page.data(), length), plain) << int(form);
        EXPECT_EQ(PageFingerprint(page.data(), length), plain);
        if (length == 0)
            continue;
        Bytes changed(page.begin(), page.begin() + std::ptrdiff_t(length));
        // The xor is with 1 to 255, never 0, so the byte does change. Length 0 has to be skipped
        // before this, as the remainder by it is undefined.
        changed[random() % length] ^= std::uint8_t(1 + random() % 255);
        EXPECT_NE(PageFingerprint(changed.data(), length), plain);
        // The view one byte further on ends at length + 1, which the full page does not have.
        if (length < page.size()) {
            EXPECT_NE(PageFingerprint(page.data(), length), PageFingerprint(page.data() + 1, length));
        }
    }
    // The bytes are the same and only their places differ, so a plain sum of the blocks would not
    // tell the two pages apart.
    Bytes swapped = page;
    std::swap_ranges(swapped.begin(), swapped.begin() + 64, swapped.begin() + 64);
    EXPECT_NE(PageFingerprint(swapped.data(), swapped.size()), PageFingerprint(page.data(), page.size()));
}

// The words taken one by one, as the save takes them outside whole blocks.
WordScan OneByOne(const Bytes& a, const Bytes& b, std::size_t at, std::size_t last, std::size_t end)
{
    WordScan scan{at, last, false};
    const auto word = [](const Bytes& bytes, std::size_t p) {
        std::uint64_t value = 0;
        for (int k = 0; k < 8; ++k)
            value |= std::uint64_t{bytes[p + std::size_t(k)]} << (8 * k);
        return value;
    };
    // A block is begun only if all 64 bytes fit before end: with 100 bytes left, one block is
    // taken and 36 stay unscanned.
    while (scan.at + 64 <= end) {
        for (int w = 0; w < 8; ++w) {
            // After a changed word at - last is 1, and each equal word adds 8: 9, 17, 25. The
            // third equal word in a row therefore ends the run, and at stays just past it.
            if (scan.at - scan.last > 24) {
                scan.ended = true;
                return scan;
            }
            // One differing byte counts the whole word as changed, so last goes to the word's
            // final byte.
            if (word(a, scan.at) != word(b, scan.at))
                scan.last = scan.at + 7;
            scan.at += 8;
        }
    }
    // The gap may pass 24 on the last word of the last block, after the final check inside the
    // loop.
    scan.ended = scan.at - scan.last > 24;
    return scan;
}

TEST(SaveScanTest, WholeBlocksOfWordsAreTakenAsTheWordsOneByOne)
{
    std::mt19937_64 random(11);
    // How often a word changes, and in how many of its bytes.
    for (const double changing : {0.05, 0.3, 0.6, 0.9, 1.0}) {
        for (int round = 0; round < 200; ++round) {
            const std::size_t length = 64 + random() % 900;  // room for a block after `at`, or none
            Bytes a(length);
            for (std::uint8_t& byte : a)
                byte = std::uint8_t(random());
            Bytes b = a;
            for (std::size_t w = 0; w + 8 <= length; w += 8)
                if (std::uniform_real_distribution<double>(0, 1)(random) < changing)
                    b[w + random() % 8] ^= std::uint8_t(1 + random() % 255);
            const std::size_t at = 17 + random() % 40;
            // The scan starts 1, 9 or 17 bytes past the last change, never already ended. As at is
            // 17 or more, last cannot fall below 0.
            const std::size_t last = at - 1 - 8 * (random() % 3);
            // end runs from at to length inclusive, so some scans have no whole block and must
            // return their start unchanged.
            const std::size_t end = at + random() % (length - at + 1);
            const WordScan expected = OneByOne(a, b, at, last, end);
            for (const auto scan : {&ScanChangedWords, &ScanChangedWordsPlain}) {
                const WordScan got = scan(a.data(), b.data(), at, last, end);
                ASSERT_EQ(got.at, expected.at) << changing << " " << round;
                ASSERT_EQ(got.last, expected.last) << changing << " " << round;
                ASSERT_EQ(got.ended, expected.ended) << changing << " " << round;
            }
        }
    }
}

} // namespace
} // namespace quorlane
