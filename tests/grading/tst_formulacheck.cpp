// Tests: the syntax check of grading formulas.

#include "common/Cp1251Literal.h"
#include "grading/FormulaCheck.h"
#include "tests/grading/GradingFixtures.h"

#include <QTest>

// Checks which code CheckFormula gives for a formula and which CP1251 message FormulaErrorText
// gives for a code. Tables feed one comparison per row, and a loop over the 256 byte values covers
// formulas of a single character. Together the rows fix how errors are divided: 1 for a character
// not allowed outside a string, 2 for ? and : out of turn, 3 for @ without a string, 4 for ^
// without a number and 5 for a broken range. The tests share no state, so their order is free.
class FormulaCheckTest : public QObject {
    Q_OBJECT

private slots:
    void check_data() {
        QTest::addColumn<QByteArray>("formula");
        QTest::addColumn<int>("code");

        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("blanks only") << QByteArray(" \r\n  \r \n") << 0;
        QTest::newRow("ready: percentage") << QByteArray(ReadyPercentFormula) << 0;
        QTest::newRow("ready: point scale") << QByteArray(ReadyPointScaleFormula) << 0;
        // Each CR becomes CR LF here. Both are blanks to the check, so the longer line ends must
        // not change the result.
        QTest::newRow("ready: point scale, lines as the editor keeps them")
            << QByteArray(ReadyPointScaleFormula).replace("\r", "\r\n") << 0;
        QTest::newRow("ready: own formula") << QByteArray("@ \"\\$\"") << 0;
        QTest::newRow("conditional without else") << QByteArray("? % > 50 @ \"3\"") << 0;
        QTest::newRow("else without if") << QByteArray(": @ \"x\"") << 2;
        // A second ? is refused while the first still waits for its :, and the next row refuses a
        // second : for the same ?.
        QTest::newRow("if inside if") << QByteArray("? $ > 1 ? $ > 2") << 2;
        QTest::newRow("second else") << QByteArray("? $ > 1 @ \"a\" : @ \"b\" : @ \"c\"") << 2;
        QTest::newRow("string after line break") << QByteArray("@\r\n\"x\"") << 0;
        // The result is 3 and not 1, because the missing string after @ is noticed before the
        // letter is judged as a character.
        QTest::newRow("output of a letter") << QByteArray("@ x") << 3;
        QTest::newRow("output at the end") << QByteArray("? $ > 1 @") << 3;
        QTest::newRow("answer") << QByteArray("? ^5 > 1 @ \"x\"") << 0;
        QTest::newRow("answer after space") << QByteArray("? ^ 5 > 1 @ \"x\"") << 0;
        QTest::newRow("caret at the end") << QByteArray("? $ > ^") << 4;
        QTest::newRow("caret and letter") << QByteArray("^a") << 4;
        QTest::newRow("Cyrillic, parentheses and tab in a string")
            << QByteArray::fromStdString(Cp1251("@ \"Оценка (5)\t!\"")) << 0;
        // The Cyrillic, parentheses and tab that the row above accepts inside a string are refused
        // with 1 outside it.
        QTest::newRow("Cyrillic outside") << QByteArray::fromStdString(Cp1251("? Ж")) << 1;
        QTest::newRow("parenthesis outside") << QByteArray("? ($ > 1) @ \"x\"") << 1;
        QTest::newRow("tab outside") << QByteArray("?\t$ > 1") << 1;
        QTest::newRow("backslash outside") << QByteArray("@ \"x\" \\") << 1;
        QTest::newRow("control character") << QByteArray("\x01") << 1;
        QTest::newRow("code 127") << QByteArray("\x7f") << 1;
        // Where char is signed this byte is -1, so a check that indexes a table with a plain char
        // would go wrong here.
        QTest::newRow("code 255") << QByteArray("\xff") << 1;
        // The first error from the left decides: the : without a ? gives 2 before the letter,
        // worth 1 by itself, is reached.
        QTest::newRow("letter after the first error") << QByteArray(": a") << 2;
        // If the escaped quote closed the string, the b after it would stand outside and give 1.
        QTest::newRow("escaped quote") << QByteArray("@ \"a\\\"b\"") << 0;
        QTest::newRow("string never closed") << QByteArray("@ \"abc") << 0;
        QTest::newRow("? and : inside strings") << QByteArray("? $>1 @ \"a:b?\" : @ \"?:\"") << 0;
        QTest::newRow("two operator characters") << QByteArray("? % >= 90 @ \"x\"") << 0;
        // Operators are checked as characters, not as an expression, so grading has to cope with
        // formulas like this one.
        QTest::newRow("operators in any order") << QByteArray("? >> =< !5 & | @ \"x\"") << 0;
        QTest::newRow("digit count not checked") << QByteArray("? $ > 123456 @ \"x\"") << 0;

        // Range references end at their last digit, so anything may follow them.
        QTest::newRow("range then comparison") << QByteArray("? ^$1-3 > 5 @ \"x\"") << 0;
        QTest::newRow("percentage range") << QByteArray("? ^%0-2>50@\"x\"") << 0;
        QTest::newRow("range at the end") << QByteArray("? 5 < ^$1-2") << 0;
        QTest::newRow("range with blanks") << QByteArray("? ^ $ 1 -\r\n 2 > 0 @ \"x\"") << 0;
        QTest::newRow("two ranges") << QByteArray("? ^$0-1 > 2 & ^%2-3 < 50 @ \"x\"") << 0;
        QTest::newRow("range then letter") << QByteArray("? ^$1-2 a") << 1;
        // Once $ or % follows ^, the reference counts as a range, and a missing part gives 5
        // instead of the 4 of a bare ^.
        QTest::newRow("range marker at the end") << QByteArray("? ^$") << 5;
        QTest::newRow("percentage marker at the end") << QByteArray("? ^%") << 5;
        QTest::newRow("range without dash") << QByteArray("? ^$1 > 2 @ \"x\"") << 5;
        QTest::newRow("range without last bound") << QByteArray("? ^$1-") << 5;
        QTest::newRow("range without first bound") << QByteArray("? ^$-1") << 5;
        QTest::newRow("range of a letter") << QByteArray("? ^$a") << 5;
        // The range ends at 3, and -4 is then just two allowed characters. In the next row the
        // letter after the dash gives 1.
        QTest::newRow("dash after a range") << QByteArray("? ^$1-3-4") << 0;
        QTest::newRow("dash after a range, then a letter") << QByteArray("? ^%1-3-a") << 1;
        QTest::newRow("two dashes") << QByteArray("? ^$1--3") << 5;
        // Five digits are too many for a bound, although the number 123456 above passes outside a
        // range.
        QTest::newRow("five-digit bound") << QByteArray("? ^$12345-1") << 5;
        QTest::newRow("five-digit last bound") << QByteArray("? ^$1-12345") << 5;
        QTest::newRow("range without dash, then output") << QByteArray("? ^%12@\"x\"") << 5;
    }
    void check() {
        QFETCH(QByteArray, formula);
        QFETCH(int, code);
        QCOMPARE(int(CheckFormula(formula.toStdString())), code);
    }

    // Alone, each of the 24 symbols passes except those that need something after them; blanks
    // pass, and every other byte is refused.
    void everySingleCharacter() {
        const std::string symbols = "!\"$%&-0123456789:<=>?@^|";
        for (int byte = 0; byte < 256; ++byte) {
            const char c = char(byte);
            int expected = symbols.find(c) == std::string::npos ? 1 : 0;
            if (c == ' ' || c == '\r' || c == '\n')
                expected = 0;
            else if (c == ':')
                expected = 2;
            else if (c == '@')
                expected = 3;
            else if (c == '^')
                expected = 4;
            // The string is built with a length, so byte 0 makes a formula of one character, which
            // must give 1. Built from a C string it would be empty and give 0.
            QCOMPARE(int(CheckFormula(std::string(1, c))), expected);
        }
    }

    void errorText_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("text");

        // The messages are compared as CP1251 bytes, including their line breaks, which are LF
        // before CR.
        const auto cp1251 = [](const char* utf8) {
            return QByteArray::fromStdString(Cp1251(utf8));
        };
        QTest::newRow("0") << 0 << cp1251("Нет ошибок");
        QTest::newRow("1") << 1
                           << cp1251("Указаны недопустимые символы\n\rнажмите на кнопку \">>\" для "
                                     "просмотра возможных написаний");
        QTest::newRow("2") << 2
                           << cp1251("Синтаксическая ошибка\n\rСимволы \"?\" и \":\" должны "
                                     "соблюдать очередь");
        QTest::newRow("3") << 3
                           << cp1251("Синтаксическая ошибка\n\rПосле символа \"@\" должна "
                                     "следовать строка");
        QTest::newRow("4") << 4
                           << cp1251("Синтаксическая ошибка\n\rНе указано число после символа "
                                     "\"^\"");
        QTest::newRow("5") << 5 << cp1251("Не правильно указан диапозон");
        // Codes past 5 have no message and give an empty text; 255 is the greatest value a
        // std::uint8_t can hold.
        QTest::newRow("6") << 6 << QByteArray();
        QTest::newRow("255") << 255 << QByteArray();
    }
    void errorText() {
        QFETCH(int, code);
        QFETCH(QByteArray, text);
        QCOMPARE(QByteArray::fromStdString(FormulaErrorText(std::uint8_t(code))), text);
    }
};

QTEST_GUILESS_MAIN(FormulaCheckTest)
#include "tst_formulacheck.moc"
