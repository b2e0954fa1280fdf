// Writing JSON in the model's order.

#include "tools/JsonWriter.h"

#include <charconv>
#include <iterator>

namespace {

void AppendEscaped(std::string& out, std::string_view utf8) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += Hex[(c >> 4) & 0x0F];
                out += Hex[c & 0x0F];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

} // namespace

void JsonWriter::NewLine(std::size_t depth) {
    text_ += '\n';
    text_.append(2 * depth, ' ');
}

void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty())
        return;
    Level& level = levels_.back();
    if (level.Count++ > 0)
        text_ += level.LevelLayout == Layout::Lines ? "," : ", ";
    if (level.LevelLayout == Layout::Lines)
        NewLine(levels_.size());
}

void JsonWriter::BeginObject(Layout layout) {
    BeforeValue();
    text_ += '{';
    levels_.push_back({layout});
}

void JsonWriter::BeginArray(Layout layout) {
    BeforeValue();
    text_ += '[';
    levels_.push_back({layout});
}

void JsonWriter::Close(char bracket) {
    const Level level = levels_.back();
    levels_.pop_back();
    if (level.LevelLayout == Layout::Lines && level.Count > 0)
        NewLine(levels_.size());
    text_ += bracket;
}

void JsonWriter::EndObject() {
    Close('}');
}
void JsonWriter::EndArray() {
    Close(']');
}

void JsonWriter::Key(std::string_view name) {
    BeforeValue();
    AppendEscaped(text_, name);
    text_ += ": ";
    afterKey_ = true;
}

void JsonWriter::String(std::string_view utf8) {
    BeforeValue();
    AppendEscaped(text_, utf8);
}

void JsonWriter::Integer(std::int64_t value) {
    BeforeValue();
    text_ += std::to_string(value);
}

void JsonWriter::Number(const std::optional<double>& value) {
    if (!value) {
        Null();
        return;
    }
    BeforeValue();
    char digits[32];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), *value).ptr;
    text_.append(digits, end);
}

void JsonWriter::Boolean(bool value) {
    BeforeValue();
    text_ += value ? "true" : "false";
}

void JsonWriter::Null() {
    BeforeValue();
    text_ += "null";
}

void JsonWriter::NumberArray(std::span<const std::uint32_t> values, std::size_t perLine) {
    const bool lines = perLine > 0 && values.size() > perLine;
    BeginArray(Layout::OneLine);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text_ += ',';
        if (lines && i % perLine == 0)
            NewLine(levels_.size());
        else if (i > 0)
            text_ += ' ';
        text_ += std::to_string(values[i]);
    }
    levels_.pop_back();
    if (lines)
        NewLine(levels_.size());
    text_ += ']';
}

void JsonWriter::IntegerMember(std::string_view name, std::int64_t value) {
    Key(name);
    Integer(value);
}

void JsonWriter::NumberMember(std::string_view name, const std::optional<double>& value) {
    Key(name);
    Number(value);
}

void JsonWriter::BooleanMember(std::string_view name, bool value) {
    Key(name);
    Boolean(value);
}

void JsonWriter::StringMember(std::string_view name, std::string_view utf8) {
    Key(name);
    String(utf8);
}

std::string JsonWriter::Take() {
    std::string result = std::move(text_);
    text_.clear();
    if (levels_.empty() && !result.empty())
        result += '\n';
    return result;
}
