// Strict reading of the JSON that travels between a class's server and its pupils.

#include "classroom/WireJson.h"

#include "platform/Win1251.h"

#include <limits>

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString Key(std::string_view name) {
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

} // namespace

// The root gets an empty path, so its members appear in errors under their bare names. An array at
// the top is valid JSON and parses, hence the separate check for an object.
WireObject WireObject::Parse(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw WireFormatError("not JSON at byte " + std::to_string(error.offset) + ": " +
                              error.errorString().toStdString());
    if (!document.isObject())
        throw WireFormatError("not a JSON object");
    return WireObject(document.object(), {});
}

// Gives the place of a member from the root: "Text" within "Paper.Questions[3]" becomes
// "Paper.Questions[3].Text".
std::string WireObject::PathOf(std::string_view name) const {
    return path_.empty() ? std::string(name) : path_ + "." + std::string(name);
}

// Never returns. The readers count on this and use a value right after the check, with no else
// branch.
void WireObject::Reject(std::string_view name, std::string_view what) const {
    throw WireFormatError(PathOf(name) + ": " + std::string(what));
}

// Only an absent member is missing here. Null is returned like any value and then fails the type
// check of the caller.
QJsonValue WireObject::Member(std::string_view name) const {
    const QJsonValue value = object_.value(Key(name));
    if (value.isUndefined())
        Reject(name, "missing");
    return value;
}

// Null counts as absent, unlike in Member; this is what lets the Optional readers accept both.
bool WireObject::Has(std::string_view name) const {
    const QJsonValue value = object_.value(Key(name));
    return !value.isUndefined() && !value.isNull();
}

std::int64_t WireObject::Integer(std::string_view name, std::int64_t low, std::int64_t high) const {
    const QJsonValue value = Member(name);
    // Anything but a number becomes NaN, which fails every comparison. The range is tested before
    // the cast since converting a double outside int64 is undefined. The last comparison catches
    // fractions: 2.5 in 0..255 is cast to 2, which differs, and is refused.
    const double number = value.toDouble(std::numeric_limits<double>::quiet_NaN());
    if (!value.isDouble() || !(number >= double(low) && number <= double(high)) ||
        number != double(std::int64_t(number)))
        Reject(name,
               "an integer in " + std::to_string(low) + ".." + std::to_string(high) + " expected");
    return std::int64_t(number);
}

std::optional<std::int64_t> WireObject::OptionalInteger(std::string_view name, std::int64_t low,
                                                        std::int64_t high) const {
    // Only absence gives nullopt; a member that is there but is wrong or out of range still
    // throws.
    if (!Has(name))
        return std::nullopt;
    return Integer(name, low, high);
}

bool WireObject::Boolean(std::string_view name) const {
    const QJsonValue value = Member(name);
    if (!value.isBool())
        Reject(name, "true or false expected");
    return value.toBool();
}

QString WireObject::String(std::string_view name, qsizetype maxLength) const {
    const QJsonValue value = Member(name);
    if (!value.isString())
        Reject(name, "a string expected");
    QString text = value.toString();
    // The length is counted in UTF-16 units, so a character outside the basic plane counts as two.
    // An empty string passes.
    if (text.size() > maxLength)
        Reject(name, "longer than " + std::to_string(maxLength) + " characters");
    return text;
}

// The limit applies to the string as received, before its conversion to Windows-1251.
std::string WireObject::Text(std::string_view name, qsizetype maxLength) const {
    return ToCp1251(String(name, maxLength));
}

QByteArray WireObject::Bytes(std::string_view name, qsizetype maxBytes) const {
    // The limit is the length of padded base 64 for maxBytes: 10 bytes give 12 / 3 * 4 = 16
    // characters. An oversized string is thus refused before it is decoded.
    const QString text = String(name, (maxBytes + 2) / 3 * 4);
    auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The size is tested again because the limit above rounds up to whole groups of three: 16
    // characters can hold 12 bytes where 10 are allowed. The decoding option makes a foreign
    // character an error; by default Qt would skip it.
    if (!decoded || decoded.decoded.size() > maxBytes)
        Reject(name, "base 64 of at most " + std::to_string(maxBytes) + " bytes expected");
    return *decoded;
}

WireObject WireObject::Object(std::string_view name) const {
    const QJsonValue value = Member(name);
    if (!value.isObject())
        Reject(name, "an object expected");
    return WireObject(value.toObject(), PathOf(name));
}

std::optional<WireObject> WireObject::OptionalObject(std::string_view name) const {
    if (!Has(name))
        return std::nullopt;
    return Object(name);
}

QJsonArray WireObject::Array(std::string_view name, std::size_t maxCount) const {
    const QJsonValue value = Member(name);
    if (!value.isArray())
        Reject(name, "an array expected");
    QJsonArray array = value.toArray();
    // The count is checked before any element is read, so the vectors the callers reserve are
    // bounded by maxCount.
    if (std::size_t(array.size()) > maxCount)
        Reject(name, "more than " + std::to_string(maxCount) + " elements");
    return array;
}

std::vector<WireObject> WireObject::Objects(std::string_view name, std::size_t maxCount) const {
    const QJsonArray array = Array(name, maxCount);
    std::vector<WireObject> objects;
    objects.reserve(std::size_t(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        // The element's path serves its own error and becomes the path of the object made from it.
        // Reject would name only the array, so the exception is thrown directly.
        const std::string element = PathOf(name) + "[" + std::to_string(i) + "]";
        if (!array[i].isObject())
            throw WireFormatError(element + ": an object expected");
        objects.emplace_back(array[i].toObject(), element);
    }
    return objects;
}

std::vector<std::int64_t> WireObject::Integers(std::string_view name, std::int64_t low,
                                               std::int64_t high, std::size_t maxCount) const {
    const QJsonArray array = Array(name, maxCount);
    std::vector<std::int64_t> numbers;
    numbers.reserve(std::size_t(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        // The same test as in Integer. An element that is no number turns into NaN and fails the
        // range, so it needs no type check of its own.
        const double number = array[i].toDouble(std::numeric_limits<double>::quiet_NaN());
        if (!(number >= double(low) && number <= double(high)) ||
            number != double(std::int64_t(number)))
            throw WireFormatError(PathOf(name) + "[" + std::to_string(i) + "]: an integer in " +
                                  std::to_string(low) + ".." + std::to_string(high) + " expected");
        numbers.push_back(std::int64_t(number));
    }
    return numbers;
}

std::vector<std::string> WireObject::Texts(std::string_view name, qsizetype maxLength,
                                           std::size_t maxCount) const {
    const QJsonArray array = Array(name, maxCount);
    std::vector<std::string> texts;
    texts.reserve(std::size_t(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        // One element of another type or over the length refuses the whole array; nothing is cut
        // short or skipped.
        if (!array[i].isString() || array[i].toString().size() > maxLength)
            throw WireFormatError(PathOf(name) + "[" + std::to_string(i) +
                                  "]: a string of at most " + std::to_string(maxLength) +
                                  " characters expected");
        texts.push_back(ToCp1251(array[i].toString()));
    }
    return texts;
}

// The counterpart of WireObject::Text and Texts: model strings must leave through here to come
// back unchanged.
QString WireString(const std::string& cp1251) {
    return FromCp1251(cp1251);
}

// Base 64 is plain ASCII, so reading it as Latin-1 loses nothing. The padding is kept: 10 bytes
// make 16 characters, just what Bytes allows for a limit of 10.
QString WireBytes(QByteArrayView bytes) {
    return QString::fromLatin1(QByteArray(bytes.data(), bytes.size()).toBase64());
}

// The compact form is required and not just shorter: it ends in the closing brace with no line
// break, and JoinedJson cuts off that last byte to add the paper.
QByteArray WireDocument(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
