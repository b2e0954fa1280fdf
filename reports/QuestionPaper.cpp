// The test on paper, with or without its answer key.

#include "reports/QuestionPaper.h"

#include "common/Numbering.h"
#include "grading/GradeSession.h"
#include "platform/ImageConvert.h"
#include "reports/ReportDocument.h"
#include "reports/ReportStrings.h"

#include <algorithm>

#include <QPainter>

namespace {

// Pictures fit a column of the page; small ones grow by whole steps so that their pixels stay
// sharp.
constexpr int WidestPicture = 420;
constexpr int NarrowestPicture = 140;

QString PictureHtml(ReportDocument& document, const PictureRef& picture) {
    if (!picture)
        return {};
    QImage image = ToQImage(*picture);
    if (image.isNull())
        return {};
    if (image.width() < NarrowestPicture) {
        const int factor = std::max(1, NarrowestPicture / std::max(1, image.width()));
        image = image.scaled(image.size() * factor, Qt::KeepAspectRatio, Qt::FastTransformation);
    }
    QSize shown = image.size();
    if (shown.width() > WidestPicture)
        shown = shown.scaled(WidestPicture, shown.height(), Qt::KeepAspectRatio);
    // A thin frame, so that white at a picture's edge does not run into the paper.
    image = image.convertToFormat(QImage::Format_RGB32);
    QPainter frame(&image);
    frame.setPen(QColor(0xB0, 0xB0, 0xB0));
    frame.drawRect(image.rect().adjusted(0, 0, -1, -1));
    frame.end();
    return document.Picture(image, shown.width(), shown.height());
}

QString Pictures(ReportDocument& document, const TestRec& question) {
    QStringList pictures;
    if (question.PictureCount >= 1)
        pictures << PictureHtml(document, question.Picture1);
    if (question.PictureCount >= 2)
        pictures << PictureHtml(document, question.Picture2);
    pictures.removeAll(QString());
    if (pictures.isEmpty())
        return {};
    return QStringLiteral("<p>%1</p>").arg(pictures.join(QStringLiteral("&nbsp;&nbsp;&nbsp;")));
}

QString Hint(const TestRec& question) {
    switch (question.AnswerKind) {
    case OneChoice:
        return QStringLiteral("Выберите один ответ.");
    case SeveralChoices:
        return QStringLiteral("Выберите все верные ответы.");
    default:
        return QStringLiteral("Впишите ответ.");
    }
}

// What choosing the option alone earns under the test's scoring rule.
std::uint32_t Earns(const CTest& test, const TestRec& question, std::size_t option) {
    std::vector<bool> picked(question.Answers.size(), false);
    picked[option] = true;
    return ScoreAnswer(test.Options.ScoringMode, &question, picked).Points;
}

QString PointsNote(std::uint32_t points) {
    return QStringLiteral(" <span class=\"note\">(%1&nbsp;б.)</span>").arg(points);
}

QString ChoiceOptions(const CTest& test, const TestRec& question, bool withKey) {
    QString html;
    for (std::size_t j = 0; j < question.Answers.size(); ++j) {
        const OTBRec& option = question.Answers[j];
        QString line =
            Html(NumberPrefix(std::uint16_t(j + 1), question.Numbering)) + Html(option.Text);
        if (withKey && option.Correct)
            line = QStringLiteral("<b>%1</b> ✔").arg(line);
        if (withKey)
            if (const std::uint32_t points = Earns(test, question, j); points > 0)
                line += PointsNote(points);
        html += QStringLiteral("<p style=\"margin-top: 2px; margin-bottom: 2px\">%1</p>").arg(line);
    }
    return html;
}

QString TypedAnswerLine(const CTest& test, const TestRec& question, bool withKey) {
    if (!withKey)
        return QStringLiteral("<p>Ответ: ________________________________________</p>");
    QStringList accepted;
    for (std::size_t j = 0; j < question.Answers.size(); ++j)
        if (const std::uint32_t points = Earns(test, question, j); points > 0)
            accepted << QStringLiteral("<b>%1</b>").arg(Html(question.Answers[j].Text)) +
                            PointsNote(points);
    return QStringLiteral("<p>Ответ, который засчитывается: %1</p>")
        .arg(accepted.isEmpty() ? QStringLiteral("—") : accepted.join(QStringLiteral("; ")));
}

// The number hangs to the left of the question, its options and pictures.
QString QuestionHtml(ReportDocument& document, const CTest& test, std::size_t index, bool withKey) {
    const TestRec& question = test.Questions()[index];
    QString heading = Html(question.Text);
    if (withKey) {
        const std::vector<bool> nothing(question.Answers.size(), false);
        heading += QStringLiteral(" <span class=\"note\">(максимум %1&nbsp;б.)</span>")
                       .arg(ScoreAnswer(test.Options.ScoringMode, &question, nothing).MaxPoints);
    }
    QString content = QStringLiteral("<p style=\"margin-bottom: 4px\">%1</p>").arg(heading);
    content += Pictures(document, question);
    content += QStringLiteral("<p class=\"note\" style=\"margin-top: 2px; margin-bottom: 4px\">"
                              "<i>%1</i></p>")
                   .arg(Hint(question));
    content += question.AnswerKind == TypedAnswer ? TypedAnswerLine(test, question, withKey)
                                                  : ChoiceOptions(test, question, withKey);
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" "
                          "style=\"margin-top: 12px\"><tr><td width=\"5%\"><b>%1.</b></td>"
                          "<td>%2</td></tr></table>")
        .arg(index + 1)
        .arg(content);
}

} // namespace

std::unique_ptr<QTextDocument> QuestionPaper(const CTest& test, const QString& title,
                                             bool withKey) {
    ReportDocument document(
        withKey ? title + QStringLiteral(": ключ ответов") : title,
        (withKey ? QStringLiteral("Ключ ответов теста ") : QStringLiteral("Тест ")) + title);
    QString body =
        withKey ? QStringLiteral("<p class=\"note\">Верные варианты отмечены знаком ✔, в скобках "
                                 "— сколько баллов они приносят.</p>")
                : QStringLiteral("<p>Фамилия, имя: _________________________ &nbsp; Класс: "
                                 "______ &nbsp; Дата: __________</p>");
    for (std::size_t q = 0; q < test.Questions().size(); ++q)
        body += QuestionHtml(document, test, q, withKey);
    return document.Finish(body);
}
