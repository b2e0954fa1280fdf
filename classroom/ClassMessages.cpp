// The JSON of the class's requests and replies.

#include "classroom/ClassMessages.h"

#include "classroom/ClassApi.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonObject>

namespace {

// WireObject checks this and the next two limits while reading, so a body with too many elements
// or too long a token throws WireFormatError.
constexpr std::size_t MaxResultLines = 65535;
constexpr std::size_t MaxTests = 1000;
constexpr qsizetype MaxTokenLength = 128;

// ResultJson sends this object as a whole body and StatusJson puts it under "Result", so
// ResultFromJson reads both. The casts to qint64 are needed: a uint32 converts equally well to
// several QJsonValue constructors, and the call would be ambiguous.
QJsonObject ResultObject(const ClassResult& result) {
    QJsonArray lines;
    for (const std::string& line : result.Lines)
        lines.append(WireString(line));
    return {{"Points", result.Points},
            {"MaxPoints", qint64(result.MaxPoints)},
            {"Percent", qint64(result.Percent)},
            {"Lines", lines}};
}

QJsonArray NumberArray(const std::vector<std::uint16_t>& numbers) {
    QJsonArray array;
    for (const std::uint16_t number : numbers)
        array.append(number);
    return array;
}

// Integers has already refused anything outside 0..65535, so the narrowing cast keeps each value.
// Order is kept, which "Plan" depends on: its position i belongs to question i of the paper.
std::vector<std::uint16_t> Numbers16(const WireObject& json, std::string_view name) {
    std::vector<std::uint16_t> numbers;
    for (const std::int64_t number : json.Integers(name, 0, 65535, MaxQuestions))
        numbers.push_back(std::uint16_t(number));
    return numbers;
}

// Nothing comes back both for a missing member and for null, which is what SecondsOrNull writes
// for an attempt without a limit. Zero is a value of its own: the test is whether the optional is
// filled, so "SecondsLeft":0 gives 0, not nullopt.
std::optional<std::uint32_t> OptionalSeconds(const WireObject& json) {
    if (const std::optional<std::int64_t> seconds =
            json.OptionalInteger("SecondsLeft", 0, UINT32_MAX))
        return std::uint32_t(*seconds);
    return std::nullopt;
}

QJsonValue SecondsOrNull(std::optional<std::uint32_t> seconds) {
    return seconds ? QJsonValue(qint64(*seconds)) : QJsonValue(QJsonValue::Null);
}

// The position of a word is the value of its AttemptState: StatusJson indexes with the state and
// StatusFromJson casts the position back. A state added or moved in the enum must be added or
// moved here too; "finished" stands at 1, as AttemptState::Finished does.
constexpr const char* StateWords[] = {"working", "finished", "closed"};

} // namespace

QByteArray TestsRequestJson(const TestsRequest& request) {
    return WireDocument({{"Code", request.Code}});
}

// Only presence, type and length are checked here; whether the code is the right one is for the
// caller to decide.
TestsRequest TestsRequestFromJson(const WireObject& json) {
    return {json.String("Code", 64)};
}

QByteArray TestsJson(const std::vector<ClassTest>& tests) {
    QJsonArray array;
    for (const ClassTest& test : tests)
        array.append(QJsonObject{{"Id", test.Id},
                                 {"Name", test.Name},
                                 {"QuestionCount", test.QuestionCount},
                                 {"TimeMode", test.TimeMode},
                                 {"Seconds", test.Seconds}});
    return WireDocument({{"Tests", array}});
}

// The inverse of TestsJson. One bad entry throws and no part of the list is returned; the error
// names the entry, as in "Tests[2].Seconds".
std::vector<ClassTest> TestsFromJson(const WireObject& json) {
    std::vector<ClassTest> tests;
    // Each range is that of the field it fills, so no cast can change a number. A negative Id is
    // refused although the field could hold it.
    for (const WireObject& test : json.Objects("Tests", MaxTests))
        tests.push_back({std::int32_t(test.Integer("Id", 0, INT32_MAX)), test.String("Name", 4096),
                         std::uint16_t(test.Integer("QuestionCount", 0, 65535)),
                         std::uint8_t(test.Integer("TimeMode", 0, 255)),
                         std::uint16_t(test.Integer("Seconds", 0, 65535))});
    return tests;
}

// The length must match exactly, and uppercase digits do not pass: "0a" is two digits, "0A" is
// not.
bool IsHex(const QString& text, qsizetype digits) {
    return text.size() == digits && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                      (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
           });
}

QByteArray JoinRequestJson(const JoinRequest& request) {
    QJsonObject json{{"Code", request.Code},
                     {"Test", request.Test},
                     {"User", WireString(request.User)},
                     {"Computer", request.Computer}};
    // The attempt's id decides for both members: without it neither is written, and
    // JoinRequestFromJson then leaves both empty, which asks the server to choose.
    if (!request.Attempt.isEmpty()) {
        json.insert("Attempt", request.Attempt);
        json.insert("Token", request.Token);
    }
    return WireDocument(json);
}

JoinRequest JoinRequestFromJson(const WireObject& json) {
    JoinRequest request;
    request.Code = json.String("Code", 64);
    request.Test = std::int32_t(json.Integer("Test", 0, INT32_MAX));
    request.User = json.Text("User", ClassApi::MaxUserLength);
    request.Computer = json.String("Computer", ClassApi::MaxComputerLength);
    // One of the two is enough to require both: with "Attempt" alone, reading "Token" throws as
    // missing. Null counts as absent in this test, so two nulls read like no members at all.
    if (json.Has("Attempt") || json.Has("Token")) {
        request.Attempt = json.String("Attempt", 32);
        request.Token = json.String("Token", 64);
        // String has only capped the length at 32; a shorter id, say of 31 digits, gets that far
        // and is refused by IsHex.
        if (!IsHex(request.Attempt, 32))
            json.Reject("Attempt", "32 hex digits expected");
        if (!IsHex(request.Token, 64))
            json.Reject("Token", "64 hex digits expected");
    }
    return request;
}

// The paper must be a complete JSON value, as PaperMaker::Paper returns it, since it is spliced in
// as text and nothing here checks it. Everything else comes from `joined`.
QByteArray JoinedJson(const JoinedAttempt& joined, const QByteArray& paper) {
    QJsonArray answers;
    for (const HeldAnswer& held : joined.Answers) {
        const std::span<const std::uint8_t> bytes = held.Answer.Significant();
        answers.append(QJsonObject{
            {"Index", held.Index},
            {"Answer", WireBytes(QByteArrayView(bytes.data(), qsizetype(bytes.size())))}});
    }
    // WireDocument ends in the closing brace with nothing after it, so chopping one byte opens the
    // object again. The members written here also make the comma before "Paper" valid:
    // {"Token":"..."} becomes {"Token":"...","Paper":{...}}.
    QByteArray head = WireDocument({{"Attempt", joined.Attempt},
                                    {"Token", joined.Token},
                                    {"Plan", NumberArray(joined.Plan)},
                                    {"SecondsLeft", SecondsOrNull(joined.SecondsLeft)},
                                    {"Answers", answers},
                                    {"Continued", joined.Continued}});
    // The paper goes in as made, without being parsed again.
    head.chop(1);
    // The 16 spare bytes cover the 9 of the member's name with its punctuation and the closing
    // brace, so the paper is appended without the buffer growing again.
    head.reserve(head.size() + paper.size() + 16);
    head += ",\"Paper\":";
    head += paper;
    head += '}';
    return head;
}

// The plan and the paper are read before the answers because the plan's size bounds both the
// number of answers and their places.
JoinedAttempt JoinedFromJson(const WireObject& json) {
    JoinedAttempt joined;
    joined.Attempt = json.String("Attempt", 64);
    joined.Token = json.String("Token", MaxTokenLength);
    joined.Plan = Numbers16(json, "Plan");
    joined.SecondsLeft = OptionalSeconds(json);
    joined.Paper = PaperFromJson(json.Object("Paper"));
    // Plan and Paper.Questions are parallel lists. Once their sizes agree, an index checked
    // against one is good for the other.
    if (joined.Plan.size() != joined.Paper.Questions.size())
        json.Reject("Plan", "not one number for each question of the paper");
    for (const WireObject& held : json.Objects("Answers", joined.Plan.size())) {
        const auto index = std::uint16_t(held.Integer("Index", 0, 65535));
        // Places count from 0: in a paper of 20 questions 19 is the last one accepted. Calling
        // Reject on `held` puts the element in the message, as in "Answers[4].Index".
        if (index >= joined.Plan.size())
            held.Reject("Index", "past the paper");
        // Bytes refuses more than AnswerData::Capacity, so the span handed to AnswerData never
        // exceeds what it can hold.
        const QByteArray bytes = held.Bytes("Answer", AnswerData::Capacity);
        joined.Answers.push_back(
            {index, AnswerData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                         std::size_t(bytes.size())))});
    }
    joined.Continued = json.Boolean("Continued");
    return joined;
}

// Only the significant bytes of the answer travel, in base 64, in the same form that JoinedJson
// uses for held answers.
QByteArray AnswerRequestJson(const AnswerRequest& request) {
    const std::span<const std::uint8_t> bytes = request.Answer.Significant();
    return WireDocument(
        {{"Index", request.Index},
         {"Answer", WireBytes(QByteArrayView(bytes.data(), qsizetype(bytes.size())))}});
}

// The index is checked only to fit 16 bits. The length of the paper is not known here, so the
// caller must compare the index with it before using it as a place.
AnswerRequest AnswerRequestFromJson(const WireObject& json) {
    AnswerRequest request;
    request.Index = std::uint16_t(json.Integer("Index", 0, 65535));
    const QByteArray bytes = json.Bytes("Answer", AnswerData::Capacity);
    request.Answer = AnswerData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                          std::size_t(bytes.size())));
    return request;
}

QByteArray AnswerStoredJson(const AnswerStored& stored) {
    return WireDocument({{"Index", stored.Index}, {"Answered", stored.Answered}});
}

AnswerStored AnswerStoredFromJson(const WireObject& json) {
    return {std::uint16_t(json.Integer("Index", 0, 65535)),
            std::uint16_t(json.Integer("Answered", 0, 65535))};
}

QByteArray ResultJson(const ClassResult& result) {
    return WireDocument(ResultObject(result));
}

// Reads a whole body or the "Result" of a status. The path kept by `json` tells them apart in
// errors: "Points" in the first case, "Result.Points" in the second.
ClassResult ResultFromJson(const WireObject& json) {
    ClassResult result;
    result.Points = std::uint16_t(json.Integer("Points", 0, 65535));
    result.MaxPoints = std::uint32_t(json.Integer("MaxPoints", 0, UINT32_MAX));
    result.Percent = std::uint32_t(json.Integer("Percent", 0, UINT32_MAX));
    result.Lines = json.Texts("Lines", MaxTextLength, MaxResultLines);
    return result;
}

// Without a current question the body is an empty object, which StatusRequestFromJson reads back
// as no question.
QByteArray StatusRequestJson(const StatusRequest& request) {
    QJsonObject json;
    if (request.Current)
        json.insert("Current", *request.Current);
    return WireDocument(json);
}

StatusRequest StatusRequestFromJson(const WireObject& json) {
    StatusRequest request;
    // Question 0 is the first one and counts as present, since the optional is tested and not the
    // number.
    if (const std::optional<std::int64_t> current = json.OptionalInteger("Current", 0, 65535))
        request.Current = std::uint16_t(*current);
    return request;
}

QByteArray StatusJson(const AttemptStatus& status) {
    QJsonObject json{{"State", StateWords[int(status.State)]},
                     {"Answered", NumberArray(status.Answered)},
                     {"SecondsLeft", SecondsOrNull(status.SecondsLeft)}};
    // The member is always written, as null when there is no result; OptionalObject reads null and
    // a missing member alike.
    json.insert("Result", status.Result ? QJsonValue(ResultObject(*status.Result))
                                        : QJsonValue(QJsonValue::Null));
    return WireDocument(json);
}

AttemptStatus StatusFromJson(const WireObject& json) {
    AttemptStatus status;
    const QString state = json.String("State", 16);
    const auto word = std::find_if(std::begin(StateWords), std::end(StateWords),
                                   [&](const char* w) { return state == QLatin1String(w); });
    // Reject throws, so the cast below never sees the end position, which is no state. The words
    // are compared exactly, case included; "closed" is found at 2 and becomes
    // AttemptState::Closed.
    if (word == std::end(StateWords))
        json.Reject("State", "working, finished or closed expected");
    status.State = AttemptState(word - std::begin(StateWords));
    status.Answered = Numbers16(json, "Answered");
    status.SecondsLeft = OptionalSeconds(json);
    if (const std::optional<WireObject> result = json.OptionalObject("Result"))
        status.Result = ResultFromJson(*result);
    return status;
}

QByteArray ErrorJson(const ErrorReply& error) {
    return WireDocument({{"Error", error.Error}, {"Message", error.Message}});
}

// Both members are required: a body without one of them throws instead of giving an empty word or
// message.
ErrorReply ErrorFromJson(const WireObject& json) {
    return {json.String("Error", 64), json.String("Message", 4096)};
}
