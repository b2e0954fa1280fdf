// Writing a test's questions as Moodle XML.

#include "banks/BankPictures.h"
#include "banks/BankWriters.h"
#include "banks/HtmlText.h"
#include "banks/Weights.h"
#include "platform/Win1251.h"

#include <QXmlStreamWriter>

namespace {

// Moodle's names of our numbering styles; the others have none, and their
// nearest is written.
QString NumberingName(std::uint8_t numbering) {
    switch (numbering) {
    case 1:
        return QStringLiteral("123");
    case 2:
    case 4:
        return QStringLiteral("ABCD");
    case 3:
    case 5:
        return QStringLiteral("abc");
    case 6:
        return QStringLiteral("IIII");
    case 7:
        return QStringLiteral("iii");
    default:
        return QStringLiteral("none");
    }
}

QString PictureName(int index) {
    return QStringLiteral("picture%1.png").arg(index + 1);
}

void WriteText(QXmlStreamWriter& xml, const QString& text) {
    xml.writeTextElement(QStringLiteral("text"), text);
}

// HTML goes in a CDATA section, as Moodle writes it, so that it reads as HTML.
void WriteHtml(QXmlStreamWriter& xml, const QString& html) {
    xml.writeStartElement(QStringLiteral("text"));
    xml.writeCDATA(html);
    xml.writeEndElement();
}

// The text as HTML with its pictures below it, each embedded as a file.
void WriteQuestionText(QXmlStreamWriter& xml, const TestRec& question) {
    QString html = QLatin1String("<p>") + TextToHtml(toUi(question.Text)) + QLatin1String("</p>");
    std::vector<QByteArray> files;
    for (const PictureRef& picture : ShownPictures(question)) {
        const QByteArray png = PngOfPicture(*picture);
        if (png.isEmpty())
            continue;
        html += QLatin1String("<p><img src=\"@@PLUGINFILE@@/") + PictureName(int(files.size())) +
                QLatin1String("\" alt=\"\"></p>");
        files.push_back(png);
    }
    xml.writeStartElement(QStringLiteral("questiontext"));
    xml.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
    WriteHtml(xml, html);
    for (std::size_t i = 0; i < files.size(); ++i) {
        xml.writeStartElement(QStringLiteral("file"));
        xml.writeAttribute(QStringLiteral("name"), PictureName(int(i)));
        xml.writeAttribute(QStringLiteral("path"), QStringLiteral("/"));
        xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
        xml.writeCharacters(QString::fromLatin1(files[i].toBase64()));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

void WriteAnswers(QXmlStreamWriter& xml, const TestRec& question) {
    const bool typed = question.AnswerKind == TypedAnswer;
    const std::vector<double> weights = MoodleWeights(question);
    for (std::size_t i = 0; i < question.Answers.size(); ++i) {
        const QString text = toUi(question.Answers[i].Text);
        xml.writeStartElement(QStringLiteral("answer"));
        xml.writeAttribute(QStringLiteral("fraction"), WeightText(weights[i]));
        xml.writeAttribute(QStringLiteral("format"),
                           typed ? QStringLiteral("moodle_auto_format") : QStringLiteral("html"));
        if (typed)
            WriteText(xml, text);
        else
            WriteHtml(xml, TextToHtml(text));
        xml.writeEndElement();
    }
}

} // namespace

QByteArray MoodleXmlQuestion(const TestRec& question, int number, bool shuffleAnswers) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    const bool typed = question.AnswerKind == TypedAnswer;
    xml.writeStartElement(QStringLiteral("question"));
    xml.writeAttribute(QStringLiteral("type"),
                       typed ? QStringLiteral("shortanswer") : QStringLiteral("multichoice"));
    xml.writeStartElement(QStringLiteral("name"));
    WriteText(xml, QuestionName(number));
    xml.writeEndElement();
    WriteQuestionText(xml, question);
    xml.writeTextElement(QStringLiteral("defaultgrade"), QString::number(FullCredit(question)));
    if (typed) {
        xml.writeTextElement(QStringLiteral("usecase"), QStringLiteral("0"));
    } else {
        xml.writeTextElement(QStringLiteral("single"), question.AnswerKind == OneChoice
                                                           ? QStringLiteral("true")
                                                           : QStringLiteral("false"));
        xml.writeTextElement(QStringLiteral("shuffleanswers"),
                             shuffleAnswers ? QStringLiteral("true") : QStringLiteral("false"));
        xml.writeTextElement(QStringLiteral("answernumbering"), NumberingName(question.Numbering));
    }
    WriteAnswers(xml, question);
    xml.writeEndElement();
    return bytes.trimmed() + "\n\n";
}

QByteArray MoodleXmlFile(const QByteArray& questions) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n" + questions + "</quiz>\n";
}
