// Banks read as Moodle reads them: the constructs Moodle's own files and
// other authors' banks use, each in a small bank of our own.

#include "banks/BankImport.h"
#include "banks/BankPictures.h"
#include "platform/Win1251.h"
#include "tests/banks/BankSummary.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QStringEncoder>
#include <QTest>

namespace {

// A Moodle XML file of these questions, the first on line 3.
QByteArray Xml(const char* questions) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n") + questions +
           "</quiz>\n";
}

// A one-pixel PNG file of the colour, in base64.
QByteArray PngBase64(Qt::GlobalColor colour) {
    // A picture of one pixel is enough, as the tests tell pictures apart by the colour of that
    // pixel alone. PNG loses nothing, so pure red comes back as #ff0000 exactly.
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    // QImage::save writes to the device it is given, so the buffer has to be open for writing
    // first. QBuffer writes straight into `png`, which is why the bytes can be used below without
    // closing it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toBase64();
}

// The columns that CompareImport fetches. Each row must stream its values in this order and with
// these exact types, an empty QStringList included, since QTest matches them by position and stops
// on a wrong type.
void AddColumns() {
    QTest::addColumn<QByteArray>("bank");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("leftOut");
    QTest::addColumn<QStringList>("notes");
}

} // namespace

// Each test is a pair: the `_data` slot lists small banks with what should come of them, and the
// slot of the same name runs once for each row. Most of them only call CompareImport, which is no
// slot, so QTest does not run it as a test by itself. Pictures and encodings have columns and
// checks of their own.
class MoodleReadingTest : public QObject {
    Q_OBJECT

    // The bank is Moodle XML when it begins as XML does, else GIFT or Aiken as
    // a .txt file is told apart.
    static void CompareImport() {
        // QFETCH reads the current row by the variable's name, so these four names must stay those
        // of AddColumns, and this function can be called only from a test whose data slot used it.
        QFETCH(QByteArray, bank);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, leftOut);
        QFETCH(QStringList, notes);
        // The format found for a .txt bank is dereferenced without a check, so a row's bank must
        // be one that BankFormatOfFile can place. GIFT and Aiken rows take the same path and
        // differ only in their content.
        const BankFormat format =
            bank.startsWith("<?xml") ? BankFormat::MoodleXml : *BankFormatOfFile("bank.txt", bank);
        const ImportResult result = ImportBank(bank, format);
        // In the expected summaries the sign before the slash is 1 for one choice, * for several
        // and ? for a typed answer. The text follows, then each answer with its points, after =
        // when it earns something and after ~ when it earns nothing.
        QCOMPARE(Summaries(result), questions);
        // A question that cannot be taken is expected here with its line and reason, while the
        // notes below tell of questions that came in changed. A failed QCOMPARE leaves this
        // function at once, so only the first difference of a row is reported.
        QCOMPARE(LeftOut(result), leftOut);
        QCOMPARE(Notes(result), notes);
    }

private slots:
    // A format marker may lead each answer, after its weight; an answer
    // without one is in the question text's format.
    void giftAnswerFormats_data() {
        AddColumns();
        // An unmarked answer and one marked [plain] read alike when the question itself has no
        // marker.
        QTest::newRow("plain") << QByteArray("Q? {=yellow ~red ~[plain]blue}")
                               << QStringList{"1/5 Q? | yellow=1 | red~0 | blue~0"} << QStringList{}
                               << QStringList{};
        // The tags go, &amp; becomes &, and the line break and space before the next ~ are
        // trimmed, which leaves "red&". The [moodle] marker is dropped as well.
        QTest::newRow("html") << QByteArray("Q? {=[html]<b>red</b>&amp;\n ~[moodle]blue}")
                              << QStringList{"1/5 Q? | red&=1 | blue~0"} << QStringList{}
                              << QStringList{};
        // The marker is found right after the weight or after a space. Markdown is not rendered,
        // so the stars of **b** stay. Two weights of 50 come out as 1 point each, because points
        // keep only the proportion between the weights.
        QTest::newRow("after a weight")
            << QByteArray("Q? {~%50%[html]<i>a</i> ~%50% [markdown]**b** ~c}")
            << QStringList{"*/5 Q? | a=1 | **b**=1 | c~0"} << QStringList{} << QStringList{};
        // The unmarked answer takes over the question's html, so <i>x</i> becomes x. The [plain]
        // one overrides it, and its <b> stays as text.
        QTest::newRow("plain in an html question")
            << QByteArray("[html]<p>Q?</p> {=[plain]<b> ~<i>x</i>}")
            << QStringList{"1/5 Q? | <b>=1 | x~0"} << QStringList{} << QStringList{};
        QTest::newRow("in a typed answer")
            << QByteArray("Q? {=[html]<p>Baikal</p>}") << QStringList{"?/0 Q? | Baikal=1"}
            << QStringList{} << QStringList{};
    }

    void giftAnswerFormats() { CompareImport(); }

    // An unescaped "~" makes a question of choice, whatever its answers hold;
    // only "=" answers with "->" make a matching question.
    void giftTildeBeforeArrow_data() {
        AddColumns();
        // The first answer holds an arrow and the last a double colon. Neither may be taken for a
        // matching pair or a title, as the tildes settle the kind first.
        QTest::newRow("one choice")
            << QByteArray("Q? {=p->x ~p.x ~p::x}")
            << QStringList{"1/5 Q? | p->x=1 | p.x~0 | p::x~0"} << QStringList{} << QStringList{};
        // With no = answer at all the question is one of several choices, even though a single
        // option carries the whole 100%.
        QTest::newRow("several choices")
            << QByteArray("Q? {~%100%a->b ~c}") << QStringList{"*/5 Q? | a->b=1 | c~0"}
            << QStringList{} << QStringList{};
        QTest::newRow("matching") << QByteArray("Q. {=a -> 1 =b -> 2}") << QStringList{}
                                  << QStringList{"1: a matching question"} << QStringList{};
        // The doubled backslash is C++ spelling, and the bank itself holds \~. That tilde is text,
        // so the question still counts as matching and is left out like the one above.
        QTest::newRow("an escaped tilde") << QByteArray("Q. {=a\\~ -> 1 =b -> 2}") << QStringList{}
                                          << QStringList{"1: a matching question"} << QStringList{};
    }

    void giftTildeBeforeArrow() { CompareImport(); }

    // Answers without "=" or "~" are a typed answer worth full marks; only
    // T, TRUE, F and FALSE, as written, are true/false.
    void giftShortAnswersAndTrueFalse_data() {
        AddColumns();
        QTest::newRow("no mark") << QByteArray("Q? {One}") << QStringList{"?/0 Q? | One=1"}
                                 << QStringList{} << QStringList{};
        // The unmarked start counts as an accepted answer beside the marked one, and the feedback
        // after # is dropped. Both are worth 1 point, so the maximum is 2 while a pupil can type
        // only one of them, which the note tells.
        QTest::newRow("no mark, then one")
            << QByteArray("Q? {One =Two#good}") << QStringList{"?/0 Q? | One=1 | Two=1"}
            << QStringList{}
            << QStringList{"1: several accepted answers, each worth its full points: a right "
                           "answer earns 1 of the question's 2 points"};
        QTest::newRow("t") << QByteArray("Q? {t}") << QStringList{"?/0 Q? | t=1"} << QStringList{}
                           << QStringList{};
        QTest::newRow("true") << QByteArray("Q? {true}") << QStringList{"?/0 Q? | true=1"}
                              << QStringList{} << QStringList{};
        QTest::newRow("false") << QByteArray("Q? { false }") << QStringList{"?/0 Q? | false=1"}
                               << QStringList{} << QStringList{};
        // A true/false question becomes one choice between two fixed options, Верно for true and
        // Неверно for false, in that order whichever is right.
        QTest::newRow("T") << QByteArray("Q? {T}") << QStringList{"1/0 Q? | Верно=1 | Неверно~0"}
                           << QStringList{} << QStringList{};
        // Spaces around the word do not matter. Both feedback texts are dropped, and the point
        // moves to the second option while the order stays.
        QTest::newRow("FALSE with feedback")
            << QByteArray("Q? { FALSE #no#yes}") << QStringList{"1/0 Q? | Верно~0 | Неверно=1"}
            << QStringList{} << QStringList{};
    }

    void giftShortAnswersAndTrueFalse() { CompareImport(); }

    // A question written wrongly is named by the line of its fault; comment
    // lines inside it count.
    void giftFaultLines_data() {
        AddColumns();
        QTest::newRow("a bad weight") << QByteArray("Q\ntext {\n=a\n~%abc%b\n}") << QStringList{}
                                      << QStringList{"4: a bad weight \"%abc%\""} << QStringList{};
        QTest::newRow("after a comment line")
            << QByteArray("// bank\n\nQ {\n// why\n=a\n~%x%b\n}") << QStringList{}
            << QStringList{"6: a bad weight \"%x%\""} << QStringList{};
        QTest::newRow("an empty answer") << QByteArray("Q {\n=a\n=\n~b}") << QStringList{}
                                         << QStringList{"3: an empty answer"} << QStringList{};
        QTest::newRow("an answer without a mark")
            << QByteArray("Q {\n  x ~b}") << QStringList{}
            << QStringList{"2: an answer that begins with neither = nor ~"} << QStringList{};
        // The line named is that of the opening brace, 3, and not the end of the file where the
        // missing brace is noticed.
        QTest::newRow("a brace not closed")
            << QByteArray("Q\n\tmore\n{=a\n~b") << QStringList{}
            << QStringList{"3: the answers lack their closing }"} << QStringList{};
        // The second block is the fault, so its line is named even though the first block is well
        // formed.
        QTest::newRow("two blocks")
            << QByteArray("Q {=a ~b}\nand {=c ~d}") << QStringList{}
            << QStringList{"2: more than one block of answers"} << QStringList{};
        QTest::newRow("no text") << QByteArray("::T::\n{=a ~b}") << QStringList{}
                                 << QStringList{"2: no question text"} << QStringList{};
        // A kind of question a test cannot hold begins where the question does.
        QTest::newRow("a kind") << QByteArray("Q\n{#1:2}") << QStringList{}
                                << QStringList{"1: a numeric question"} << QStringList{};
    }

    void giftFaultLines() { CompareImport(); }

    // An option's letter may be followed by its text at once; the answer line
    // names the right option by its first letter.
    void aikenAsMoodleReadsIt_data() {
        AddColumns();
        // A bracket or a full stop may follow the letter, with or without a space, and one
        // question may mix them.
        QTest::newRow("no space after the letter")
            << QByteArray("Q?\nA)one\nB.two\nC) three\nANSWER: B\n")
            << QStringList{"1/4 Q? | one~0 | two=1 | three~0"} << QStringList{} << QStringList{};
        // Only the B is used to find the option, and the text repeated after it is ignored.
        QTest::newRow("the answer's text after its letter")
            << QByteArray("Q?\nA) one\nB) two\nANSWER: B) two\n")
            << QStringList{"1/4 Q? | one~0 | two=1"} << QStringList{} << QStringList{};
        QTest::newRow("a letter that names no option")
            << QByteArray("Q?\nA) one\nB) two\nANSWER: C) three\n") << QStringList{}
            << QStringList{"1: ANSWER: names no option \"C) three\""} << QStringList{};
    }

    void aikenAsMoodleReadsIt() { CompareImport(); }

    // Every accepted answer is worth the full points, so a right answer never
    // earns less; the maximum then counts each, and the report says so.
    void severalAcceptedAnswers_data() {
        AddColumns();
        // %1 stands for the points of the best answer and %2 for the sum over all answers. The
        // leading "1:" is the question's line, which fits the GIFT rows because each of those is a
        // single line.
        const QString several = QStringLiteral(
            "1: several accepted answers, each worth its full points: a right answer earns %1 "
            "of the question's %2 points");
        QTest::newRow("two") << QByteArray("Q? {=Байкал =Baikal}")
                             << QStringList{"?/0 Q? | Байкал=1 | Baikal=1"} << QStringList{}
                             << QStringList{several.arg(1).arg(2)};
        // The maximum grows with each accepted spelling: three answers of 1 point make 3, though a
        // right answer still earns 1.
        QTest::newRow("three") << QByteArray("Q? {=Канберра =Canberra =Kanberra}")
                               << QStringList{"?/0 Q? | Канберра=1 | Canberra=1 | Kanberra=1"}
                               << QStringList{} << QStringList{several.arg(1).arg(3)};
        // Weights of 100 and 50 become 2 and 1, the smallest whole points in that proportion. The
        // best answer then earns 2 of 2 + 1 = 3.
        QTest::newRow("partial credit")
            << QByteArray("Q? {=Байкал =%50%озеро}") << QStringList{"?/0 Q? | Байкал=2 | озеро=1"}
            << QStringList{} << QStringList{several.arg(2).arg(3)};
        // The second answer adds 0 to the maximum, so a right answer already earns all of it and
        // no note is due.
        QTest::newRow("one worth something")
            << QByteArray("Q? {=Байкал =%0%Онега}") << QStringList{"?/0 Q? | Байкал=1 | Онега~0"}
            << QStringList{} << QStringList{};
        QTest::newRow("moodle-xml")
            << Xml("<question type=\"shortanswer\"><questiontext><text>Q?</text></questiontext>"
                   "<defaultgrade>2</defaultgrade>\n"
                   "<answer fraction=\"100\"><text>Байкал</text></answer>\n"
                   "<answer fraction=\"100\"><text>Baikal</text></answer></question>\n")
            << QStringList{"?/0 Q? | Байкал=2 | Baikal=2"} << QStringList{}
            << QStringList{QString(several).replace("1: ", "3: ").arg(2).arg(4)};
    }

    void severalAcceptedAnswers() { CompareImport(); }

    // Points cannot go below 0, so a penalty becomes 0 and the loss is told in a note. The
    // question itself still comes in.
    void negativeWeights_data() {
        AddColumns();
        // %1 is the line of the question: 1 for the GIFT rows and 3 for the XML one, after its two
        // header lines.
        const QString penalties = QStringLiteral(
            "%1: options of negative weight are worth 0 points, so choosing them costs nothing");
        // The penalty has no part in the scale: the two weights of 50 become 1 each, and the -100
        // becomes 0.
        QTest::newRow("several choices")
            << QByteArray("Q? {~%50%a ~%50%b ~%-100%c}") << QStringList{"*/5 Q? | a=1 | b=1 | c~0"}
            << QStringList{} << QStringList{penalties.arg(1)};
        QTest::newRow("one choice")
            << QByteArray("Q? {=a ~%-50%b}") << QStringList{"1/5 Q? | a=1 | b~0"} << QStringList{}
            << QStringList{penalties.arg(1)};
        // A weight of exactly 0 takes nothing away from the pupil, so it gives the same summary as
        // a penalty but no note.
        QTest::newRow("no penalty")
            << QByteArray("Q? {=a ~%0%b}") << QStringList{"1/5 Q? | a=1 | b~0"} << QStringList{}
            << QStringList{};
        // The single element set to false makes this a question of several choices, although only
        // one option earns points. A fractional penalty is treated as the whole ones are.
        QTest::newRow("moodle-xml")
            << Xml("<question type=\"multichoice\"><questiontext><text>Q?</text></questiontext>"
                   "<single>false</single>\n"
                   "<answer fraction=\"100\"><text>a</text></answer>\n"
                   "<answer fraction=\"-33.33333\"><text>b</text></answer></question>\n")
            << QStringList{"*/5 Q? | a=1 | b~0"} << QStringList{} << QStringList{penalties.arg(3)};
    }

    void negativeWeights() { CompareImport(); }

    // Typographic quotes, dashes and accented letters become the nearest the
    // test file keeps; what has none is left out; a text left with nothing
    // leaves its question out.
    void charactersTheFileLacks_data() {
        AddColumns();
        // The note lists the characters in the order they first occur, across the question and its
        // answers. The guillemets, the long dash and Ё stay as they are, so only part of the
        // typographic signs is replaced.
        QTest::newRow("replaced")
            << QByteArray("Le sens d’un mot (1–5) ? {=élève ~«Ёлка» — “x”}")
            << QStringList{"1/5 Le sens d'un mot (1-5) ? | eleve=1 | «Ёлка» — \"x\"~0"}
            << QStringList{}
            << QStringList{"1: characters the test file does not keep are replaced: ’ → ', – → "
                           "-, é → e, è → e, “ → \", ” → \""};
        // The spaces around a dropped sign stay, hence the double space in the text and the one
        // after "да". The tick occurs twice and is listed once. The escaped braces are text to
        // GIFT, yet they are dropped too.
        QTest::newRow("left out") << QByteArray("Знак ✓ и \\{скобки\\}? {=да ✓ ~нет}")
                                  << QStringList{"1/5 Знак  и скобки? | да =1 | нет~0"}
                                  << QStringList{}
                                  << QStringList{"1: characters the test file does not keep are "
                                                 "left out: ✓{}"};
        // One option with nothing left is enough to leave the whole question out, and the first
        // such text is quoted. The question after it must still come in.
        QTest::newRow("an option of nothing kept")
            << QByteArray("Q?\n{=да ~✓ ~✗}\n\nНовый? {=да ~нет}")
            << QStringList{"1/5 Новый? | да=1 | нет~0"}
            << QStringList{"1: a text made only of characters the test file does not keep "
                           "\"✓\""}
            << QStringList{};
        // The space between the two ticks would survive, but a text of spaces alone counts as
        // nothing. The report quotes the text as it stood in the bank.
        QTest::newRow("a question text of nothing kept")
            << QByteArray("✓ ✓ {=да ~нет}") << QStringList{}
            << QStringList{"1: a text made only of characters the test file does not keep \"✓ "
                           "✓\""}
            << QStringList{};
    }

    void charactersTheFileLacks() { CompareImport(); }

    // The pictures a question shows with <img>, then a Moodle 1.9 question's
    // own; what the bank does not hold, and files the text only links to,
    // are told for the question, which comes in without them.
    void moodleXmlPictures_data() {
        // The second column holds colours in place of summaries, so these rows do not fit
        // CompareImport and have a test function of their own.
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<QStringList>("pictures"); // the colour of each
        QTest::addColumn<QStringList>("leftOut");
        QTest::addColumn<QStringList>("notes");
        // `files` go in the text, `after` after it.
        const auto question = [](const QByteArray& text, const QByteArray& files = {},
                                 const QByteArray& after = {}) {
            return Xml("<question type=\"shortanswer\"><questiontext format=\"html\"><text>"
                       "<![CDATA[" +
                       text + "]]></text>" + files + "</questiontext>" + after +
                       "\n<answer fraction=\"100\"><text>x</text></answer></question>\n");
        };
        const QByteArray red = PngBase64(Qt::red);
        const QByteArray blue = PngBase64(Qt::blue);
        const QByteArray redFile =
            "<file name=\"r.png\" path=\"/\" encoding=\"base64\">" + red + "</file>";
        // The link writes the space as %20 and the file's name has a plain one, so the address
        // must be decoded. The note gives the bare name without its folder.
        QTest::newRow("a linked file that is no picture")
            << question("<p>See <a href=\"@@PLUGINFILE@@/folder/notes%20a.txt\">notes</a></p>",
                        "<file name=\"notes a.txt\" path=\"/folder/\" "
                        "encoding=\"base64\">aGVsbG8=</file>")
            << QStringList{} << QStringList{}
            << QStringList{"3: a linked file is not brought in: notes a.txt"};
        QTest::newRow("another site's picture")
            << question("Q <img src='http://example.org/a.png' alt=\"\">") << QStringList{}
            << QStringList{}
            << QStringList{"3: a picture the file does not hold is not brought in: "
                           "http://example.org/a.png"};
        // Upper case, spaces around the equals sign and an attribute before the source must not
        // hide the tag. The missing picture is only noted, and the one after it still comes in.
        QTest::newRow("a file missing")
            << question("Q <IMG alt=\"x\" SRC = \"@@PLUGINFILE@@/b.png\"><img src=\"@@PLUGINFILE@@/"
                        "r.png\">",
                        redFile)
            << QStringList{"#ff0000"} << QStringList{}
            << QStringList{"3: a picture the file does not hold is not brought in: b.png"};
        QTest::newRow("an address of data")
            << question("Q <img src=\"data:image/png;base64," + blue + "\">")
            << QStringList{"#0000ff"} << QStringList{} << QStringList{};
        // The files argument closes the question text itself, so that the older picture elements
        // stand beside it. It then opens an empty question text for the closing tag that the
        // lambda adds. Red comes first, as the text's pictures go before the question's own.
        QTest::newRow("Moodle 1.9")
            << question("Q <img src=\"@@PLUGINFILE@@/r.png\">",
                        redFile + "</questiontext><image>pics/b.png</image><image_base64>" + blue +
                            "</image_base64><questiontext>")
            << QStringList{"#ff0000", "#0000ff"} << QStringList{} << QStringList{};
        QTest::newRow("Moodle 1.9 without the picture")
            << question("Q", {}, "<image>pics/b.png</image>") << QStringList{} << QStringList{}
            << QStringList{"3: a picture the file does not hold is not brought in: pics/b.png"};
        // A file that is held but is no picture costs the whole question, whereas a missing one in
        // the rows above costs only a note.
        QTest::newRow("a file that is no picture")
            << question("Q <img src=\"@@PLUGINFILE@@/c.png\">",
                        "<file name=\"c.png\" encoding=\"base64\">aGVsbG8=</file>")
            << QStringList{} << QStringList{"3: a picture that cannot be read"} << QStringList{};
    }

    void moodleXmlPictures() {
        QFETCH(QByteArray, bank);
        QFETCH(QStringList, pictures);
        QFETCH(QStringList, leftOut);
        QFETCH(QStringList, notes);
        // The format is given outright, since each row is built by Xml.
        const ImportResult result = ImportBank(bank, BankFormat::MoodleXml);
        QCOMPARE(LeftOut(result), leftOut);
        QCOMPARE(Notes(result), notes);
        // A row that leaves something out holds no other question, so the count is 0 then and 1
        // otherwise.
        QCOMPARE(result.Questions.size(), leftOut.isEmpty() ? 1u : 0u);
        // A question left out has no pictures to look at, and front() must not be called on an
        // empty list.
        if (result.Questions.empty())
            return;
        QStringList colours;
        // The lowest byte of a pixel is red, the next green and the third blue. A blue pixel is
        // 0xFF in the third byte, so the three parts are 0, 0 and 255 and the name is #0000ff.
        for (const PictureRef& picture : ShownPictures(result.Questions.front()))
            colours << QColor(int(picture->Pixel(0, 0) & 0xFF),
                              int(picture->Pixel(0, 0) >> 8 & 0xFF),
                              int(picture->Pixel(0, 0) >> 16 & 0xFF))
                           .name();
        // The lists are compared in order, so this also checks which picture is shown first.
        QCOMPARE(colours, pictures);
    }

    // A file that is UTF-8 but for a few bytes is read as UTF-8 without them;
    // the encoding read is always told.
    void encodings_data() {
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("notes");
        QTest::addColumn<QString>("encoding");
        // The same text goes through several encodings below, so those rows should differ only in
        // the encoding told.
        const QString gift = QStringLiteral("Столица России?\n{=Москва ~Казань}\n");
        QStringEncoder cp1251("windows-1251");
        // The encoder keeps its state and writes the byte order mark only at the start of its
        // first output. Another UTF-16 row would need an encoder of its own.
        QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        QTest::newRow("UTF-8") << gift.toUtf8() << "Столица России?" << QStringList{} << "UTF-8";
        // ASCII bytes are also valid UTF-8, and that is the name reported.
        QTest::newRow("ASCII") << QByteArray("Capital? {=Moscow ~Kazan}") << "Capital?"
                               << QStringList{} << "UTF-8";
        // D1 begins a two-byte letter in UTF-8 but has no second byte here, so it is dropped alone
        // and the letter after it survives. Neighbouring bytes such as FF FE share one note, and
        // each note carries the line of its bytes.
        QTest::newRow("UTF-8 and stray bytes")
            << QByteArray("Столица России?\n{=Москва ~Казань\xE9}\n\xFF\xFE\n")
                   .replace("Столица", "Сто\xD1лица")
            << "Столица России?"
            << QStringList{"1: bytes that are not UTF-8 are left out: D1",
                           "2: bytes that are not UTF-8 are left out: E9",
                           "3: bytes that are not UTF-8 are left out: FF FE"}
            << "UTF-8";
        // The encoder's result is turned into a QByteArray because the column takes exactly that
        // type.
        QTest::newRow("Windows-1251") << QByteArray(cp1251.encode(gift)) << "Столица России?"
                                      << QStringList{} << "Windows-1251";
        // One valid UTF-8 character must not tip the choice when the rest is Windows-1251. It
        // stands in a comment line, so it cannot alter the question's text.
        QTest::newRow("Windows-1251 and a UTF-8 character")
            << "// \xE2\x9C\x93\n" + QByteArray(cp1251.encode(gift)) << "Столица России?"
            << QStringList{} << "Windows-1251";
        QTest::newRow("UTF-16") << QByteArray(utf16.encode(gift)) << "Столица России?"
                                << QStringList{} << "UTF-16LE";
        // The XML declaration decides here, and the name is reported as the file spells it, in
        // lower case, unlike the name told for the GIFT rows.
        QTest::newRow("Moodle XML as declared")
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<quiz>"
                          "<question type=\"shortanswer\"><questiontext><text>") +
                   cp1251.encode(QStringLiteral("Столица России?")) +
                   "</text></questiontext><answer fraction=\"100\"><text>x</text></answer>"
                   "</question></quiz>"
            << "Столица России?" << QStringList{} << "windows-1251";
    }

    void encodings() {
        QFETCH(QByteArray, bank);
        QFETCH(QString, text);
        QFETCH(QStringList, notes);
        QFETCH(QString, encoding);
        const ImportResult result =
            ImportBank(bank, bank.startsWith("<?xml") ? BankFormat::MoodleXml : BankFormat::Gift);
        // The count is checked first because front() below needs a question. QCOMPARE leaves the
        // function when it fails.
        QCOMPARE(result.Questions.size(), 1u);
        // The text is kept in the test file's own encoding, so toUi turns it back into a QString
        // before the comparison.
        QCOMPARE(toUi(result.Questions.front().Text), text);
        QCOMPARE(Notes(result), notes);
        QCOMPARE(QString::fromStdString(result.Encoding), encoding);
    }
};

// No window system is needed, as QImage and QColor work without a GUI application. The include
// below is needed because the class with Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(MoodleReadingTest)
#include "tst_moodlereading.moc"
