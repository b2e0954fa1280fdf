#include "protocol/AttemptRecord.h"

#include "common/TestFile.h"
#include "platform/Win1251.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr char FormatName[] = "test-client attempt";
constexpr int FormatVersion = 1;
constexpr int IdLength = 32;
constexpr int FingerprintLength = 64;
constexpr int TokenLength = 64;

using Data = std::array<std::uint8_t, 256>;

const char* KindName(AttemptKind kind) {
    return kind == AttemptKind::Journal ? "journal" : "outbox";
}

QString ToQString(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Data in hex, without the zero bytes at its end.
QString DataToHex(std::span<const std::uint8_t> data) {
    std::size_t used = data.size();
    while (used > 0 && data[used - 1] == 0)
        --used;
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(used)).toHex());
}

QJsonObject AnswerToJson(const AnswerRec& answer) {
    return {{"Question", answer.Question},
            {"Done", answer.Done},
            {"Data", DataToHex(answer.Data.Significant())}};
}

// The hash of a file's bytes, taken block by block as they are written.
struct HashSink : BlockSink {
    void Take(std::span<std::uint8_t> block) override {
        Hash.addData(QByteArrayView(block.data(), qsizetype(block.size())));
    }
    QCryptographicHash Hash{QCryptographicHash::Sha256};
};

[[noreturn]] void Refuse(const QString& field, const QString& what) {
    throw AttemptFormatError((field.isEmpty() ? what : field + ": " + what).toStdString());
}

// Reads the members of one JSON object, each named in what it refuses.
class Fields {
public:
    Fields(const QJsonObject& object, QString path) : object_(object), path_(std::move(path)) {}

    bool Has(const char* name) const { return object_.contains(QLatin1String(name)); }

    QString Text(const char* name) const {
        return Member(name, &QJsonValue::isString, "text expected").toString();
    }

    bool Flag(const char* name) const {
        return Member(name, &QJsonValue::isBool, "true or false expected").toBool();
    }

    std::int64_t Integer(const char* name, std::int64_t low, std::int64_t high) const {
        const QJsonValue value = object_.value(QLatin1String(name));
        const double number = value.toDouble(std::nan(""));
        if (!value.isDouble() || number != std::floor(number) || number < double(low) ||
            number > double(high))
            Refuse(Path(name),
                   QStringLiteral("a whole number from %1 to %2 expected").arg(low).arg(high));
        return std::int64_t(number);
    }

    QString Hex(const char* name, qsizetype digits) const {
        const QString text = Text(name);
        const bool hex = std::all_of(text.begin(), text.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        });
        if (!hex || (digits > 0 && text.size() != digits))
            Refuse(Path(name), digits > 0 ? QStringLiteral("%1 hex digits expected").arg(digits)
                                          : QStringLiteral("hex digits expected"));
        return text;
    }

    Data Bytes(const char* name) const {
        const QString text = Hex(name, 0);
        if (text.size() % 2 != 0 || text.size() > qsizetype(2 * sizeof(Data)))
            Refuse(Path(name), "at most 256 bytes, two hex digits each, expected");
        const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
        Data data{};
        std::copy(bytes.begin(), bytes.end(), data.begin());
        return data;
    }

    QJsonArray Array(const char* name) const {
        return Member(name, &QJsonValue::isArray, "a list expected").toArray();
    }

private:
    QString Path(const char* name) const {
        return path_.isEmpty() ? QLatin1String(name) : path_ + "." + QLatin1String(name);
    }

    QJsonValue Member(const char* name, bool (QJsonValue::*is)() const,
                      const char* expected) const {
        const QJsonValue value = object_.value(QLatin1String(name));
        if (!(value.*is)())
            Refuse(Path(name), expected);
        return value;
    }

    QJsonObject object_;
    QString path_;
};

AnswerRec AnswerFromJson(const QJsonValue& value, const QString& path) {
    if (!value.isObject())
        Refuse(path, "an object expected");
    const Fields fields(value.toObject(), path);
    AnswerRec answer;
    answer.Question = std::uint16_t(fields.Integer("Question", 0, MaxQuestions - 1));
    answer.Done = fields.Flag("Done");
    answer.Data = AnswerData(fields.Bytes("Data"));
    return answer;
}

QJsonObject ClassToJson(const ClassPlace& place) {
    return {{"Server", ToQString(place.Server)},
            {"Code", ToQString(place.Code)},
            {"Test", place.Test},
            {"TestName", ToQString(place.TestName)},
            {"Token", ToQString(place.Token)}};
}

ClassPlace ClassFromJson(const QJsonValue& value) {
    if (!value.isObject())
        Refuse("Class", "an object expected");
    const Fields fields(value.toObject(), "Class");
    ClassPlace place;
    place.Server = fields.Text("Server").toStdString();
    place.Code = fields.Text("Code").toStdString();
    place.Test = std::int32_t(fields.Integer("Test", 0, std::numeric_limits<std::int32_t>::max()));
    place.TestName = fields.Text("TestName").toStdString();
    place.Token = fields.Hex("Token", TokenLength).toLower().toStdString();
    return place;
}

std::string UserFromJson(const Fields& fields) {
    bool lossless = false;
    std::string user = ToCp1251(fields.Text("User"), &lossless);
    if (!lossless)
        Refuse("User", "characters that Windows-1251 lacks");
    if (user.size() > MaxTextLength)
        Refuse("User", "longer than 65535 characters");
    return user;
}

} // namespace

std::string NewAttemptId() {
    std::random_device device;
    std::string id;
    while (id.size() < IdLength) {
        const unsigned value = device();
        for (int shift = 0; shift < 32 && id.size() < IdLength; shift += 4)
            id += "0123456789abcdef"[(value >> shift) & 0xF];
    }
    return id;
}

std::string TestFingerprint(const CTest& test) {
    CTest questionsAndOptions = test;
    questionsAndOptions.ClearProtocol();
    Random fixed(0); // the same test gives the same bytes
    HashSink file;
    WriteTest(questionsAndOptions, fixed, file);
    return file.Hash.result().toHex().toStdString();
}

std::vector<std::uint8_t> AttemptToJson(const AttemptRecord& record) {
    QJsonArray answers;
    for (const AnswerRec& answer : record.Entry.Answers)
        answers.append(AnswerToJson(answer));
    QJsonObject root{
        {"Format", FormatName},
        {"Version", FormatVersion},
        {"Kind", KindName(record.Kind)},
        {"Attempt", ToQString(record.Id)},
        {"Test", QString::fromStdString(record.TestPath.string())},
        {"TestFingerprint", ToQString(record.TestFingerprint)},
        {"User", FromCp1251(record.Entry.User)},
        {"Points", record.Entry.Points},
        {"Answers", answers},
    };
    if (record.Kind == AttemptKind::Journal) {
        root.insert("Current", record.Current);
        root.insert("SecondsLeft", record.SecondsLeft);
        if (record.Pending)
            root.insert("Pending", DataToHex(*record.Pending));
        if (record.Finished)
            root.insert("Finished", true);
        if (record.Class)
            root.insert("Class", ClassToJson(*record.Class));
    } else {
        root.insert("Reason", ToQString(record.Reason));
    }
    if (record.SameEntriesBefore)
        root.insert("SameEntriesBefore", *record.SameEntriesBefore);
    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Indented);
    return {json.begin(), json.end()};
}

AttemptRecord AttemptFromJson(const std::vector<std::uint8_t>& bytes, AttemptKind expected) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), &error);
    if (error.error != QJsonParseError::NoError)
        Refuse(
            {},
            QStringLiteral("not JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        Refuse({}, "not an attempt file of test-client");
    const Fields fields(document.object(), {});
    if (!fields.Has("Format") || fields.Text("Format") != FormatName)
        Refuse({}, "not an attempt file of test-client");
    if (fields.Integer("Version", 0, std::numeric_limits<int>::max()) != FormatVersion)
        Refuse("Version", QStringLiteral("%1 expected").arg(FormatVersion));
    if (fields.Text("Kind") != KindName(expected))
        Refuse("Kind", QStringLiteral("\"%1\" expected").arg(KindName(expected)));

    AttemptRecord record;
    record.Kind = expected;
    record.Id = fields.Hex("Attempt", IdLength).toLower().toStdString();
    record.TestPath = fields.Text("Test").toStdString();
    record.TestFingerprint =
        fields.Hex("TestFingerprint", FingerprintLength).toLower().toStdString();
    record.Entry.User = UserFromJson(fields);
    record.Entry.Points = std::uint16_t(fields.Integer("Points", 0, 65535));
    const QJsonArray answers = fields.Array("Answers");
    if (answers.size() > qsizetype(MaxQuestions))
        Refuse("Answers", "more answers than a test has questions");
    for (qsizetype i = 0; i < answers.size(); ++i)
        record.Entry.Answers.push_back(
            AnswerFromJson(answers[i], QStringLiteral("Answers[%1]").arg(i)));
    if (expected == AttemptKind::Journal) {
        const std::int64_t last = std::max<std::int64_t>(qsizetype(answers.size()) - 1, 0);
        record.Current = std::uint16_t(fields.Integer("Current", 0, last));
        record.SecondsLeft = std::uint16_t(fields.Integer("SecondsLeft", 0, 65535));
        if (fields.Has("Pending"))
            record.Pending = fields.Bytes("Pending");
        record.Finished = fields.Has("Finished") && fields.Flag("Finished");
        if (fields.Has("Class"))
            record.Class = ClassFromJson(document.object().value("Class"));
    } else {
        record.Reason = fields.Text("Reason").toStdString();
    }
    if (fields.Has("SameEntriesBefore"))
        record.SameEntriesBefore =
            std::uint16_t(fields.Integer("SameEntriesBefore", 0, MaxProtocolEntries));
    return record;
}
