// Tests: the five-bit text code.

#include "common/Cp1251Literal.h"
#include "common/TextCodec.h"

#include <algorithm>
#include <set>

#include <QTest>

namespace {

// An encoded text taken apart without DecodeText, so that the tests can check the codes themselves
// and not just that encoder and decoder agree. The row comes from the first three bits.
struct CodeStream {
    unsigned startRow = 0;
    std::vector<unsigned> codes; // every complete five-bit group, fill code included
};

// Reads bits from the highest of each byte downwards, so a code may straddle two bytes. The input
// needs at least one byte, because the row is read without a length check.
CodeStream ReadCodes(const std::vector<std::uint8_t>& bytes) {
    CodeStream stream;
    std::size_t bit = 0;
    auto next = [&](int count) {
        unsigned value = 0;
        for (int i = 0; i < count; ++i, ++bit)
            value = (value << 1) | ((bytes[bit / 8] >> (7 - bit % 8)) & 1);
        return value;
    };
    stream.startRow = next(3);
    // One to four left-over bits make no code and are dropped: 3 bytes hold 24 bits, which is the
    // row, four codes and 1 spare bit.
    while (bytes.size() * 8 - bit >= 5)
        stream.codes.push_back(next(5));
    return stream;
}

// The decoding limit is the text's own length, with a line break counted as two characters. It is
// narrowed to 16 bits, so this suits texts of at most 65535 characters.
std::string RoundTrip(const std::string& text, const char* lineBreak = "\r\n") {
    return DecodeText(EncodeText(text), std::uint16_t(text.size()), lineBreak);
}

} // namespace

using Codes = std::vector<unsigned>;
Q_DECLARE_METATYPE(Codes)

class TextCodecTest : public QObject {
    Q_OBJECT

private slots:
    // The row and four codes need 3 + 4 * 5 = 23 bits, which fit in 3 bytes.
    void theMarkerWordTakesThreeBytes() {
        const auto coded = EncodeText("test", 1);
        QCOMPARE(coded.size(), std::size_t(3));
        QCOMPARE(DecodeText(coded, 4, "\r\n"), std::string("test"));
    }

    // An empty text has no row prefix either, so it takes no bytes at all.
    void emptyText() {
        QVERIFY(EncodeText("").empty());
        QCOMPARE(DecodeText({}, 10, "\r\n"), std::string());
    }

    // The expected codes leave out the fill code. A letter's code is its place in its row, and the
    // start row is that of the first character, so the first character needs no switch.
    void codesAndSwitches_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<uint>("startRow");
        QTest::addColumn<Codes>("codes");
        QTest::newRow("one row, no switch") << QByteArray("ab") << 1u << Codes{0, 1};
        QTest::newRow("row 0 to 1 costs one") << QByteArray("Aa") << 0u << Codes{0, 29, 0};
        QTest::newRow("row 1 to 0 costs one") << QByteArray("aA") << 1u << Codes{0, 29, 0};
        QTest::newRow("row 2 to 1 costs two") << QByteArray("Бa") << 2u << Codes{1, 29, 29, 0};
        QTest::newRow("row 4 to 1 costs two") << QByteArray("1a") << 4u << Codes{1, 29, 29, 0};
        // Both cases of a Cyrillic letter share a place, so code 26 comes back after the switch.
        QTest::newRow("row 2 to 3 costs one") << QByteArray("Яя") << 2u << Codes{26, 30, 26};
        QTest::newRow("row 3 to 5 costs two") << QByteArray("я(") << 3u << Codes{26, 31, 31, 0};
        QTest::newRow("shared sign goes through row 4")
            << QByteArray("(.") << 5u << Codes{0, 31, 10};
        // The pair of carriage return and line feed becomes the single code 27 and the space code
        // 28. Neither needs a row switch, so six characters take five codes.
        QTest::newRow("line break and space")
            << QByteArray("a\r\nb c") << 1u << Codes{0, 27, 1, 28, 2};
        QTest::newRow("tab and other strangers are lost")
            << QByteArray("a\tb~") << 1u << Codes{0, 1};
    }
    void codesAndSwitches() {
        QFETCH(QByteArray, utf8);
        QFETCH(uint, startRow);
        QFETCH(Codes, codes);
        const CodeStream stream = ReadCodes(EncodeText(Cp1251(utf8.toStdString())));
        QCOMPARE(stream.startRow, startRow);
        Codes got = stream.codes;
        // A code 31 is dropped just when it is the one code too many. "Aa" takes 18 bits and gets
        // a fill code, while "ab" takes 13 and gets none.
        if (got.size() == codes.size() + 1 && got.back() == 31)
            got.pop_back(); // the fill code
        QCOMPARE(got, codes);
    }

    // With three bits or fewer used in the last byte, five or more are spare, and a decoder would
    // take them for one more code. Code 31 switches rows and yields no character.
    void fillNeverAddsACharacter_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("fillCode");
        // 3 + 5n bits; a last byte with one to three of them gets code 31.
        QTest::newRow("8 bits, no fill") << 1 << false;
        QTest::newRow("13 bits, 5 in the last byte") << 2 << false;
        QTest::newRow("18 bits, 2 in the last byte") << 3 << true;
        QTest::newRow("23 bits, 7 in the last byte") << 4 << false;
        QTest::newRow("28 bits, 4 in the last byte") << 5 << false;
        QTest::newRow("33 bits, 1 in the last byte") << 6 << true;
        QTest::newRow("38 bits, 6 in the last byte") << 7 << false;
        QTest::newRow("43 bits, 3 in the last byte") << 8 << true;
    }
    void fillNeverAddsACharacter() {
        QFETCH(int, length);
        QFETCH(bool, fillCode);
        const std::string text(std::size_t(length), 'q');
        const auto coded = EncodeText(text);
        const int bits = 3 + 5 * length + (fillCode ? 5 : 0);
        // The fill code fits in the spare bits and costs no byte: for length 3, both 18 and 23
        // bits round up to 3 bytes. The size therefore can't show whether it is there, and the
        // last code is checked as well.
        QCOMPARE(coded.size(), std::size_t((bits + 7) / 8));
        QCOMPARE(ReadCodes(coded).codes.back() == 31, fillCode);
        // Decoding past the stored length must still end on the last character.
        QCOMPARE(DecodeText(coded, 60000, "\r\n"), text);
    }

    // From the first added digit on, each one adds five bits, so the tails make the text end at
    // every possible bit position of a byte.
    void aFormulaComesBackWithLoneCarriageReturns() {
        for (int tail = 0; tail < 12; ++tail) {
            const std::string formula =
                "? % > 90\r\n@ \"5\"\r\n:" + std::string(std::size_t(tail), '7');
            std::string expected = formula;
            expected.erase(std::remove(expected.begin(), expected.end(), '\n'), expected.end());
            QCOMPARE(DecodeText(EncodeText(formula), std::uint16_t(formula.size()), "\r"),
                     expected);
        }
    }

    // Spaces and line breaks belong to no row, so no row is ever chosen and the prefix holds 6,
    // which the decoder turns into an empty text.
    void spacesAndLineBreaksOnly() {
        const auto coded = EncodeText(" \r\n ");
        QCOMPARE(ReadCodes(coded).startRow, 6u);
        QCOMPARE(DecodeText(coded, 4, "\r\n"), std::string());
    }

    // Three bits can hold 6 and 7, but the table's rows end at 5.
    void aStartRowAboveFiveDecodesToNothing() {
        const std::vector<std::uint8_t> coded{0xE0, 0x00}; // row 7, then code 0
        QCOMPARE(DecodeText(coded, 1, "\r\n"), std::string());
    }

    // In the second case the length goes from 1 to 3 and is never equal to the limit of 2, so "b"
    // is decoded too.
    void decodingStopsAtTheLimit() {
        QCOMPARE(DecodeText(EncodeText("abcdef"), 3, "\r\n"), std::string("abc"));
        // A two-character line break can step over the limit; decoding then runs on.
        QCOMPARE(DecodeText(EncodeText("a\r\nb"), 2, "\r\n"), std::string("a\r\nb"));
    }

    void everyCharacterOfTheTableRoundTrips() {
        std::string all;
        for (const std::string& row : CodeTable())
            all += row;
        QCOMPARE(RoundTrip(all), all);
        const std::string russian = Cp1251("Ёлка — «ель» №5, цена: 10%!\r\nЩука & Эхо (1/2)…");
        QCOMPARE(RoundTrip(russian), russian);
    }

    // 65535 is the largest length that the decoder's 16-bit limit can express.
    void textsLongerThan65535AreCut() {
        const std::string text(70000, 'x');
        const auto coded = EncodeText(text);
        QCOMPARE(DecodeText(coded, 65535, "\r\n").size(), std::size_t(65535));
        QCOMPARE(StoredForm(text), std::string(65535, 'x'));
    }

    void theCodeTableKeepsItsRules() {
        const auto& table = CodeTable();
        const std::string upperLatin = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        const std::string lowerLatin = "abcdefghijklmnopqrstuvwxyz";
        std::set<char> cyrillicCapitals;
        for (const std::string& row : table) {
            // 27 places use up codes 0 to 26 and leave 27 to 31 for the line break, the space and
            // the switches. A repeated character within a row would waste a code.
            QCOMPARE(row.size(), std::size_t(27));
            QCOMPARE(std::set<char>(row.begin(), row.end()).size(), std::size_t(27));
            for (char c : {'\r', '\n', ' ', '\t'})
                QVERIFY(row.find(c) == std::string::npos);
        }
        QCOMPARE(table[0].substr(0, 26), upperLatin);
        QCOMPARE(table[1].substr(0, 26), lowerLatin);
        QCOMPARE(LowerCaseText(table[2]), table[3]);
        QCOMPARE(table[4].substr(0, 10), std::string("0123456789"));
        // Every Cyrillic letter is somewhere, capitals in rows 2 and 4, small in 3 and 5.
        const std::string alphabet = Cp1251("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
        const std::string small = Cp1251("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
        // The alphabet has 33 letters and a row 27 places, so some letters must stand in rows 4
        // and 5.
        for (char c : alphabet)
            QVERIFY((table[2] + table[4]).find(c) != std::string::npos);
        for (char c : small)
            QVERIFY((table[3] + table[5]).find(c) != std::string::npos);
        // One punctuation sign stands in both rows 4 and 5.
        int shared = 0;
        for (char c : table[4])
            shared += table[5].find(c) != std::string::npos;
        QCOMPARE(shared, 1);
        // What a grading formula is written with can be stored.
        for (char c : std::string("!\"$%&-:<=>?@^|\\0123456789"))
            QVERIFY2(RoundTrip(std::string(1, c)) == std::string(1, c), std::string(1, c).c_str());
    }

    // Ё keeps its case, because in code page 1251 it lies outside the run from А to Я.
    void lowerCaseText() {
        QCOMPARE(LowerCaseText(Cp1251("AZ az АЯ ая Ёё 09 ,.")), Cp1251("az az ая ая Ёё 09 ,."));
    }
};

QTEST_GUILESS_MAIN(TextCodecTest)
#include "tst_textcodec.moc"
