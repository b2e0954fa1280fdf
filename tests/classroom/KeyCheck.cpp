// Looks for a test's key in JSON sent to a pupil.

#include "tests/classroom/KeyCheck.h"

#include "platform/Win1251.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// Every member the replies to a pupil have.
const QSet<QString> AllowedMembers = {
    "Tests", "Id", "Name", "QuestionCount", "TimeMode", "Seconds", "Attempt", "Token", "Plan",
    "SecondsLeft", "Paper", "Options", "ShuffleAnswers", "QuestionFont", "AnswerFont", "Size",
    "Color", "Style", "Questions", "Text", "PictureCount", "Numbering", "AnswerKind", "AnswerLine",
    "Picture1", "Picture2", "Width", "Height", "PixelFormat", "BytesPerPixel", "Pixels", "Index",
    "Answered", "State", "Result", "Error", "Message", "Continued",
    // The answers the pupil gave, sent back to the computer they go on at.
    "Answers", "Answer",
    // The pupil's own result, as the result window shows it.
    "Points", "MaxPoints", "Percent", "Lines"};

QStringList SecretTexts(const CTest& test) {
    QStringList secrets;
    auto add = [&](const std::string& text) {
        if (text.size() >= 2)
            secrets << toUi(text);
    };
    add(test.Options.Formula);
    add(test.Options.EditPassword);
    for (const PlpRec& entry : test.Protocol())
        add(entry.User);
    for (const TestRec& question : test.Questions())
        if (question.AnswerKind == TypedAnswer)
            for (const OTBRec& accepted : question.Answers)
                add(accepted.Text);
    return secrets;
}

void Walk(const QJsonValue& value, const QStringList& secrets, bool inResult, QStringList& leaks) {
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto member = object.begin(); member != object.end(); ++member) {
            if (!AllowedMembers.contains(member.key()))
                leaks << "member " + member.key();
            // A pupil's own result shows what the formula gave for them.
            Walk(member.value(), secrets, inResult || member.key() == "Lines", leaks);
        }
    } else if (value.isArray()) {
        for (const QJsonValue& element : value.toArray())
            Walk(element, secrets, inResult, leaks);
    } else if (value.isString() && !inResult) {
        const QString text = toUi(ToCp1251(value.toString()));
        for (const QString& secret : secrets)
            if (text.contains(secret))
                leaks << "text " + secret;
    }
}

} // namespace

QStringList KeyLeaks(const CTest& test, const QByteArray& json) {
    QStringList leaks;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (document.isNull())
        return {"not JSON: " + QString::fromUtf8(json.left(80))};
    Walk(document.object(), SecretTexts(test), false, leaks);
    return leaks;
}
