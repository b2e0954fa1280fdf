#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <QJsonValue>

// One value of a JSON input together with its path ("Questions[2].Text"), so
// that every complaint names the offending field.
class JsonField {
public:
    JsonField(QJsonValue value, std::string path)
        : value_(std::move(value)), path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    bool IsMissing() const { return value_.isUndefined(); }
    bool IsMissingOrNull() const { return value_.isUndefined() || value_.isNull(); }

    // A member of an object (missing when absent). The field must be an
    // object, or missing, which counts as an empty one.
    JsonField Member(std::string_view name) const;
    // Rejects members not in `known`; the field must be an object or missing.
    void ExpectOnlyMembers(std::initializer_list<std::string_view> known) const;
    // The elements of an array; missing gives none.
    std::vector<JsonField> Elements() const;

    // Missing gives `fallback`; otherwise the value must be of the type and range.
    std::int64_t Integer(std::int64_t low, std::int64_t high, std::int64_t fallback = 0) const;
    bool Boolean(bool fallback = false) const;
    // Converted to Windows-1251; at most `maxLength` characters.
    std::string Text(std::size_t maxLength) const;

    // Throws bad input naming this field.
    [[noreturn]] void Reject(const std::string& what) const;

private:
    void ExpectObject() const;

    QJsonValue value_;
    std::string path_;
};

// Parses a JSON document whose top level must be an object; a syntax error
// names its line and column in `source`.
JsonField ParseJsonObject(const std::vector<std::uint8_t>& utf8, const std::string& source);
