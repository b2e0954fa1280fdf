// Bank files made to break the reader: elements nested past any stack, text
// from outside the file, texts that take long to read, pictures of more
// pixels than a test keeps, more questions than a test holds, weights that
// are not numbers. Each comes in as far as it can and says where and why it
// stops.

#include "banks/BankExport.h"
#include "banks/BankImport.h"
#include "banks/HtmlText.h"
#include "common/TestFile.h"
#include "platform/ImageConvert.h"
#include "platform/Win1251.h"
#include "tests/banks/BankSummary.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

Q_DECLARE_METATYPE(BankFormat)

namespace {

QStringList Texts(const ImportResult& result) {
    QStringList texts;
    for (const TestRec& question : result.Questions)
        texts << toUi(question.Text);
    return texts;
}

// A Moodle XML file of short-answer questions with these texts, one a line
// from line 4 on; `doctype` goes on line 2.
QByteArray MoodleXml(const QByteArray& doctype, const QList<QByteArray>& texts) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype + "\n<quiz>\n";
    for (const QByteArray& text : texts)
        xml +=
            "<question type=\"shortanswer\"><questiontext format=\"html\"><text>" + text +
            "</text></questiontext><answer fraction=\"100\"><text>x</text></answer></question>\n";
    return xml + "</quiz>\n";
}

// A Moodle XML question of choice between "a" and "b" of these fractions and mark.
QByteArray MoodleXmlChoice(const QByteArray& a, const QByteArray& b, const QByteArray& mark) {
    return "<quiz><question type=\"multichoice\"><questiontext><text>Q</text></questiontext>"
           "<defaultgrade>" +
           mark + "</defaultgrade><answer fraction=\"" + a +
           "\"><text>a</text></answer><answer fraction=\"" + b +
           "\"><text>b</text></answer></question></quiz>";
}

// A Moodle XML question at line 2 showing these picture files in turn.
QByteArray MoodleXmlPictures(const QList<QByteArray>& files) {
    QByteArray text = "Q";
    QByteArray embedded;
    for (int i = 0; i < files.size(); ++i) {
        const QByteArray name = "p" + QByteArray::number(i) + ".png";
        text += "&lt;img src=\"@@PLUGINFILE@@/" + name + "\"&gt;";
        embedded +=
            "<file name=\"" + name + "\" encoding=\"base64\">" + files[i].toBase64() + "</file>";
    }
    return "<quiz>\n<question type=\"multichoice\"><questiontext format=\"html\"><text>" + text +
           "</text>" + embedded +
           "</questiontext><answer fraction=\"100\"><text>a</text></answer>"
           "<answer fraction=\"0\"><text>b</text></answer></question>\n</quiz>\n";
}

QByteArray PngFile(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Of every colour, so that it packs to no less than a byte for every few pixels.
QImage Gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
    return image;
}

// One colour of one bit a pixel: a few kilobytes for millions of pixels.
QByteArray Blank(int width, int height) {
    QImage image(width, height, QImage::Format_Mono);
    image.fill(0);
    return PngFile(image);
}

// `inner` inside that many <b> elements, closed or left open.
QByteArray Nested(int levels, const QByteArray& inner, bool closed) {
    return QByteArray("<b>").repeated(levels) + inner +
           (closed ? QByteArray("</b>").repeated(levels) : QByteArray());
}

} // namespace

class HostileBankTest : public QObject {
    Q_OBJECT

private slots:
    void moodleXml_data() {
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("leftOut");

        // <quiz>, <question>, <questiontext> and <text> are four levels.
        QTest::newRow("nested 1000 deep") << MoodleXml({}, {"a", Nested(996, "b", true)})
                                          << QStringList{"a", "b"} << QStringList{};
        // Qt's own reading of element text recurses once a level: these
        // overflow the stack.
        QTest::newRow("nested 100000 deep")
            << MoodleXml({}, {"a", Nested(100000, "b", true)}) << QStringList{"a"}
            << QStringList{
                   "5: the file is not read from here on: elements nested more than 1000 deep"};
        QTest::newRow("nested 100000 deep outside the questions")
            << "<quiz>" + Nested(100000, "b", false) << QStringList{}
            << QStringList{
                   "1: the file is not read from here on: elements nested more than 1000 deep"};

        // Qt leaves out the text of an entity from outside the file without a
        // word; so the file is not read.
        QTest::newRow("an entity from outside the file")
            << MoodleXml("<!DOCTYPE quiz [<!ENTITY ext SYSTEM \"file:///etc/hostname\">]>",
                         {"a &ext; b"})
            << QStringList{}
            << QStringList{"2: the file is not read from here on: it declares text from outside it "
                           "\"ext\""};
        // A DTD outside the file may declare any entity: one not in the file
        // cannot be read, and leaves its question out.
        QTest::newRow("an entity the file does not declare")
            << MoodleXml("<!DOCTYPE quiz SYSTEM \"quiz.dtd\">",
                         {"a", "b &nbsp; c", "<![CDATA[d&nbsp;e]]>"})
            << QStringList{"a", "d e"}
            << QStringList{"5: text from outside the file, which is not read \"&nbsp;\""};
        QTest::newRow("an entity of the file")
            << MoodleXml("<!DOCTYPE quiz [<!ENTITY in \"inner\">]>", {"a &in; b"})
            << QStringList{"a inner b"} << QStringList{};
    }

    void moodleXml() {
        QFETCH(QByteArray, bank);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, leftOut);
        const ImportResult result = ImportBank(bank, BankFormat::MoodleXml);
        QCOMPARE(Texts(result), texts);
        QCOMPARE(LeftOut(result), leftOut);
    }

    // Each of these takes minutes when a text is read on to its end once for
    // each tag, entity or option in it.
    void htmlReadInOnePass_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        const QString tags = QStringLiteral("<a").repeated(500000);
        QTest::newRow("tags never closed") << tags << tags;
        const QString quoted = QStringLiteral("<a \"").repeated(200000);
        QTest::newRow("tags never closed, with quotes") << quoted << quoted;
        const QString ampersands = QStringLiteral("&").repeated(2000000);
        QTest::newRow("entities never ended") << ampersands << ampersands;
    }

    void htmlReadInOnePass() {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(HtmlToText(html), text);
    }

    void giftOptionsPastTheMost() {
        const QByteArray gift = "Q {" + QByteArray("=a ").repeated(200000) + "}";
        QCOMPARE(LeftOut(ImportBank(gift, BankFormat::Gift)),
                 QStringList{"1: more than 255 answer options"});
    }

    // Each picture the bank lacks is named once.
    void moodleXmlPicturesNotInTheFile() {
        QByteArray text = "Q";
        for (int i = 0; i < 100000; ++i)
            text += "&lt;img src=\"@@PLUGINFILE@@/" + QByteArray::number(i) + ".png\"&gt;";
        const ImportResult result = ImportBank(MoodleXml({}, {text}), BankFormat::MoodleXml);
        QCOMPARE(Texts(result), QStringList{"Q"});
        QCOMPARE(result.Notes.size(), 100000u);
    }

    // A picture comes in with no more pixels than a test keeps, read in time
    // and memory in proportion to its file, and only once the question is
    // known to come in.
    void moodleXmlPictures_data() {
        QTest::addColumn<QList<QByteArray>>("files");
        QTest::addColumn<QList<QSize>>("pictures");
        QTest::addColumn<QStringList>("leftOut");
        QTest::addColumn<QStringList>("notes");
        QTest::newRow("past the pixels a test keeps")
            << QList<QByteArray>{PngFile(Gradient(2049, 1024))} << QList<QSize>{{2048, 1023}}
            << QStringList{}
            << QStringList{
                   "2: a picture larger than a test keeps is made smaller: 2049 × 1024 → 2048 × "
                   "1023"};
        QTest::newRow("millions of pixels in a small file")
            << QList<QByteArray>{Blank(5700, 5700)} << QList<QSize>{}
            << QStringList{"2: a picture too large to read \"5700 × 5700\""} << QStringList{};
        QList<QByteArray> twelve{"not a picture"};
        for (int i = 1; i < 12; ++i)
            twelve << Blank(5700, 5700 + i);
        QTest::newRow("more than two pictures, none read")
            << twelve << QList<QSize>{} << QStringList{"2: more than two pictures"}
            << QStringList{};
    }

    void moodleXmlPictures() {
        QFETCH(QList<QByteArray>, files);
        QFETCH(QList<QSize>, pictures);
        QFETCH(QStringList, leftOut);
        QFETCH(QStringList, notes);
        const ImportResult result = ImportBank(MoodleXmlPictures(files), BankFormat::MoodleXml);
        QList<QSize> sizes;
        for (const TestRec& question : result.Questions)
            for (const PictureRef& picture : {question.Picture1, question.Picture2})
                if (picture)
                    sizes << QSize(int(picture->Width()), int(picture->Height()));
        QCOMPARE(sizes, pictures);
        QCOMPARE(LeftOut(result), leftOut);
        QCOMPARE(Notes(result), notes);
    }

    // Moodle reads the picture whole: exporting it names no loss.
    void exportedPictureReadBackSmaller() {
        CTest test;
        test.Options.ScoringMode = 1; // as both formats score
        TestRec question;
        question.Text = "Q";
        question.PictureCount = 1;
        question.Picture1 = std::make_shared<Bitmap>(FromQImage(Gradient(2049, 1024)));
        question.Answers = {{"a", 1, true}, {"b", 0, false}};
        test.AddQuestion(question);
        QCOMPARE(ExportBank(test, ExportFormat::MoodleXml).NotKept, std::vector<std::string>{});
    }

    // Past the questions a test holds, nothing more is read or built.
    void questionsPastTheMost_data() {
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<BankFormat>("format");
        QTest::addColumn<QString>("leftOut");
        constexpr int questions = 65536;
        QTest::newRow("GIFT") << QByteArray("Q {T}\n\n").repeated(questions) << BankFormat::Gift
                              << "131071: a test holds 65535 questions: this one and those after "
                                 "it are not read";
        QTest::newRow("Aiken") << QByteArray("Q\nA. a\nB. b\nANSWER: A\n").repeated(questions)
                               << BankFormat::Aiken
                               << "262141: a test holds 65535 questions: this one and those after "
                                  "it are not read";
        QTest::newRow("Moodle XML")
            << "<quiz>\n" +
                   QByteArray("<question type=\"truefalse\"><questiontext><text>Q</text>"
                              "</questiontext><answer fraction=\"100\"><text>true</text></answer>"
                              "<answer fraction=\"0\"><text>false</text></answer></question>\n")
                       .repeated(questions) +
                   "</quiz>\n"
            << BankFormat::MoodleXml
            << "65537: a test holds 65535 questions: this one and those after it are not read";
    }

    void questionsPastTheMost() {
        QFETCH(QByteArray, bank);
        QFETCH(BankFormat, format);
        QFETCH(QString, leftOut);
        const ImportResult result = ImportBank(bank, format);
        QCOMPARE(result.Questions.size(), MaxQuestions);
        QCOMPARE(LeftOut(result), QStringList{leftOut});
    }

    // The largest question a test holds comes in and keeps through the test file, as the fuzz
    // targets check of small banks.
    void largestQuestionsKeep_data() {
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<BankFormat>("format");
        // Each GIFT escape "ab\n" is "ab" CR LF in the test: 65535 characters in all.
        QByteArray gift =
            QByteArray("ab\\n").repeated(16383) + "abc {=" + QByteArray(int(MaxTextLength), 'a');
        for (std::size_t i = 1; i < MaxAnswerOptions; ++i)
            gift += " ~" + QByteArray::number(i);
        QTest::newRow("GIFT: the longest texts, the most options")
            << gift + "}" << BankFormat::Gift;
        QTest::newRow("Moodle XML: two pictures of the most pixels")
            << MoodleXmlPictures({PngFile(Gradient(2048, 1024)), PngFile(Gradient(1024, 2048))})
            << BankFormat::MoodleXml;
    }

    void largestQuestionsKeep() {
        QFETCH(QByteArray, bank);
        QFETCH(BankFormat, format);
        const ImportResult result = ImportBank(bank, format);
        QCOMPARE(LeftOut(result), QStringList{});
        QCOMPARE(result.Questions.size(), 1u);
        const TestRec& question = result.Questions.front();
        QVERIFY(question.Text.size() == MaxTextLength || question.PictureCount == 2);
        CTest test;
        test.AddQuestion(question);
        Random random(1);
        CTest loaded;
        QCOMPARE(ParseTest(SerializeTest(test, random), loaded), ParseResult::Loaded);
        QVERIFY(loaded == test);
    }

    // A weight of nan passes any test of its range that asks what it is not.
    void weightsThatAreNoNumbers_data() {
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<BankFormat>("format");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("leftOut");
        QTest::newRow("GIFT nan") << QByteArray("Q {=a ~%nan%b}") << BankFormat::Gift
                                  << QStringList{} << QStringList{"1: a bad weight \"%nan%\""};
        QTest::newRow("Moodle XML nan")
            << MoodleXmlChoice("nan", "100", "1") << BankFormat::MoodleXml << QStringList{}
            << QStringList{"1: a bad weight \"nan\""};
        // Such a mark is not used: the weights alone give the points.
        QTest::newRow("a mark of inf")
            << MoodleXmlChoice("0", "100", "inf") << BankFormat::MoodleXml
            << QStringList{"1/5 Q | a~0 | b=1"} << QStringList{};
    }

    void weightsThatAreNoNumbers() {
        QFETCH(QByteArray, bank);
        QFETCH(BankFormat, format);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, leftOut);
        const ImportResult result = ImportBank(bank, format);
        QCOMPARE(Summaries(result), questions);
        QCOMPARE(LeftOut(result), leftOut);
    }
};

QTEST_GUILESS_MAIN(HostileBankTest)
#include "tst_hostilebanks.moc"
