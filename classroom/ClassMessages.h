#pragma once

#include "classroom/QuestionPaper.h"
#include "classroom/WireJson.h"
#include "common/AnswerRec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

// The bodies of the requests and replies of ClassApi, and their JSON. Texts
// of the model are Windows-1251 here and UTF-8 on the wire. Every reader
// throws WireFormatError.

struct ClassTest {
    std::int32_t Id = 0;
    QString Name;                    // the file's name
    std::uint16_t QuestionCount = 0; // asked of each pupil
    std::uint8_t TimeMode = 0;
    std::uint16_t Seconds = 0;
};

struct TestsRequest {
    QString Code;
};

struct JoinRequest {
    QString Code;
    std::int32_t Test = 0;
    std::string User; // what the pupil typed in "Пользователь"
    QString Computer;
    // Chosen by the client, so that a join sent again after its reply was
    // lost is the same attempt: 32 and 64 hex digits. Both empty: the server
    // chooses.
    QString Attempt;
    QString Token;
};

// Whether `text` is `digits` lowercase hex digits.
bool IsHex(const QString& text, qsizetype digits);

// An answer the server holds: its place in the paper and its bytes.
struct HeldAnswer {
    std::uint16_t Index = 0;
    AnswerData Answer;

    bool operator==(const HeldAnswer&) const = default;
};

struct JoinedAttempt {
    QString Attempt; // 32 hex digits
    QString Token;
    QuestionPaper Paper;
    // The question of the test each question of the paper is.
    std::vector<std::uint16_t> Plan;
    // Of a timed test: the seconds the server gives the attempt.
    std::optional<std::uint32_t> SecondsLeft;
    // The answers the server holds already, by place: an attempt taken over
    // from another computer has them.
    std::vector<HeldAnswer> Answers;
    // The join took over an attempt begun on another computer.
    bool Continued = false;
};

struct AnswerRequest {
    std::uint16_t Index = 0; // the question's place in the paper
    AnswerData Answer;
};

struct AnswerStored {
    std::uint16_t Index = 0;
    std::uint16_t Answered = 0; // answers the server holds of the attempt
};

// What the result window shows.
struct ClassResult {
    std::uint16_t Points = 0;
    std::uint32_t MaxPoints = 0;
    std::uint32_t Percent = 0;
    std::vector<std::string> Lines;
};

struct StatusRequest {
    // The question the pupil's screen shows.
    std::optional<std::uint16_t> Current;
};

enum class AttemptState { Working, Finished, Closed };

struct AttemptStatus {
    AttemptState State = AttemptState::Working;
    std::vector<std::uint16_t> Answered; // places in the paper
    std::optional<std::uint32_t> SecondsLeft;
    std::optional<ClassResult> Result; // when not working
};

struct ErrorReply {
    QString Error;   // a word for programs, "unknown-token"
    QString Message; // for the pupil, in Russian
};

QByteArray TestsRequestJson(const TestsRequest& request);
TestsRequest TestsRequestFromJson(const WireObject& json);
QByteArray TestsJson(const std::vector<ClassTest>& tests);
std::vector<ClassTest> TestsFromJson(const WireObject& json);

QByteArray JoinRequestJson(const JoinRequest& request);
JoinRequest JoinRequestFromJson(const WireObject& json);
// The paper is JSON made by PaperMaker; `joined.Paper` is not read.
QByteArray JoinedJson(const JoinedAttempt& joined, const QByteArray& paper);
JoinedAttempt JoinedFromJson(const WireObject& json);

QByteArray AnswerRequestJson(const AnswerRequest& request);
AnswerRequest AnswerRequestFromJson(const WireObject& json);
QByteArray AnswerStoredJson(const AnswerStored& stored);
AnswerStored AnswerStoredFromJson(const WireObject& json);

QByteArray ResultJson(const ClassResult& result);
ClassResult ResultFromJson(const WireObject& json);

QByteArray StatusRequestJson(const StatusRequest& request);
StatusRequest StatusRequestFromJson(const WireObject& json);
QByteArray StatusJson(const AttemptStatus& status);
AttemptStatus StatusFromJson(const WireObject& json);

QByteArray ErrorJson(const ErrorReply& error);
ErrorReply ErrorFromJson(const WireObject& json);
