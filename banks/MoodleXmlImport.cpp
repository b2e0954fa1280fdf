// Reading a Moodle XML bank: its questions, texts and embedded pictures.

#include "banks/BankReaders.h"
#include "banks/DraftQuestion.h"
#include "banks/HtmlPictures.h"
#include "banks/HtmlText.h"
#include "banks/Weights.h"
#include "banks/XmlWalker.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace {

constexpr std::uint8_t DefaultNumbering = 5; // Moodle's a, b, c

// Moodle's default when the file names none or one we do not know.
std::uint8_t NumberingNamed(QStringView name) {
    static const QHash<QString, std::uint8_t> styles = {{"none", 0}, {"123", 1},  {"ABCD", 4},
                                                        {"abc", 5},  {"IIII", 6}, {"iii", 7}};
    return styles.value(name.trimmed().toString(), DefaultNumbering);
}

LeftOutReason ReasonForType(QStringView type) {
    if (type == QLatin1String("matching") || type == QLatin1String("ddmatch"))
        return LeftOutReason::Matching;
    if (type == QLatin1String("numerical"))
        return LeftOutReason::Numeric;
    if (type == QLatin1String("essay"))
        return LeftOutReason::Essay;
    if (type == QLatin1String("description"))
        return LeftOutReason::Description;
    return LeftOutReason::OtherType;
}

struct XmlAnswer {
    QString Fraction;
    QString Text;
};

// What a <question> element holds that a test can use.
struct XmlQuestion {
    QString Type;
    int Line = 0;
    QString Text;
    bool Html = false;
    QHash<QString, QByteArray> Files; // by name, still in base64
    QString Image;                    // Moodle 1.9: the picture's name
    QByteArray ImageBase64;           // and its file
    QString Mark;
    bool Single = true;
    QString Numbering;
    std::vector<XmlAnswer> Answers;
    std::optional<UnreadEntity> Unread; // the first in the texts above
};

bool IsTrue(QStringView value) {
    const QStringView trimmed = value.trimmed();
    return trimmed == QLatin1String("true") || trimmed == QLatin1String("1");
}

// Reads a question's children one by one; anything unknown is skipped.
class QuestionReader {
public:
    QuestionReader(QXmlStreamReader& xml, XmlWalker& walker) : xml_(xml), walker_(walker) {}

    XmlQuestion Read(QString type, int line) {
        XmlQuestion question;
        question.Type = std::move(type);
        question.Line = line;
        while (walker_.ReadNextStartElement()) {
            const QStringView name = xml_.name();
            if (name == QLatin1String("questiontext"))
                ReadQuestionText(question);
            else if (name == QLatin1String("defaultgrade"))
                question.Mark = ElementText();
            else if (name == QLatin1String("single"))
                question.Single = IsTrue(ElementText());
            else if (name == QLatin1String("answernumbering"))
                question.Numbering = ElementText();
            else if (name == QLatin1String("answer") && question.Answers.size() <= MaxAnswerOptions)
                question.Answers.push_back(ReadAnswer()); // one past the most is enough to tell
            else if (name == QLatin1String("image"))
                question.Image = ElementText().trimmed();
            else if (name == QLatin1String("image_base64"))
                question.ImageBase64 = ElementText().toLatin1();
            else
                walker_.SkipCurrentElement();
        }
        question.Unread = unread_;
        return question;
    }

private:
    QString ElementText() { return walker_.ElementText(unread_); }

    void ReadQuestionText(XmlQuestion& question) {
        question.Html = xml_.attributes().value(QLatin1String("format")) == QLatin1String("html");
        while (walker_.ReadNextStartElement()) {
            if (xml_.name() == QLatin1String("text")) {
                question.Text = ElementText();
            } else if (xml_.name() == QLatin1String("file")) {
                const QString name = xml_.attributes().value(QLatin1String("name")).toString();
                question.Files.insert(name, ElementText().toLatin1());
            } else {
                walker_.SkipCurrentElement();
            }
        }
    }

    XmlAnswer ReadAnswer() {
        XmlAnswer answer;
        answer.Fraction = xml_.attributes().value(QLatin1String("fraction")).toString();
        const bool html = xml_.attributes().value(QLatin1String("format")) == QLatin1String("html");
        while (walker_.ReadNextStartElement()) {
            if (xml_.name() == QLatin1String("text")) {
                const QString text = ElementText();
                answer.Text = html ? HtmlToText(text) : text.trimmed();
            } else {
                walker_.SkipCurrentElement();
            }
        }
        return answer;
    }

    QXmlStreamReader& xml_;
    XmlWalker& walker_;
    std::optional<UnreadEntity> unread_;
};

constexpr QLatin1String PluginFile("@@PLUGINFILE@@/");

// The name of the file a reference of the text names: its last part, decoded.
QString FileName(QStringView reference) {
    return QUrl::fromPercentEncoding(reference.toUtf8()).section(QLatin1Char('/'), -1);
}

// The bytes of a picture an <img> shows, still in base64: a file of the
// question or data in the address; nothing when the bank does not hold it.
std::optional<QByteArray> PictureData(const XmlQuestion& question, const QString& address) {
    if (address.startsWith(PluginFile)) {
        const auto file =
            question.Files.find(FileName(QStringView(address).mid(PluginFile.size())));
        return file == question.Files.end() ? std::nullopt : std::optional(file.value());
    }
    static const QRegularExpression data(QStringLiteral("^data:image/[^,;]*;base64,"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (const auto match = data.match(address); match.hasMatch())
        return address.mid(match.capturedLength()).toLatin1();
    return std::nullopt;
}

void Note(DraftQuestion& draft, NoteKind kind, const QString& detail) {
    draft.Notes.push_back({draft.Line, kind, detail.toStdString()});
}

// The files the text only links to (not as a picture) stay behind.
void NoteLinkedFiles(const XmlQuestion& question, const QSet<QString>& shown,
                     DraftQuestion& draft) {
    static const QRegularExpression reference(QLatin1String(PluginFile) +
                                              QLatin1String("([^\"'<>\\s]+)"));
    QStringList linked;
    QSet<QString> seen = shown;
    for (const auto& match : reference.globalMatch(question.Text)) {
        const QString name = FileName(match.capturedView(1));
        if (!seen.contains(name)) {
            seen.insert(name);
            linked << name;
        }
    }
    for (const QString& name : linked)
        Note(draft, NoteKind::LinkedFileNotKept, name);
}

// The pictures the text shows with <img>, in the order it shows them, then a
// Moodle 1.9 question's own picture. One the bank does not hold (on another
// site, or a file missing) is noted and left behind.
void TakePictures(const XmlQuestion& question, DraftQuestion& draft) {
    QSet<QString> shown; // the question's files among them
    for (const QString& address : ShownPictureAddresses(question.Text)) {
        const bool ofFile = address.startsWith(PluginFile);
        const QString name =
            ofFile ? FileName(QStringView(address).mid(PluginFile.size())) : address;
        if (shown.contains(name))
            continue;
        shown.insert(name);
        if (const auto data = PictureData(question, address))
            draft.PictureFiles.push_back(QByteArray::fromBase64(*data));
        else
            Note(draft, NoteKind::PictureNotInFile, name);
    }
    NoteLinkedFiles(question, shown, draft);
    if (!question.ImageBase64.isEmpty())
        draft.PictureFiles.push_back(QByteArray::fromBase64(question.ImageBase64));
    else if (!question.Image.isEmpty())
        Note(draft, NoteKind::PictureNotInFile, question.Image);
}

std::optional<LeftOutQuestion> TakeAnswers(const XmlQuestion& question, DraftQuestion& draft) {
    for (const XmlAnswer& answer : question.Answers) {
        bool number = false;
        const double weight = answer.Fraction.toDouble(&number);
        if (!number || !IsWeight(weight))
            return LeftOutQuestion{question.Line, LeftOutReason::BadWeight,
                                   answer.Fraction.toStdString()};
        if (answer.Text.isEmpty())
            return LeftOutQuestion{question.Line, LeftOutReason::EmptyAnswer, {}};
        draft.Options.push_back({answer.Text, weight});
    }
    return std::nullopt;
}

// A true/false question holds the answers "true" and "false".
bool TakeTrueFalse(DraftQuestion& draft) {
    std::optional<double> trueWeight;
    std::optional<double> falseWeight;
    for (const DraftOption& option : draft.Options) {
        const QString value = option.Text.toLower();
        if (value == QLatin1String("true"))
            trueWeight = option.Weight;
        else if (value == QLatin1String("false"))
            falseWeight = option.Weight;
        else
            return false;
    }
    if (draft.Options.size() != 2 || !trueWeight || !falseWeight)
        return false;
    SetTrueFalse(draft, *trueWeight, *falseWeight);
    return true;
}

void AddQuestion(const XmlQuestion& question, ImportResult& result) {
    if (const auto& unread = question.Unread)
        return LeaveOut(result, unread->Line, LeftOutReason::EntityNotRead,
                        ('&' + unread->Name + ';').toStdString());
    DraftQuestion draft;
    draft.Line = question.Line;
    draft.Text = question.Html ? HtmlToText(question.Text) : question.Text.trimmed();
    if (draft.Text.isEmpty())
        return LeaveOut(result, question.Line, LeftOutReason::NoQuestionText);
    bool number = false;
    if (const double mark = question.Mark.toDouble(&number); number)
        draft.Mark = mark;
    if (auto failure = TakeAnswers(question, draft))
        return result.LeftOut.push_back(std::move(*failure));
    if (question.Type == QLatin1String("truefalse")) {
        if (!TakeTrueFalse(draft))
            return LeaveOut(result, question.Line, LeftOutReason::BadTrueFalse);
    } else if (question.Type == QLatin1String("shortanswer")) {
        draft.AnswerKind = TypedAnswer;
    } else {
        draft.AnswerKind = question.Single ? OneChoice : SeveralChoices;
        draft.Numbering = NumberingNamed(question.Numbering);
    }
    TakePictures(question, draft);
    AddDraft(draft, result);
}

bool IsSupported(QStringView type) {
    return type == QLatin1String("multichoice") || type == QLatin1String("truefalse") ||
           type == QLatin1String("shortanswer");
}

// What a byte-order mark names, else UTF-8.
std::string EncodingOf(const QByteArray& bytes) {
    if (const auto marked = QStringConverter::encodingForData(bytes))
        return QStringConverter::nameForEncoding(*marked);
    return "UTF-8";
}

// What the declaration names, else what the bytes tell.
std::string EncodingOf(const QXmlStreamReader& xml, const QByteArray& bytes) {
    const QStringView declared = xml.documentEncoding();
    return declared.isEmpty() ? EncodingOf(bytes) : declared.toString().toStdString();
}

} // namespace

ImportResult ImportMoodleXml(const QByteArray& bytes) {
    ImportResult result;
    QXmlStreamReader xml(bytes);
    XmlWalker walker(xml);
    // The declaration is read with the start of the document.
    if (xml.readNext() == QXmlStreamReader::StartDocument)
        result.Encoding = EncodingOf(xml, bytes);
    else
        result.Encoding = EncodingOf(bytes);
    if (walker.ReadNextStartElement() && xml.name() != QLatin1String("quiz")) {
        LeaveOut(result, int(xml.lineNumber()), LeftOutReason::NotQuestionFile);
        return result;
    }
    while (walker.ReadNextStartElement()) {
        if (xml.name() != QLatin1String("question")) {
            walker.SkipCurrentElement();
            continue;
        }
        const int line = int(xml.lineNumber());
        const QString type = xml.attributes().value(QLatin1String("type")).toString();
        if (type != QLatin1String("category") && StopWhenFull(result, line))
            break;
        if (type == QLatin1String("category")) {
            walker.SkipCurrentElement();
        } else if (!IsSupported(type)) {
            walker.SkipCurrentElement();
            const LeftOutReason reason = ReasonForType(type);
            LeaveOut(result, line, reason,
                     reason == LeftOutReason::OtherType ? type.toStdString() : std::string());
        } else {
            const XmlQuestion question = QuestionReader(xml, walker).Read(type, line);
            if (!xml.hasError())
                AddQuestion(question, result);
        }
    }
    if (walker.Stopped())
        result.LeftOut.push_back(*walker.Stopped());
    else if (xml.hasError())
        LeaveOut(result, int(xml.lineNumber()), LeftOutReason::DamagedXml,
                 xml.errorString().toStdString());
    return result;
}
