// The five-bit text code of the test file.

#include "common/TextCodec.h"

#include "common/Cp1251Literal.h"

#include <algorithm>

namespace {

enum Code : unsigned {
    CodeLineBreak = 27,
    CodeSpace = 28,
    CodeSwitchLatin = 29,
    CodeSwitchCyrillic = 30,
    CodeSwitchSigns = 31,
};

constexpr char CarriageReturn = '\r';
constexpr int NoRow = -1;
constexpr int RowOfSpacesOnly = 6;

struct Place {
    int row = NoRow;
    unsigned position = 0;
};

// Where each byte is coded: the first row holding it wins.
const std::array<Place, 256>& PlaceTable() {
    static const std::array<Place, 256> places = [] {
        std::array<Place, 256> table{};
        for (int row = CodeTableRows - 1; row >= 0; --row)
            for (unsigned i = 0; i < CodeTableRowLength; ++i)
                table[static_cast<unsigned char>(CodeTable()[row][i])] = {row, i};
        return table;
    }();
    return places;
}

class BitWriter {
public:
    void Write(unsigned value, int bits) {
        accumulator_ = (accumulator_ << bits) | (value & ((1u << bits) - 1));
        pending_ += bits;
        while (pending_ >= 8) {
            pending_ -= 8;
            bytes_.push_back(std::uint8_t(accumulator_ >> pending_));
        }
    }
    int PendingBits() const { return pending_; }
    std::vector<std::uint8_t> Finish() {
        if (pending_ > 0)
            bytes_.push_back(std::uint8_t(accumulator_ << (8 - pending_)));
        return std::move(bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t accumulator_ = 0;
    int pending_ = 0;
};

class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t BitsLeft() const { return bytes_.size() * 8 - position_; }
    // At most 8 bits, most significant first; they lie in one byte or two. Texts are decoded by
    // the million from a protocol, so not bit by bit.
    unsigned Read(int bits) {
        const std::size_t at = position_ / 8;
        unsigned window = unsigned(bytes_[at]) << 8;
        if (at + 1 < bytes_.size())
            window |= bytes_[at + 1];
        const unsigned value =
            (window >> (16 - position_ % 8 - unsigned(bits))) & ((1u << bits) - 1);
        position_ += std::size_t(bits);
        return value;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

int FirstCodedRow(std::string_view text) {
    for (char c : text) {
        const Place place = PlaceTable()[static_cast<unsigned char>(c)];
        if (place.row != NoRow)
            return place.row;
    }
    return RowOfSpacesOnly;
}

// The switch codes that bring `to` in force; every pair of rows has one code
// that toggles within it.
void SwitchRow(BitWriter& out, int from, int to) {
    const unsigned code = CodeSwitchLatin + unsigned(to / 2);
    if (to % 2 == 1 && from != to - 1)
        out.Write(code, 5);
    out.Write(code, 5);
}

} // namespace

const std::array<std::string, CodeTableRows>& CodeTable() {
    static const std::array<std::string, CodeTableRows> rows = {
        Cp1251("ABCDEFGHIJKLMNOPQRSTUVWXYZ_"),  Cp1251("abcdefghijklmnopqrstuvwxyz'"),
        Cp1251("АБВГДЕЖЗИЙКЛМНОПРСТУХЧШЫЬЮЯ"),  Cp1251("абвгдежзийклмнопрстухчшыьюя"),
        Cp1251("0123456789.,-!?:;\"=+%ЁФЦЩЪЭ"), Cp1251("()/\\№#*<>&|^@$«»—…[].ёфцщъэ"),
    };
    return rows;
}

std::vector<std::uint8_t> EncodeText(std::string_view text, int start) {
    text = text.substr(0, std::min(text.size(), MaxCodedLength));
    if (text.empty())
        return {};
    const int startRow = start == ChooseStartRow ? FirstCodedRow(text) : start;
    BitWriter out;
    out.Write(unsigned(startRow), 3);
    int rowInForce = startRow;
    for (char c : text) {
        if (c == CarriageReturn) {
            out.Write(CodeLineBreak, 5);
        } else if (c == ' ') {
            out.Write(CodeSpace, 5);
        } else {
            const Place place = PlaceTable()[static_cast<unsigned char>(c)];
            if (place.row == NoRow)
                continue;
            if (place.row != rowInForce) {
                SwitchRow(out, rowInForce, place.row);
                rowInForce = place.row;
            }
            out.Write(place.position, 5);
        }
    }
    // A last byte with fewer than four bits of codes gets a harmless switch
    // code, so the fill can never be mistaken for a character.
    const int used = out.PendingBits();
    if (used > 0 && used < 4)
        out.Write(CodeSwitchSigns, 5);
    return out.Finish();
}

std::string DecodeText(std::span<const std::uint8_t> coded, std::uint16_t limit,
                       std::string_view lineBreak) {
    std::string text;
    if (coded.empty())
        return text;
    BitReader in(coded);
    unsigned row = in.Read(3);
    if (row >= CodeTableRows)
        return text;
    const auto& table = CodeTable();
    while (in.BitsLeft() >= 5) {
        const unsigned code = in.Read(5);
        if (code < CodeTableRowLength)
            text.push_back(table[row][code]);
        else if (code == CodeLineBreak)
            text.append(lineBreak);
        else if (code == CodeSpace)
            text.push_back(' ');
        else
            row = (row / 2 == code - CodeSwitchLatin) ? row ^ 1u : (code - CodeSwitchLatin) * 2;
        if (text.size() == limit)
            break;
    }
    return text;
}

std::string LowerCaseText(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = LowerCaseCharacter(c);
    return lower;
}

bool CodeHolds(char c) {
    return c == ' ' || PlaceTable()[static_cast<unsigned char>(c)].row != NoRow;
}

std::string StoredForm(std::string_view text, std::string_view lineBreak) {
    const auto kept = text.substr(0, std::min(text.size(), MaxCodedLength));
    return DecodeText(EncodeText(kept), std::uint16_t(kept.size()), lineBreak);
}
