#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Writes JSON with the members in the order they are given (the model's
// order), two spaces of indentation, and short things on one line.
class JsonWriter {
public:
    enum class Layout { Lines, OneLine };

    void BeginObject(Layout layout = Layout::Lines);
    void EndObject();
    void BeginArray(Layout layout = Layout::Lines);
    void EndArray();

    // Names the next value inside an object.
    void Key(std::string_view name);
    void String(std::string_view utf8);
    void Integer(std::int64_t value);
    // The shortest form that reads back as the same double; null for an absent one.
    void Number(const std::optional<double>& value);
    void Boolean(bool value);
    void Null();
    // A whole array of numbers, `perLine` of them to a line (0: all on one).
    void NumberArray(std::span<const std::uint32_t> values, std::size_t perLine = 0);

    // A key and its value.
    void IntegerMember(std::string_view name, std::int64_t value);
    void NumberMember(std::string_view name, const std::optional<double>& value);
    void BooleanMember(std::string_view name, bool value);
    void StringMember(std::string_view name, std::string_view utf8);

    // The text written so far, ended with a line break once complete.
    std::string Take();

private:
    struct Level {
        Layout LevelLayout;
        std::size_t Count = 0;
    };

    void BeforeValue();
    void NewLine(std::size_t depth);
    void Close(char bracket);

    std::string text_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
};
