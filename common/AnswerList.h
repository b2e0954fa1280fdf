#pragma once

#include "common/AnswerRec.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <vector>

// A given answer read where the list keeps it, without a copy of its Data:
// valid while the list is unchanged.
struct AnswerView {
    std::uint16_t Question = 0;
    bool Done = false;
    std::span<const std::uint8_t> Data; // its significant bytes
};

// The given answers of a protocol entry, packed about as tightly as the test
// file keeps them: a protocol can hold millions, most of a byte or two. Each
// is the question's index with the Done flag, and the significant bytes of
// its Data. Answers are read as values and changed with Set.
class AnswerList {
public:
    // Reads the answers one after the other, each as a value.
    class const_iterator {
    public:
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = AnswerRec;
        using difference_type = std::ptrdiff_t;
        using reference = AnswerRec;
        using pointer = void;

        const_iterator() = default;
        AnswerRec operator*() const;
        // The same answer in place, for readers of millions of answers.
        AnswerView View() const;
        const_iterator& operator++();
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        friend class AnswerList;
        const_iterator(const AnswerList* list, std::size_t index, std::size_t offset)
            : list_(list), index_(index), offset_(offset) {}

        const AnswerList* list_ = nullptr;
        std::size_t index_ = 0;
        std::size_t offset_ = 0;
    };

    AnswerList() = default;
    AnswerList(std::initializer_list<AnswerRec> answers);

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Finding an answer by its place reads up to a few of the answers before it.
    const AnswerRec operator[](std::size_t index) const;
    const_iterator begin() const { return {this, 0, 0}; }
    const_iterator end() const { return {this, count_, bytes_.size()}; }
    // The answers from `index` on.
    const_iterator From(std::size_t index) const;
    // Calls visit(answer) with each of the first `count` answers (all of them, when there are
    // fewer) in order, read in place: the quick way through the millions of a protocol.
    template <typename Visit>
    void ForEachView(std::size_t count, Visit visit) const {
        const std::uint8_t* at = bytes_.data();
        for (std::size_t i = 0; i < count && i < count_; ++i)
            visit(ReadAnswer(at));
    }

    void push_back(const AnswerRec& answer);
    void pop_back();
    // What push_back does, from the parts of an answer; `data` holds at most
    // AnswerData::Capacity bytes.
    void Append(std::uint16_t question, bool done, std::span<const std::uint8_t> data);
    // Moves the answers after `index` when the new one takes more or less room.
    void Set(std::size_t index, const AnswerRec& answer);
    void assign(std::size_t count, const AnswerRec& answer);
    void clear();
    // Gives back the room kept for answers still to come.
    void shrink_to_fit();

    bool operator==(const AnswerList&) const = default;

private:
    // See AnswerList.cpp for the layout.
    static constexpr std::uint32_t DoneBit = 2;
    static constexpr std::uint32_t HasDataBit = 1;

    // The answer that starts at `at`; `at` moves on to the next one.
    static AnswerView ReadAnswer(const std::uint8_t*& at) {
        std::uint32_t head = 0;
        unsigned shift = 0;
        std::uint8_t byte = 0;
        do {
            byte = *at++;
            head |= std::uint32_t(byte & 0x7F) << shift;
            shift += 7;
        } while (byte & 0x80);
        AnswerView view;
        view.Question = std::uint16_t(head >> 2);
        view.Done = (head & DoneBit) != 0;
        if (head & HasDataBit) {
            const std::size_t length = std::size_t(at[0]) + 1;
            view.Data = {at + 1, length};
            at += 1 + length;
        }
        return view;
    }

    // Writes the answer at `to`, which has room for the longest answer; returns the bytes
    // written.
    static std::size_t Encode(std::uint16_t question, bool done, std::span<const std::uint8_t> data,
                              std::uint8_t* to);
    // The answer that starts at byte `offset`.
    AnswerRec Decode(std::size_t offset) const;
    AnswerView ViewAt(std::size_t offset) const;
    // The byte where the answer after the one at `offset` starts.
    std::size_t Next(std::size_t offset) const;
    std::size_t OffsetOf(std::size_t index) const;

    std::vector<std::uint8_t> bytes_;
    // Where every Stride-th answer starts.
    std::vector<std::uint32_t> starts_;
    std::size_t count_ = 0;
};
