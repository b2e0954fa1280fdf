// Reading question banks: every construct of GIFT, Aiken and Moodle XML in
// fixtures of our own, what is left out and why, weights as points, HTML as
// text, encodings and the limits of a test.

#include "banks/BankImport.h"
#include "banks/HtmlText.h"
#include "banks/Weights.h"
#include "tests/banks/BankSummary.h"

#include <QFile>
#include <QStringEncoder>
#include <QTest>

Q_DECLARE_METATYPE(BankFormat)

namespace {

QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(FIXTURE_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s is missing", name);
    return file.readAll();
}

// A GIFT question with `options` options and a text of `length` characters.
QByteArray GiftQuestion(int options, int length) {
    QByteArray gift = QByteArray(length, 'x') + " {=a";
    for (int i = 1; i < options; ++i)
        gift += " ~b" + QByteArray::number(i);
    return gift + "}\n";
}

} // namespace

class BankImportTest : public QObject {
    Q_OBJECT

private slots:
    void importsEveryConstruct_data() {
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<BankFormat>("format");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("leftOut");
        QTest::addColumn<QStringList>("notes");

        QTest::newRow("gift") << Fixture("every-construct.gift") << BankFormat::Gift
                              << QStringList{
                                     "1/5 Какой город является столицей России? | Москва=1 | "
                                     "Казань~0 | Самара~0",
                                     "*/5 Какие числа чётные? | 2=1 | 4=1 | 3~0",
                                     "1/5 Верный ответ и частичный: | полный=2 | половина=1 | "
                                     "ничего~0",
                                     "1/0 Земля круглая. | Верно=1 | Неверно~0",
                                     "1/0 Солнце вращается вокруг Земли. | Верно~0 | Неверно=1",
                                     "?/0 Назовите самое глубокое озеро. | Байкал=2 | озеро "
                                     "Байкал=1",
                                     "1/5 Знаки  = #   : и \\ в тексте\nна двух строках. | "
                                     "ответ = 1 # да=1 | ответ  2~0",
                                     "1/5 Что значит «HTML»?\nВторая  строка | язык разметки=1 | "
                                     "язык программирования~0",
                                     "1/5 Вопрос\nна двух строках | да=1 | нет~0",
                                     "1/5 Знаки  и  не входят в Windows-1251. | верно=1 | неверно~0",
                                 }
                              << QStringList{
                                     "40: a matching question",
                                     "42: a numeric question",
                                     "44: an essay question",
                                     "46: a missing word in the middle of the text",
                                     "48: no answers (a description)",
                                     "50: the title lacks its closing ::",
                                     "52: the answers lack their closing }",
                                     "54: more than one block of answers",
                                     "56: an answer that begins with neither = nor ~",
                                     "58: a bad weight \"%abc%\"",
                                     "60: a bad weight \"%150%\"",
                                     "62: an empty answer",
                                     "64: no question text",
                                     "66: no answer earns credit",
                                 }
                              << QStringList{
                                     "11: options of negative weight are worth 0 points, so "
                                     "choosing them costs nothing",
                                     "23: several accepted answers, each worth its full points: a "
                                     "right answer earns 2 of the question's 3 points",
                                     "25: characters the test file does not keep are left out: ~{}",
                                     "38: characters the test file does not keep are left out: ✓😀",
                                 };

        QTest::newRow("aiken") << Fixture("every-construct.txt") << BankFormat::Aiken
                               << QStringList{
                                      "1/4 Какой город является столицей России? | Москва=1 | "
                                      "Казань~0 | Самара~0",
                                      "1/4 Вопрос на двух\nстроках без пустой строки перед "
                                      "следующим? | да~0 | нет=1",
                                      "1/4 Этот вопрос начат без ответа у предыдущего. | да=1 | "
                                      "нет~0",
                                      "1/4 Знак  теряется? | да =1 | нет~0",
                                  }
                               << QStringList{
                                      "12: ANSWER: names no option \"C\"",
                                      "17: fewer than two options",
                                      "21: two options have the same letter",
                                      "26: no ANSWER: line",
                                      "34: an ANSWER: line outside a question",
                                      "41: no ANSWER: line",
                                  }
                               << QStringList{"36: characters the test file does not keep are "
                                              "left out: ✓"};

        QTest::newRow("moodle-xml")
            << Fixture("every-construct.xml") << BankFormat::MoodleXml
            << QStringList{
                   "1/4 Флаг «какой» страны\nна рисунках? | Россия=2 | Франция~0",
                   "*/7 Какие числа чётные? | 2=1 | 4=1 | 6=1 | 3~0",
                   "1/0 Солнце вращается вокруг Земли. | Верно~0 | Неверно=1",
                   "?/0 Назовите самое глубокое озеро. | Байкал=2 | озеро Байкал=1",
                   "1/5 Знак  не входит в Windows-1251. | да=1 | нет~0",
               }
            << QStringList{
                   "61: a matching question",
                   "64: a numeric question",
                   "67: an essay question",
                   "70: no answers (a description)",
                   "73: a question of the type \"multianswer\"",
                   "76: more than two pictures",
                   "85: a picture that cannot be read",
                   "92: a bad weight \"много\"",
                   "96: no answer earns credit",
                   "101: a true/false question without its answers true and false",
                   "106: no question text",
                   "110: an empty answer",
               }
            << QStringList{
                   "30: options of negative weight are worth 0 points, so choosing them costs "
                   "nothing",
                   "48: several accepted answers, each worth its full points: a right answer "
                   "earns 2 of the question's 3 points",
                   "56: characters the test file does not keep are left out: ✓",
               };

        // What was read whole before the damage comes in; the question it cuts does not.
        QTest::newRow("damaged moodle-xml")
            << Fixture("damaged.xml") << BankFormat::MoodleXml
            << QStringList{"?/0 Целый вопрос. | да=1"}
            << QStringList{"9: the file is damaged from here on \"Opening and ending tag "
                           "mismatch.\""}
            << QStringList{};
        QTest::newRow("not moodle-xml")
            << QByteArray("<?xml version=\"1.0\"?>\n<html><body>quiz</body></html>\n")
            << BankFormat::MoodleXml << QStringList{}
            << QStringList{"2: not a Moodle XML question file"} << QStringList{};
    }

    void importsEveryConstruct() {
        QFETCH(QByteArray, bank);
        QFETCH(BankFormat, format);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, leftOut);
        QFETCH(QStringList, notes);
        const ImportResult result = ImportBank(bank, format);
        QCOMPARE(Summaries(result), questions);
        QCOMPARE(LeftOut(result), leftOut);
        QCOMPARE(Notes(result), notes);
    }

    // Pictures come in the order the text shows them, as 24-bit pictures.
    void moodleXmlPicturesBecomeTheQuestionsPictures() {
        const ImportResult result =
            ImportBank(Fixture("every-construct.xml"), BankFormat::MoodleXml);
        const TestRec& question = result.Questions.front();
        QCOMPARE(question.PictureCount, 2);
        QVERIFY(question.Picture1 && question.Picture2);
        const Bitmap& first = *question.Picture1;
        const Bitmap& second = *question.Picture2;
        QCOMPARE(first.PixelFormat(), Pixel24Bit);
        QCOMPARE(QSize(int(first.Width()), int(first.Height())), QSize(1, 2));
        QCOMPARE(first.Pixel(0, 0), 0x00FF00u);
        QCOMPARE(first.Pixel(0, 1), 0xFFFFFFu);
        QCOMPARE(QSize(int(second.Width()), int(second.Height())), QSize(2, 1));
        QCOMPARE(second.Pixel(0, 0), 0x0000FFu); // red in the low byte
        QCOMPARE(second.Pixel(1, 0), 0xFF0000u);
    }

    void weightsBecomePoints_data() {
        QTest::addColumn<std::vector<double>>("weights");
        QTest::addColumn<double>("mark"); // negative: none given
        QTest::addColumn<std::vector<std::uint8_t>>("points");
        using W = std::vector<double>;
        using P = std::vector<std::uint8_t>;
        QTest::newRow("one right answer") << W{100, 0, 0} << -1.0 << P{1, 0, 0};
        QTest::newRow("partial credit") << W{100, 50, 0} << -1.0 << P{2, 1, 0};
        QTest::newRow("thirds") << W{33.33333, 33.33333, 33.33334} << -1.0 << P{1, 1, 1};
        QTest::newRow("quarters") << W{25, 75} << -1.0 << P{1, 3};
        QTest::newRow("penalties are no points") << W{50, 50, -100} << -1.0 << P{1, 1, 0};
        QTest::newRow("the mark") << W{100, 0} << 5.0 << P{5, 0};
        QTest::newRow("the mark in thirds") << W{33.33333, 66.66667} << 6.0 << P{2, 4};
        QTest::newRow("a mark of nothing") << W{100, 0} << 0.0 << P{0, 0};
        QTest::newRow("a mark giving halves") << W{50, 50} << 1.0 << P{1, 1};
        QTest::newRow("a mark past 127") << W{100} << 200.0 << P{1};
        QTest::newRow("whole percents") << W{33, 67} << -1.0 << P{33, 67};
        QTest::newRow("no scale fits") << W{0.7, 99.3} << -1.0 << P{1, 99};
    }

    void weightsBecomePoints() {
        QFETCH(std::vector<double>, weights);
        QFETCH(double, mark);
        QFETCH(std::vector<std::uint8_t>, points);
        const auto given = mark < 0 ? std::nullopt : std::optional<double>(mark);
        QCOMPARE(PointsForWeights(weights, given), points);
    }

    void htmlBecomesText_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("paragraphs and breaks") << "<p>one</p>\n<p>two<br/>three</p><div>four</div>"
                                               << "one\ntwo\nthree\nfour";
        QTest::newRow("white space folds") << "  a \n\t b  "
                                           << "a b";
        QTest::newRow("no-break spaces stay") << "a&nbsp;&nbsp;b&#160;"
                                              << "a  b ";
        QTest::newRow("entities") << "&lt;&amp;&gt; &quot;&#1046;&#x416; &laquo;&raquo; &unknown;"
                                  << "<&> \"ЖЖ «» &unknown;";
        QTest::newRow("tags and comments") << "<b>bold</b> <span class=\"x>y\">in</span><!-- no -->"
                                           << "bold in";
        QTest::newRow("scripts and styles")
            << "a<script>var x = '<p>';</script><style>p {}</style>b"
            << "ab";
        QTest::newRow("list items") << "<ul><li>x</li><li>y</li></ul>"
                                    << "x\ny";
        QTest::newRow("a lone < is text") << "1 < 2 & 3 > 2"
                                          << "1 < 2 & 3 > 2";
    }

    void htmlBecomesText() {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(HtmlToText(html), text);
    }

    // Whatever the encoding, the same question comes in.
    void textEncodings_data() {
        QTest::addColumn<QByteArray>("bank");
        const QString text = QStringLiteral("Ёлка? {=да ~нет}\n");
        QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        QStringEncoder cp1251("windows-1251");
        QTest::newRow("UTF-8") << text.toUtf8();
        QTest::newRow("UTF-8 with a byte-order mark") << "\xEF\xBB\xBF" + text.toUtf8();
        QTest::newRow("UTF-16 with a byte-order mark") << QByteArray(utf16.encode(text));
        QTest::newRow("Windows-1251") << QByteArray(cp1251.encode(text));
    }

    void textEncodings() {
        QFETCH(QByteArray, bank);
        const ImportResult result = ImportBank(bank, BankFormat::Gift);
        QCOMPARE(Summaries(result), QStringList{"1/5 Ёлка? | да=1 | нет~0"});
    }

    // Mostly UTF-8: bytes that are not are left out, each line's named once.
    void strayBytesInUtf8() {
        const QByteArray bank = "// \xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0\n"
                                "\xD0\x81\xFF\xD0\xBB\xD0\xBA\xD0\xB0? {=\xFE\xD0\xB4\xD0\xB0\xFD "
                                "~\xD0\xBD\xD0\xB5\xD1\x82}\n"
                                "\xC0";
        const ImportResult result = ImportBank(bank, BankFormat::Gift);
        QCOMPARE(Summaries(result), QStringList{"1/5 Ёлка? | да=1 | нет~0"});
        QStringList notes;
        for (const ImportNote& note : result.Notes)
            if (note.Kind == NoteKind::StrayBytes)
                notes << QStringLiteral("%1: %2").arg(note.Line).arg(
                    QString::fromStdString(note.Detail));
        QCOMPARE(notes, (QStringList{"2: FF FE FD", "3: C0"}));
    }

    void limitsOfATest_data() {
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<QStringList>("leftOut");
        QTest::newRow("255 options") << GiftQuestion(255, 1) << QStringList{};
        QTest::newRow("256 options")
            << GiftQuestion(256, 1) << QStringList{"1: more than 255 answer options"};
        QTest::newRow("a text of 65535") << GiftQuestion(2, 65535) << QStringList{};
        QTest::newRow("a text of 65536")
            << GiftQuestion(2, 65536) << QStringList{"1: a text longer than 65535 characters"};
    }

    void limitsOfATest() {
        QFETCH(QByteArray, bank);
        QFETCH(QStringList, leftOut);
        const ImportResult result = ImportBank(bank, BankFormat::Gift);
        QCOMPARE(LeftOut(result), leftOut);
        QCOMPARE(result.Questions.size(), leftOut.isEmpty() ? 1u : 0u);
    }

    void formatOfAFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("format"); // empty: not told
        QTest::newRow(".gift") << "bank.GIFT" << QByteArray("ANSWER: A") << "gift";
        QTest::newRow(".aiken") << "bank.aiken" << QByteArray() << "aiken";
        QTest::newRow(".xml") << "bank.xml" << QByteArray() << "moodle-xml";
        QTest::newRow(".txt with an answer line")
            << "bank.txt" << QByteArray("Q?\nA. a\nB. b\n  ANSWER: A\n") << "aiken";
        QTest::newRow(".txt without") << "bank.txt" << QByteArray("Q? {=a ~b}\n") << "gift";
        QTest::newRow("answer inside a line")
            << "bank.txt" << QByteArray("Q? {=ANSWER: a ~b}\n") << "gift";
        QTest::newRow("another name") << "bank.doc" << QByteArray("ANSWER: A") << "";
    }

    void formatOfAFile() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, format);
        const auto told = BankFormatOfFile(name.toStdString(), bytes);
        QCOMPARE(told.has_value(), !format.isEmpty());
        if (told)
            QCOMPARE(told, BankFormatNamed(format.toStdString()));
    }
};

QTEST_GUILESS_MAIN(BankImportTest)
#include "tst_bankimport.moc"
