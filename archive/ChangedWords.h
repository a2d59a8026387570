#pragma once

#include <cstddef>
#include <cstdint>

namespace quorlane {

// The save's search for the bytes it changes, a block at a time. It compares the bytes
// `a` and `b` as 8-byte words from a changed byte on, and ends a range of changed bytes
// after three words in a row that are the same (a range's entry in the journal costs
// about as much as 24 bytes): the words of a block are taken as taking them one by one
// would take them.
struct WordScan {
    std::size_t at = 0;    // where the next word begins
    std::size_t last = 0;  // the last byte of the last changed word taken, or as given
    bool ended = false;    // three words the same were taken, the last three before `at`
};

// From `at`, with `last` the end of the changed bytes before it (`at` - `last` - 1, the
// same words between them, being 0, 8 or 16), takes whole blocks of 8 words, none
// reaching past `end`, until three words in a row are the same or no block fits.
WordScan ScanChangedWords(const std::uint8_t* a, const std::uint8_t* b, std::size_t at, std::size_t last, std::size_t end);
// The same without vector instructions: what ScanChangedWords does on a processor
// without them, and the measure of it in the tests.
WordScan ScanChangedWordsPlain(const std::uint8_t* a, const std::uint8_t* b, std::size_t at, std::size_t last,
                               std::size_t end);

} // namespace quorlane
