#include "ReportText.h"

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
    case LeftOutReason::TooManyOptions:
        return {"more than 255 answer options", "больше 255 вариантов ответа"};
    case LeftOutReason::TextTooLong:
        return {"a text longer than 65535 characters", "текст длиннее 65535 знаков"};
    case LeftOutReason::TooManyPictures:
        return {"more than two pictures", "больше двух рисунков"};
    case LeftOutReason::PictureUnreadable:
        return {"a picture that cannot be read", "рисунок не читается"};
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
