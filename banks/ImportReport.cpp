// The words of an import's report: why questions were left out, what changed on the way in.

#include "banks/ImportReport.h"

#include <QString>

namespace {

struct ReasonTexts {
    const char* English;
    const char* Russian;
};

ReasonTexts TextsOf(LeftOutReason reason) {
    switch (reason) {
    case LeftOutReason::Matching:
        return {"a matching question", "вопрос на соответствие"};
    case LeftOutReason::Numeric:
        return {"a numeric question", "числовой вопрос"};
    case LeftOutReason::Essay:
        return {"an essay question", "эссе"};
    case LeftOutReason::MissingWord:
        return {"a missing word in the middle of the text", "пропуск слова в середине текста"};
    case LeftOutReason::Description:
        return {"no answers (a description)", "нет ответов (описание)"};
    case LeftOutReason::OtherType:
        return {"a question of the type", "вопрос типа"};
    case LeftOutReason::PastMostQuestions:
        return {"a test holds 65535 questions: this one and those after it are not read",
                "в тесте не больше 65535 вопросов: этот и следующие не прочитаны"};
    case LeftOutReason::TooManyOptions:
        return {"more than 255 answer options", "больше 255 вариантов ответа"};
    case LeftOutReason::TextTooLong:
        return {"a text longer than 65535 characters", "текст длиннее 65535 знаков"};
    case LeftOutReason::TooManyPictures:
        return {"more than two pictures", "больше двух рисунков"};
    case LeftOutReason::PictureUnreadable:
        return {"a picture that cannot be read", "рисунок не читается"};
    case LeftOutReason::PictureTooLarge:
        return {"a picture too large to read", "рисунок слишком велик, чтобы его прочитать"};
    case LeftOutReason::EntityNotRead:
        return {"text from outside the file, which is not read",
                "текст вне файла, который не читается"};
    case LeftOutReason::NoCorrectAnswer:
        return {"no answer earns credit", "нет верного ответа"};
    case LeftOutReason::TitleNotClosed:
        return {"the title lacks its closing ::", "название не закрыто знаками ::"};
    case LeftOutReason::BraceNotClosed:
        return {"the answers lack their closing }", "нет закрывающей скобки }"};
    case LeftOutReason::SeveralAnswerBlocks:
        return {"more than one block of answers", "больше одного блока ответов"};
    case LeftOutReason::AnswerWithoutMark:
        return {"an answer that begins with neither = nor ~", "ответ не начинается с = или ~"};
    case LeftOutReason::BadWeight:
        return {"a bad weight", "неверный вес ответа"};
    case LeftOutReason::EmptyAnswer:
        return {"an empty answer", "пустой ответ"};
    case LeftOutReason::NoQuestionText:
        return {"no question text", "нет текста вопроса"};
    case LeftOutReason::OnlyLostCharacters:
        return {"a text made only of characters the test file does not keep",
                "текст только из знаков, которых не сохраняет файл теста"};
    case LeftOutReason::TooFewOptions:
        return {"fewer than two options", "меньше двух вариантов ответа"};
    case LeftOutReason::NoAnswerLine:
        return {"no ANSWER: line", "нет строки ANSWER:"};
    case LeftOutReason::UnknownAnswerLetter:
        return {"ANSWER: names no option", "в строке ANSWER: нет такого варианта"};
    case LeftOutReason::RepeatedLetter:
        return {"two options have the same letter", "два варианта с одной буквой"};
    case LeftOutReason::StrayLine:
        return {"an ANSWER: line outside a question", "строка ANSWER: вне вопроса"};
    case LeftOutReason::BadTrueFalse:
        return {"a true/false question without its answers true and false",
                "у вопроса «верно/неверно» нет ответов true и false"};
    case LeftOutReason::DamagedXml:
        return {"the file is damaged from here on", "файл повреждён начиная с этой строки"};
    case LeftOutReason::NestedTooDeep:
        return {"the file is not read from here on: elements nested more than 1000 deep",
                "файл не читается начиная с этой строки: элементы вложены глубже 1000 уровней"};
    case LeftOutReason::OutsideEntity:
        return {"the file is not read from here on: it declares text from outside it",
                "файл не читается начиная с этой строки: в нём объявлен текст вне файла"};
    case LeftOutReason::NotQuestionFile:
        return {"not a Moodle XML question file", "это не файл вопросов Moodle XML"};
    }
    return {"", ""};
}

std::string WithDetail(const char* text, const std::string& detail, const char* open,
                       const char* close) {
    return detail.empty() ? std::string(text) : text + std::string(" ") + open + detail + close;
}

} // namespace

std::string EnglishReason(const LeftOutQuestion& question) {
    return WithDetail(TextsOf(question.Reason).English, question.Detail, "\"", "\"");
}

std::string RussianReason(const LeftOutQuestion& question) {
    // The parser's own reason for damaged XML is in English; a user needs only the line.
    const std::string detail =
        question.Reason == LeftOutReason::DamagedXml ? std::string() : question.Detail;
    return WithDetail(TextsOf(question.Reason).Russian, detail, "«", "»");
}

namespace {

ReasonTexts TextsOf(NoteKind kind) {
    switch (kind) {
    case NoteKind::LostCharacters:
        return {"characters the test file does not keep are left out:",
                "убраны знаки, которых не сохраняет файл теста:"};
    case NoteKind::ReplacedCharacters:
        return {"characters the test file does not keep are replaced:",
                "знаки заменены ближайшими из тех, что сохраняет файл теста:"};
    case NoteKind::SeveralAccepted:
        return {"several accepted answers, each worth its full points: a right answer earns %1 "
                "of the question's %2 points",
                "несколько верных ответов, у каждого полный балл: верный ответ даёт %1 из %2 "
                "баллов вопроса"};
    case NoteKind::Penalties:
        return {"options of negative weight are worth 0 points, so choosing them costs nothing",
                "варианты с отрицательным весом стоят 0 баллов: их выбор ничего не отнимает"};
    case NoteKind::PictureNotInFile:
        return {"a picture the file does not hold is not brought in:",
                "рисунка нет в файле, он не перенесён:"};
    case NoteKind::LinkedFileNotKept:
        return {"a linked file is not brought in:", "файл по ссылке не перенесён:"};
    case NoteKind::PictureReduced:
        return {"a picture larger than a test keeps is made smaller:",
                "рисунок больше, чем хранит тест, уменьшен:"};
    case NoteKind::StrayBytes:
        return {"bytes that are not UTF-8 are left out:", "убраны байты не в UTF-8:"};
    }
    return {"", ""};
}

std::string NoteText(const ImportNote& note, const char* text) {
    if (note.Kind == NoteKind::SeveralAccepted)
        return QString::fromUtf8(text).arg(note.Earned).arg(note.Maximum).toStdString();
    return note.Detail.empty() ? std::string(text) : text + (" " + note.Detail);
}

} // namespace

std::string EnglishNote(const ImportNote& note) {
    return NoteText(note, TextsOf(note.Kind).English);
}

std::string RussianNote(const ImportNote& note) {
    return NoteText(note, TextsOf(note.Kind).Russian);
}

namespace {

struct ReportWording {
    const char* Line;
    const char* LeftOut;
    std::string (*Reason)(const LeftOutQuestion&);
    std::string (*Note)(const ImportNote&);
};

ImportReportLines ReportLines(const ImportResult& result, const ReportWording& wording) {
    ImportReportLines lines;
    for (const LeftOutQuestion& question : result.LeftOut)
        lines.LeftOut.push_back(wording.Line + std::to_string(question.Line) + ": " +
                                wording.LeftOut + wording.Reason(question));
    for (const ImportNote& note : result.Notes)
        lines.Changed.push_back(wording.Line + std::to_string(note.Line) + ": " +
                                wording.Note(note));
    return lines;
}

} // namespace

ImportReportLines EnglishReportLines(const ImportResult& result) {
    return ReportLines(result, {"line ", "left out: ", EnglishReason, EnglishNote});
}

ImportReportLines RussianReportLines(const ImportResult& result) {
    return ReportLines(result, {"строка ", "", RussianReason, RussianNote});
}
