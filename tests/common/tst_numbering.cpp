// Tests: the numbering styles of answer options.

#include "common/Cp1251Literal.h"
#include "common/Numbering.h"
#include "common/TextCodec.h"

#include <QTest>

class NumberingTest : public QObject {
    Q_OBJECT

private slots:
    // The cases cover zero, which gives an empty text, the subtractive pairs such as IV and CM,
    // and a number past 3999, where M is simply repeated.
    void romanNumerals_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("roman");
        const std::pair<int, const char*> cases[] = {
            {0, ""},           {4, "IV"},           {9, "IX"},      {14, "XIV"},
            {40, "XL"},        {90, "XC"},          {400, "CD"},    {900, "CM"},
            {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}, {4000, "MMMM"},
        };
        for (const auto& [number, roman] : cases)
            QTest::newRow(QByteArray::number(number)) << number << QString(roman);
        // The largest 16-bit number: M 65 times for 65 000, then DXXXV for 535.
        QTest::newRow("65535") << 65535 << QString(65, 'M') + "DXXXV";
    }
    void romanNumerals() {
        QFETCH(int, number);
        QFETCH(QString, roman);
        QCOMPARE(QString::fromStdString(RomanNumeral(std::uint16_t(number))), roman);
    }

    // The expected letters read as base 27, with digit 0 at position 26 and digit d at position d
    // - 1. So 27 = 1 * 27 + 0 gives positions 0 and 26, 53 = 1 * 27 + 26 gives 0 and 25, and 54 =
    // 2 * 27 + 0 gives 1 and 26.
    void letterNumbers_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QList<int>>("letters"); // positions in the alphabet
        QTest::newRow("0") << 0 << QList<int>{};
        QTest::newRow("1") << 1 << QList<int>{0};
        QTest::newRow("26") << 26 << QList<int>{25};
        QTest::newRow("27") << 27 << QList<int>{0, 26};
        QTest::newRow("28") << 28 << QList<int>{0, 0};
        QTest::newRow("53") << 53 << QList<int>{0, 25};
        QTest::newRow("54") << 54 << QList<int>{1, 26};
        QTest::newRow("55") << 55 << QList<int>{1, 0};
    }
    void letterNumbers() {
        QFETCH(int, number);
        QFETCH(QList<int>, letters);
        const std::string alphabet = CodeTable()[0];
        std::string expected;
        // Position 26 occurs among the cases, so the alphabet must hold at least 27 characters.
        for (int i : letters)
            expected += alphabet[std::size_t(i)];
        QCOMPARE(LetterNumber(std::uint16_t(number), alphabet), expected);
    }

    // Styles 2 and 3 draw on the Cyrillic letters, 4 and 5 on the Latin ones. From 8 to 12 the
    // expected prefix is a sign without the number, and 0 and the unknown 13 give nothing, not
    // even the dot and space.
    void prefixes_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("style");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("none") << 5 << 0 << QByteArray("");
        QTest::newRow("digits") << 1 << 1 << QByteArray("1. ");
        QTest::newRow("Cyrillic capitals") << 2 << 2 << QByteArray("Б. ");
        QTest::newRow("Cyrillic small") << 3 << 3 << QByteArray("в. ");
        QTest::newRow("Latin capitals") << 27 << 4 << QByteArray("A_. ");
        QTest::newRow("Latin small") << 28 << 5 << QByteArray("aa. ");
        QTest::newRow("Roman") << 12 << 6 << QByteArray("XII. ");
        QTest::newRow("small Roman") << 4 << 7 << QByteArray("iv. ");
        QTest::newRow("middle dot") << 9 << 8 << QByteArray("· ");
        QTest::newRow("dash") << 9 << 9 << QByteArray("- ");
        QTest::newRow("star") << 3 << 10 << QByteArray("* ");
        QTest::newRow("bullet") << 9 << 11 << QByteArray("• ");
        QTest::newRow("currency") << 9 << 12 << QByteArray("¤ ");
        QTest::newRow("unknown style") << 1 << 13 << QByteArray("");
    }
    void prefixes() {
        QFETCH(int, number);
        QFETCH(int, style);
        QFETCH(QByteArray, utf8);
        QCOMPARE(NumberPrefix(std::uint16_t(number), style), Cp1251(utf8.toStdString()));
    }

    void theEditorCaptionsShowTheFirstLetters() {
        QCOMPARE(CodeTable()[2].substr(0, 3), Cp1251("АБВ"));
        QCOMPARE(CodeTable()[3].substr(0, 3), Cp1251("абв"));
        QCOMPARE(CodeTable()[0].substr(0, 3), std::string("ABC"));
        QCOMPARE(CodeTable()[1].substr(0, 3), std::string("abc"));
    }

    // Small Roman numerals involve the shared flag LowerRoman. It must be down again after the
    // call, or a later RomanNumeral would come out in small letters.
    void smallRomanLeavesCapitalsForTheNextCall() {
        NumberPrefix(4, 7);
        QVERIFY(!LowerRoman);
        QCOMPARE(RomanNumeral(4), std::string("IV"));
    }
};

QTEST_GUILESS_MAIN(NumberingTest)
#include "tst_numbering.moc"
