#pragma once

#include "common/TestModel.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Telling protocol entries apart across versions of a test. An entry is known
// by its test-taker data and its answers as the file keeps them, with each of
// its questions known by its content instead of its place, so an entry keeps
// its key when the questions are moved. Its points are left out: they follow
// from the answers, and a merge grades them anew.

// The entry as the file gives it back: Done and every byte the file does not
// keep cleared, texts in the form the text code keeps. Every answer must name
// a question of `test`.
PlpRec StoredEntry(const CTest& test, PlpRec entry);

// How many entries of each key: a protocol as a multiset.
using EntryKeys = std::unordered_map<std::string, std::size_t>;

class EntryKeyMaker {
public:
    explicit EntryKeyMaker(const CTest& test);
    // The key of an entry whose answers name questions of the test.
    std::string Key(const PlpRec& entry) const;
    // The keys of every entry of the test's protocol.
    EntryKeys KeysOfProtocol() const;

private:
    const CTest& test_;
    std::vector<std::uint64_t> questionHashes_;
};

// Removes from `keys` one entry for each entry of `taken`, as far as `keys` holds them.
void RemoveKeys(EntryKeys& keys, const EntryKeys& taken);
std::size_t CountOf(const EntryKeys& keys);

// For each question of `from`, the place of the same question in `to`, if it
// has one; equal questions are paired in their order.
std::vector<std::optional<std::uint16_t>> PlacesOfQuestions(const CTest& from, const CTest& to);
// The entry with its answers naming the places of their questions in the
// other test; nothing when one of them is not there.
std::optional<PlpRec> MovedEntry(const PlpRec& entry,
                                 const std::vector<std::optional<std::uint16_t>>& places);
