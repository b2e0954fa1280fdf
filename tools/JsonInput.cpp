// JSON input whose every value knows its path, for complaints naming the field.

#include "tools/JsonInput.h"

#include "tools/TextForm.h"
#include "tools/ToolError.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

std::string MemberPath(const std::string& parent, std::string_view name) {
    return parent.empty() ? std::string(name) : parent + "." + std::string(name);
}

std::string Range(std::int64_t low, std::int64_t high) {
    return std::to_string(low) + ".." + std::to_string(high);
}

// "line 3, column 7" of a byte offset.
std::string Position(const std::vector<std::uint8_t>& text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const auto begin = text.begin(), end = text.begin() + std::ptrdiff_t(offset);
    const auto line = std::count(begin, end, '\n') + 1;
    const auto lastBreak =
        std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(begin), '\n');
    const auto column = std::count_if(lastBreak.base(), end,
                                      [](std::uint8_t byte) {
                                          return (byte & 0xC0) != 0x80; // UTF-8 lead bytes only
                                      }) +
                        1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

void JsonField::Reject(const std::string& what) const {
    throw BadInput(path_, what);
}

void JsonField::ExpectObject() const {
    if (!IsMissing() && !value_.isObject())
        Reject("object expected");
}

JsonField JsonField::Member(std::string_view name) const {
    ExpectObject();
    const QString key = QString::fromUtf8(name.data(), qsizetype(name.size()));
    return JsonField(value_.toObject().value(key), MemberPath(path_, name));
}

void JsonField::ExpectOnlyMembers(std::initializer_list<std::string_view> known) const {
    ExpectObject();
    const QJsonObject object = value_.toObject(); // empty when missing
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string name = it.key().toStdString();
        if (std::find(known.begin(), known.end(), name) == known.end())
            throw BadInput(MemberPath(path_, name), "unknown field");
    }
}

std::vector<JsonField> JsonField::Elements() const {
    if (IsMissing())
        return {};
    if (!value_.isArray())
        Reject("array expected");
    const QJsonArray array = value_.toArray();
    std::vector<JsonField> elements;
    elements.reserve(std::size_t(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i)
        elements.emplace_back(array.at(i), path_ + "[" + std::to_string(i) + "]");
    return elements;
}

std::int64_t JsonField::Integer(std::int64_t low, std::int64_t high, std::int64_t fallback) const {
    if (IsMissing())
        return fallback;
    const double number = value_.toDouble();
    if (!value_.isDouble() || std::floor(number) != number || number < double(low) ||
        number > double(high))
        Reject(Range(low, high) + " expected");
    return std::int64_t(number);
}

bool JsonField::Boolean(bool fallback) const {
    if (IsMissing())
        return fallback;
    if (!value_.isBool())
        Reject("true or false expected");
    return value_.toBool();
}

std::string JsonField::Text(std::size_t maxLength) const {
    if (IsMissing())
        return {};
    if (!value_.isString())
        Reject("text expected");
    std::string text = ModelFromText(value_.toString(), path_);
    if (text.size() > maxLength)
        Reject("at most " + std::to_string(maxLength) + " characters expected");
    return text;
}

JsonField ParseJsonObject(const std::vector<std::uint8_t>& utf8, const std::string& source) {
    QJsonParseError error{};
    // Some editors put a byte-order mark before UTF-8 text.
    const std::size_t skip =
        utf8.size() >= 3 && utf8[0] == 0xEF && utf8[1] == 0xBB && utf8[2] == 0xBF ? 3 : 0;
    const QByteArray bytes(reinterpret_cast<const char*>(utf8.data() + skip),
                           qsizetype(utf8.size() - skip));
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw BadInput(source, Position(utf8, skip + std::size_t(std::max(0, error.offset))) +
                                   ": " + error.errorString().toStdString());
    if (!document.isObject())
        throw BadInput(source, "a JSON object expected");
    return JsonField(document.object(), "");
}
