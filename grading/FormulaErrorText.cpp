#include "Cp1251Literal.h"
#include "FormulaCheck.h"

std::string FormulaErrorText(std::uint8_t code) {
    // The two lines of a message are joined by LF then CR, in this order.
    const std::string lineBreak = "\n\r";
    switch (code) {
    case 0:
        return Cp1251("Нет ошибок");
    case 1:
        return Cp1251("Указаны недопустимые символы") + lineBreak +
               Cp1251("нажмите на кнопку \">>\" для просмотра возможных написаний");
    case 2:
        return Cp1251("Синтаксическая ошибка") + lineBreak +
               Cp1251("Символы \"?\" и \":\" должны соблюдать очередь");
    case 3:
        return Cp1251("Синтаксическая ошибка") + lineBreak +
               Cp1251("После символа \"@\" должна следовать строка");
    case 4:
        return Cp1251("Синтаксическая ошибка") + lineBreak +
               Cp1251("Не указано число после символа \"^\"");
    case 5:
        return Cp1251("Не правильно указан диапозон");
    default:
        return {};
    }
}
