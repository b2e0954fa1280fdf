// Tests: the test file written, read, refused and loaded.

#include "common/Cp1251Literal.h"
#include "common/TestFile.h"
#include "common/TextCodec.h"
#include "common/VarInt.h"
#include "tests/common/PermissionBits.h"
#include "tests/common/SampleTests.h"

#include <fstream>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stands in for the user: it gives the same scripted answer at each prompt, nullopt being a prompt
// dismissed, and records messages and prompts so that a test can check what was shown and how
// often a password was asked for.
class ScriptedUi : public LoadTestUi {
public:
    explicit ScriptedUi(std::optional<std::string> answer = std::nullopt)
        : answer_(std::move(answer)) {}
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::optional<std::string> AskPassword() override {
        ++asked;
        return answer_;
    }
    std::vector<std::string> messages;
    int asked = 0;

private:
    std::optional<std::string> answer_;
};

// Works on its own copy, so whatever SerializeTest changes in its test stays out of the caller's.
// The seed fixes the scrambling: equal tests with equal seeds give equal bytes.
Bytes Serialize(CTest test, std::uint64_t seed = 1) {
    Random random(seed);
    return SerializeTest(test, random);
}

// The four bytes after the 3-byte marker, lowest first, count the content that follows them: 17,
// 0, 0, 0 means content from byte 7 up to byte 24. The top byte is widened before its shift, since
// 0x80 or more shifted by 24 would not fit an int. The file must have at least seven bytes.
std::uint32_t SizeField(const Bytes& file) {
    return file[3] | (file[4] << 8) | (file[5] << 16) | (std::uint32_t(file[6]) << 24);
}

// The list of scrambled positions starts right after the content, at the size field plus 7 for
// marker and field, and runs to the end of the file, one varint a position. In a set, a position
// listed twice counts once.
std::set<std::size_t> ScrambledPositions(const Bytes& file) {
    std::set<std::size_t> positions;
    ByteReader in(file, SizeField(file) + 7);
    while (!in.AtEnd())
        positions.insert(std::size_t(ReadVarInt(in).Value));
    return positions;
}

// A file whose size field is set to what follows it; one of at most 100
// content bytes has no scramble pass to undo.
Bytes WithSizeField(Bytes file) {
    // The seven bytes of marker and size field do not count. A shorter file would wrap the
    // subtraction round.
    const auto size = std::uint32_t(file.size() - 7);
    for (int i = 0; i < 4; ++i)
        file[3 + std::size_t(i)] = std::uint8_t(size >> (8 * i));
    return file;
}

// The stream is a temporary that is closed at the end of the statement, so the bytes are in the
// file before a test opens it.
void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// What the reader gives back for a test saved from memory.
CTest AsLoaded(CTest test) {
    CTest loaded;
    // qFatal ends the program, because QCOMPARE and QVERIFY return without a value and so cannot
    // stand in a function that returns a test.
    if (ParseTest(Serialize(test), loaded) != ParseResult::Loaded)
        qFatal("a saved test did not load");
    return loaded;
}

// The options have empty texts and the protocol is kept but empty, which gives the size tests a
// known base to add entries to.
CTest OneQuestionWithOptions(std::size_t options, std::uint8_t kind) {
    CTest test;
    TestRec question;
    question.AnswerKind = kind;
    question.Answers.resize(options);
    test.AddQuestion(question);
    test.Options.KeepProtocol = true;
    return test;
}

// Reads row by row and leaves the format out, so pictures of different pixel formats can be
// compared by the values of their pixels alone.
std::vector<std::uint32_t> PixelList(const Bitmap& picture) {
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t y = 0; y < picture.Height(); ++y)
        for (std::uint32_t x = 0; x < picture.Width(); ++x)
            pixels.push_back(picture.Pixel(x, y));
    return pixels;
}

// Takes the bitmap by value, so the caller's object keeps its own format.
Bitmap Recoded(Bitmap picture, std::uint8_t format) {
    picture.SetPixelFormat(format);
    return picture;
}

} // namespace

// Makes the types known to QVariant, which carries the columns of the data tables; the macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(CTest)
Q_DECLARE_METATYPE(ParseResult)
Q_DECLARE_METATYPE(std::string)

class TestFileTest : public QObject {
    Q_OBJECT

private slots:
    // The content is 1 + 1 + 2 + 6 + 6 + 1 = 17 bytes, as the size field says, and 7 bytes go
    // before it. So short a content has no scrambled bytes and no position list, so the whole file
    // can be compared.
    void anEmptyTestIsTwentyFourBytes() {
        const Bytes expected{0x33, 0x24, 0xA6, 17, 0,    0,    0, // marker, size field
                             0x00,                                // no password
                             0x00,                                // options
                             0x00, 0x00,                          // empty formula
                             0,    0,    0,    0,  0x00, 0x00,    // answer font
                             0,    0,    0,    0,  0x00, 0x00,    // question font
                             0x00};                               // no questions
        QCOMPARE(Serialize(CTest{}), expected);
    }

    // The counts are the size divided by 200, with a half rounded to the even neighbour: 100 gives
    // 0.5 and so 0, 300 gives 1.5 and so 2, 500 gives 2.5 and so 2, 700 gives 3.5 and so 4.
    void scrambleCounts_data() {
        QTest::addColumn<uint>("sizeField");
        QTest::addColumn<uint>("count");
        QTest::newRow("17") << 17u << 0u;
        QTest::newRow("100, a half to even") << 100u << 0u;
        QTest::newRow("101") << 101u << 1u;
        QTest::newRow("299") << 299u << 1u;
        QTest::newRow("300") << 300u << 2u;
        QTest::newRow("500") << 500u << 2u;
        QTest::newRow("700") << 700u << 4u;
    }
    void scrambleCounts() {
        QFETCH(uint, sizeField);
        QFETCH(uint, count);
        QCOMPARE(ScrambleCount(sizeField), count);
    }

    void timeLimitBytesAreMaskedWithTheOptions() {
        CTest test;
        test.Options.TimeMode = TimeForTest;
        test.Options.Seconds = 600;
        // Byte 7 is the empty password and byte 8 the options, here 0x01. 600 is 0x0258, low byte
        // first 0x58 0x02, and each of the two XORed with the options gives 0x59 0x03.
        const Bytes file = Serialize(test);
        QCOMPARE(Bytes(file.begin() + 8, file.begin() + 11), (Bytes{0x01, 0x59, 0x03}));
        QCOMPARE(AsLoaded(test).Options.Seconds, 600);
    }

    void theProtocolIsStoredOnlyWhenKept() {
        CTest test = OneQuestionWithOptions(2, OneChoice);
        // This size includes the protocol's count, one byte for an empty protocol. With
        // KeepProtocol off that byte goes too, and the entry added below leaves no trace in the
        // file.
        const std::size_t withCount = Serialize(test).size();
        test.Options.KeepProtocol = false;
        test.AddProtocolEntry(PlpRec{"x", 1, {AnswerRec{}}});
        QCOMPARE(Serialize(test).size(), withCount - 1);
        QCOMPARE(AsLoaded(test).ProtocolCount(), 0);
    }

    // Several choices take one bit an option, rounded up to whole bytes, so 8 options fit one byte
    // and 9 need two. A typed answer takes two bytes besides its letters.
    void givenAnswerSizes_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("answerBytes");
        QTest::newRow("one choice") << int(OneChoice) << 4 << 1;
        QTest::newRow("3 options") << int(SeveralChoices) << 3 << 1;
        QTest::newRow("8 options") << int(SeveralChoices) << 8 << 1;
        QTest::newRow("9 options") << int(SeveralChoices) << 9 << 2;
        QTest::newRow("typed 'abc'") << int(TypedAnswer) << 1 << 1 + 1 + 3;
    }
    void givenAnswerSizes() {
        QFETCH(int, kind);
        QFETCH(int, options);
        QFETCH(int, answerBytes);
        CTest test = OneQuestionWithOptions(std::size_t(options), std::uint8_t(kind));
        // The protocol is empty here, and its count stays one byte when it goes from 0 to 1, so
        // the difference measured below is the entry alone.
        const std::uint32_t without = SizeField(Serialize(test));
        // The same typed data goes to each kind. The writer goes by the kind of the question, so a
        // choice question stores its one or two bytes and not the text.
        test.AddProtocolEntry(PlpRec{"", 0, {TypedAnswerRec(0, "abc")}});
        // user (2 bytes), points (1), question index (1), then the answer
        QCOMPARE(SizeField(Serialize(test)) - without, std::uint32_t(2 + 1 + 1 + answerBytes));
    }

    void fontsKeepSizeBoldAndItalicOnly() {
        CTest test;
        // 70 needs seven bits where 63 is the most that six can hold. Underline and strike-out are
        // to be dropped, and so is 0x7F, the top byte of the colour, of which three bytes are
        // kept.
        test.Options.AnswerFont = {70, std::int32_t(0x7F123456), "Arial",
                                   StyleBold | StyleUnderline | StyleStrikeOut};
        const ShrRec font = AsLoaded(test).Options.AnswerFont;
        QCOMPARE(font.Size, 63); // the largest the file keeps, no spill into the style
        QCOMPARE(font.Style, StyleBold);
        QCOMPARE(font.Color, 0x123456);
        QCOMPARE(font.Name, std::string("Arial"));
    }

    void lineBreaksComeBackAsTheReaderGivesThem() {
        CTest test;
        // A formula keeps just the CR of each CR LF. In a text the pair stays, but an LF standing
        // alone is dropped and its two lines run together.
        test.Options.Formula = "@ \"a\"\r\n@ \"b\"\r\n";
        TestRec question;
        question.Text = "one\r\ntwo\nthree";
        test.AddQuestion(question);
        const CTest loaded = AsLoaded(test);
        QCOMPARE(loaded.Options.Formula, std::string("@ \"a\"\r@ \"b\"\r"));
        QCOMPARE(loaded.Questions()[0].Text, std::string("one\r\ntwothree"));
    }

    // Found by fuzzing: such a text has no start row, so the file keeps it empty.
    void textsOfSpacesAndLineBreaksOnlyComeBackEmpty() {
        CTest test;
        TestRec question;
        question.Text = "\r\n";
        question.Answers = {{"  ", 1, true}};
        test.AddQuestion(question);
        const TestRec loaded = AsLoaded(test).Questions()[0];
        QVERIFY(loaded.Text.empty());
        QVERIFY(loaded.Answers[0].Text.empty());
    }

    void everyFeatureSurvivesSaveAndLoad() {
        const CTest original = FullFeatureTest();
        const CTest loaded = AsLoaded(original);
        QCOMPARE(loaded.Options, original.Options);
        QCOMPARE(loaded.Questions(), original.Questions());
        QCOMPARE(loaded.Protocol(), original.Protocol());
        // The questions have just compared equal by the content of their pictures, while these
        // pointers must differ: the loaded picture is an object of its own, not the one that was
        // saved.
        QVERIFY(loaded.Questions()[0].Picture1 != original.Questions()[0].Picture1);
    }

    // A reader that looks at the entries one by one sees each as the test would have kept it,
    // after the questions, and the test keeps none.
    void protocolEntriesCanBeSeenOneByOne() {
        const CTest original = FullFeatureTest();
        QVERIFY(original.ProtocolCount() > 1);
        std::vector<PlpRec> seen;
        CTest loaded;
        // QCOMPARE leaves just the lambda here, not the test. A failed comparison still shows,
        // since Qt has recorded it and the entry is then missing from seen.
        const auto see = [&](const CTest& sofar, const PlpRec& entry) {
            QCOMPARE(sofar.Questions(), original.Questions());
            seen.push_back(entry);
        };
        // The nullptr stands where the reason would go, which this test does not want. The entries
        // must arrive in the order of the protocol, as the next comparison goes by position.
        QCOMPARE(ParseTest(Serialize(original), loaded, nullptr, see), ParseResult::Loaded);
        QCOMPARE(seen, AsLoaded(original).Protocol());
        QCOMPARE(loaded.ProtocolCount(), std::uint16_t(0));
        QCOMPARE(loaded.Options, AsLoaded(original).Options);
    }

    void twoSavesDifferOnlyInScrambledBytes() {
        const Bytes a = Serialize(FullFeatureTest(), 1);
        const Bytes b = Serialize(FullFeatureTest(), 2);
        QCOMPARE(SizeField(a), SizeField(b));
        QVERIFY(a != b);
        // A byte may differ if either save scrambled it, so the two lists are joined.
        std::set<std::size_t> scrambled = ScrambledPositions(a);
        scrambled.merge(ScrambledPositions(b));
        QCOMPARE(scrambled.size() > 0, true);
        // The loop stops at the end of the content. The position lists behind it depend on the
        // seed as well and are not part of the claim.
        for (std::size_t i = 0; i < SizeField(a) + 7; ++i)
            if (a[i] != b[i])
                QVERIFY2(scrambled.count(i), qPrintable(QString("byte %1").arg(i)));
        // Marker and size field must be readable before anything is unscrambled. The check asks
        // for more: the first 30 bytes are left alone in both saves.
        QVERIFY(*scrambled.begin() >= 30);
    }

    void picturesBelow24BitsAreWrittenAs24Bits() {
        CTest test;
        TestRec question;
        question.PictureCount = 2;
        question.Picture1 = GradientPicture(3, 3, Pixel8Bit);
        // A picture without width has no pixels, yet its height must survive the save.
        question.Picture2 = std::make_shared<Bitmap>(0, 5, Pixel1Bit);
        test.AddQuestion(question);
        const TestRec loaded = AsLoaded(test).Questions()[0];
        QCOMPARE(loaded.Picture1->PixelFormat(), Pixel24Bit);
        QCOMPARE(*loaded.Picture1, Recoded(*question.Picture1, Pixel24Bit));
        QCOMPARE(loaded.Picture2->Width(), 0u);
        QCOMPARE(loaded.Picture2->Height(), 5u);

        // Held as a file stores them, one byte a pixel.
        std::shared_ptr<std::uint8_t[]> stored(new std::uint8_t[15]);
        // The fifteen values run from 0x80 to 0xE2, all different and with the top bit set, so a
        // swapped or a sign-extended pixel would show.
        for (std::uint8_t i = 0; i < 15; ++i)
            stored[i] = std::uint8_t(0x80 + 7 * i);
        // 5 x 3 pixels in 15 bytes: the rows follow each other without padding, though 5 is no
        // multiple of four.
        const Bitmap eightBit(5, 3, Pixel8Bit, stored);
        question.Picture1 = std::make_shared<Bitmap>(eightBit);
        test.ReplaceQuestion(0, question);
        const Bitmap widened = *AsLoaded(test).Questions()[0].Picture1;
        QCOMPARE(widened.PixelFormat(), Pixel24Bit);
        // Widening keeps the value of a pixel: 0x87 in one byte becomes 0x000087 in three.
        QCOMPARE(PixelList(widened), PixelList(eightBit));
    }

    void entriesTheReaderCouldNotTakeAreLeftOut() {
        CTest test = OneQuestionWithOptions(2, OneChoice);
        // The one question has index 0 and saving sets the ask count to 1, so the reader expects
        // one answer, to question 0. The second entry names index 1 and the third has no answer;
        // both are dropped and the save still succeeds.
        test.AddProtocolEntry(PlpRec{"fits", 0, {AnswerRec{0, false, {}}}});
        test.AddProtocolEntry(PlpRec{"names a missing question", 0, {AnswerRec{1, false, {}}}});
        test.AddProtocolEntry(PlpRec{"too few answers", 0, {}});
        const CTest loaded = AsLoaded(test);
        QCOMPARE(loaded.ProtocolCount(), 1);
        QCOMPARE(loaded.Protocol()[0].User, std::string("fits"));
    }

    void textsAreCutAt65535() {
        CTest test;
        TestRec question;
        // 70 000 is past the largest 16-bit length. The text is cut and the save goes on.
        question.Text = std::string(70000, 'x');
        test.AddQuestion(question);
        QCOMPARE(AsLoaded(test).Questions()[0].Text.size(), std::size_t(65535));
    }

    void savingSetsAskCountUnlessRandom() {
        CTest test = OneQuestionWithOptions(1, OneChoice);
        // There is one question, so 9 comes back as 1. With a random subset the number is kept as
        // set, even 0.
        test.Options.AskCount = 9;
        Serialize(test);
        QCOMPARE(AsLoaded(test).Options.AskCount, 1);
        test.Options.RandomSubset = true;
        test.Options.AskCount = 0;
        QCOMPARE(AsLoaded(test).Options.AskCount, 0);
    }

    void everyCutOfAFileIsRefused() {
        const Bytes file = Serialize(FullFeatureTest());
        // Below three bytes the marker itself is incomplete and the result is NotATest, so the
        // cuts start at 3. The longest one lacks a single byte, the last of the position list.
        for (std::size_t length = 3; length < file.size(); ++length) {
            CTest test;
            std::string reason;
            QCOMPARE(ParseTest(Bytes(file.begin(), file.begin() + std::ptrdiff_t(length)), test,
                               &reason),
                     ParseResult::Damaged);
            QCOMPARE(test, CTest{});
            QVERIFY2(reason.find(" at byte ") != std::string::npos, reason.c_str());
        }
    }

    void changedBytesAreRefusedOrLoaded() {
        const Bytes file = Serialize(FullFeatureTest());
        int damaged = 0;
        // Each byte is changed in three ways: its lowest bit, its highest bit and all eight. A
        // changed letter or colour can still make a readable test, so Loaded is accepted; a
        // refusal must leave the test empty and name a place.
        for (std::size_t at = 0; at < file.size(); ++at)
            for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
                Bytes changed = file;
                changed[at] ^= flip;
                CTest test;
                std::string reason;
                const ParseResult result = ParseTest(changed, test, &reason);
                damaged += result == ParseResult::Damaged;
                if (result != ParseResult::Loaded) {
                    QCOMPARE(test, CTest{});
                    QVERIFY2(reason.find(" at byte ") != std::string::npos, reason.c_str());
                }
            }
        // Makes sure that the loop met refusals past the marker at all; a reader that took any
        // bytes would fail here.
        QVERIFY(damaged > 0);
    }

    // A refusal leaves the test in memory as it was, and says what it found where.
    void refusedBytes_data() {
        // The rows give the exact wording of the reason: the field, the byte where it starts and
        // what was found there. The offsets follow from the layout, so a change to the layout
        // moves them.
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<ParseResult>("result");
        QTest::addColumn<std::string>("reason");
        QTest::newRow("empty") << Bytes{} << ParseResult::NotATest
                               << std::string(
                                      "Marker at byte 0: cut short, the file ends at byte 0");
        QTest::newRow("two bytes")
            << Bytes{0x33, 0x24} << ParseResult::NotATest
            << std::string("Marker at byte 0: cut short, the file ends at byte 2");
        QTest::newRow("text") << Bytes{'h', 'e', 'l', 'l', 'o', '!', '!', '!'}
                              << ParseResult::NotATest
                              << std::string(
                                     "Marker at byte 0: 68 65 6C, not the 33 24 A6 of \"test\"");
        // The word differs from "test" in its last letter, and that changes just the third byte of
        // the marker.
        QTest::newRow("marker of another word")
            << EncodeText("tess", 1) << ParseResult::NotATest
            << std::string("Marker at byte 0: 33 24 A4, not the 33 24 A6 of \"test\"");

        const Bytes empty = Serialize(CTest{});
        QTest::newRow("size field cut short")
            << Bytes(empty.begin(), empty.begin() + 5) << ParseResult::Damaged
            << std::string("SizeField at byte 3: cut short, the file ends at byte 5");
        Bytes sizePastEnd = empty;
        // This is the lowest byte of the size field: the content would run to byte 207 in a file
        // of 24.
        sizePastEnd[3] = 200;
        QTest::newRow("size field past the end")
            << sizePastEnd << ParseResult::Damaged
            << std::string(
                   "SizeField at byte 3: 200 bytes of content, but the file ends at byte 24");
        Bytes questionsWithoutData = empty;
        questionsWithoutData.back() = 0x04; // two questions, none there
        QTest::newRow("count past the end")
            << questionsWithoutData << ParseResult::Damaged
            << std::string("Questions[0].Text at byte 24: cut short, the content ends at byte 24");
        // The question count is the last byte, at 23. It gives way to 70000, which takes more than
        // one byte, so the size field has to be set anew to cover it.
        Bytes tooManyQuestions(empty.begin(), empty.end() - 1);
        ByteWriter count;
        WriteVarInt(count, 70000);
        tooManyQuestions.insert(tooManyQuestions.end(), count.Bytes().begin(), count.Bytes().end());
        QTest::newRow("count past its field")
            << WithSizeField(tooManyQuestions) << ParseResult::Damaged
            << std::string("QuestionCount at byte 23: 70000, at most 65535");

        CTest pictured;
        TestRec question;
        question.PictureCount = 2;
        question.Picture1 = GradientPicture(1, 1, Pixel24Bit);
        question.Picture2 = GradientPicture(2, 2, Pixel24Bit);
        pictured.AddQuestion(question);
        // After the empty text and the question byte: width, height and format
        // code at 27 to 29 and three pixel bytes; then the second picture the
        // same way from 33, its twelve pixel bytes from 36, and the option count.
        const Bytes twoPictures = Serialize(pictured);
        // The content is 42 bytes, too short to be scrambled, so a byte changed here reaches the
        // parser as written. Code 9 is one past the last format.
        Bytes badFormat = twoPictures;
        badFormat[29] = 9;
        QTest::newRow("unknown pixel format")
            << badFormat << ParseResult::Damaged
            << std::string("Questions[0].Picture1.PixelFormat at byte 29: 9, at most 8");
        // 0xFE is 127 in a single byte, so nothing behind it moves. 2 x 127 pixels of 3 bytes need
        // 762 bytes, and 13 are left before the content ends.
        Bytes tall = twoPictures;
        tall[34] = 0xFE; // height 127
        QTest::newRow("picture larger than the content")
            << tall << ParseResult::Damaged
            << std::string("Questions[0].Picture2.Pixels at byte 36: 2 x 127 pixels of 3 bytes, "
                           "but the content ends at byte 49");

        // The file is 40 bytes, with the question index at 38 and the chosen option at 39. Again
        // the content is too short to be scrambled and can be changed in place.
        CTest answered = OneQuestionWithOptions(2, OneChoice);
        answered.AddProtocolEntry(PlpRec{"", 0, {AnswerRec{}}});
        Bytes missingQuestion = Serialize(answered);
        // the entry: the user's empty text, the points, then the question index
        missingQuestion[missingQuestion.size() - 2] = 0x0A; // question 5
        QTest::newRow("answer to a missing question")
            << missingQuestion << ParseResult::Damaged
            << std::string("Protocol[0].Answers[0].Question at byte 38: 5, but the question count "
                           "is 1");

        const Bytes full = Serialize(FullFeatureTest());
        const std::size_t contentEnd = SizeField(full) + 7;
        // Keeps the content and starts the list behind it with a position 5 past the content's
        // end. What follows does not matter, as the reader stops at that first position.
        Bytes farPosition(full.begin(), full.begin() + std::ptrdiff_t(contentEnd));
        ByteWriter far;
        WriteVarInt(far, std::int64_t(contentEnd) + 5);
        farPosition.insert(farPosition.end(), far.Bytes().begin(), far.Bytes().end());
        farPosition.insert(farPosition.end(), full.begin() + std::ptrdiff_t(contentEnd) + 1,
                           full.end());
        QTest::newRow("position past the content")
            << farPosition << ParseResult::Damaged
            << QString("PositionList at byte %1: position %2, but the content ends at byte %1")
                   .arg(contentEnd)
                   .arg(contentEnd + 5)
                   .toStdString();
        // The content is whole but the list behind it is gone. A content of this size calls for
        // scrambled positions, so the missing list is noticed.
        QTest::newRow("position list cut short")
            << Bytes(full.begin(), full.begin() + std::ptrdiff_t(contentEnd))
            << ParseResult::Damaged
            << QString("PositionList at byte %1: cut short, the file ends at byte %1")
                   .arg(contentEnd)
                   .toStdString();
    }
    void refusedBytes() {
        QFETCH(Bytes, bytes);
        QFETCH(ParseResult, result);
        QFETCH(std::string, reason);
        // Starting from a full test exposes a partial load: a reader that cleared or filled
        // anything before it refused would fail the comparison below.
        CTest test = FullFeatureTest();
        std::string found;
        QCOMPARE(ParseTest(bytes, test, &found), result);
        QCOMPARE(found, reason);
        QCOMPARE(test, FullFeatureTest());

        // Read from a file, a block at a time, the same bytes are refused alike.
        QTemporaryDir dir;
        const std::filesystem::path path = dir.filePath("refused.test").toStdString();
        WriteFile(path, bytes);
        // The test is still the full one, as just checked, so it serves for the second reading
        // too.
        std::string foundInFile;
        QCOMPARE(ReadTestFile(path, test, &foundInFile), result);
        QCOMPARE(foundInFile, reason);
        QCOMPARE(test, FullFeatureTest());
    }

    // Files read a block at a time give what their bytes give when parsed whole: with protocols
    // of several megabytes, whose pages go as they are read, beside pictures that keep views
    // into the file and pictures that do not.
    void readingAFileGivesWhatItsBytesGive_data() {
        QTest::addColumn<CTest>("test");
        QTest::newRow("every feature") << FullFeatureTest();
        // 100 questions and 1000 entries that answer each of them make 100 000 typed answers.
        // Question 0 alone gets the picture, and its PictureCount must agree with the pointer: 0
        // when there is none.
        const auto answered = [](PictureRef picture) {
            CTest test;
            test.Options.KeepProtocol = true;
            for (int q = 0; q < 100; ++q) {
                TestRec question;
                question.AnswerKind = TypedAnswer;
                question.Answers = {{"answer", 1, true}};
                question.PictureCount = q == 0 && picture ? 1 : 0;
                question.Picture1 = q == 0 ? picture : nullptr;
                test.AddQuestion(question);
            }
            for (int e = 0; e < 1000; ++e) {
                PlpRec entry{"pupil " + std::to_string(e), std::uint16_t(e), {}};
                for (std::uint16_t q = 0; q < 100; ++q)
                    entry.Answers.push_back(TypedAnswerRec(q, "typed " + std::to_string(e * q)));
                test.AddProtocolEntry(entry);
            }
            return test;
        };
        QTest::newRow("large protocol") << answered(nullptr);
        QTest::newRow("large protocol, small picture")
            << answered(GradientPicture(100, 100, Pixel24Bit));
        // 1500 x 1500 pixels of 3 bytes are 6 750 000 bytes, against 30 000 for the 100 x 100
        // picture of the row above.
        QTest::newRow("large protocol, picture most of the file")
            << answered(GradientPicture(1500, 1500, Pixel24Bit));
    }
    void readingAFileGivesWhatItsBytesGive() {
        QFETCH(CTest, test);
        const Bytes bytes = Serialize(test);
        QTemporaryDir dir;
        const std::filesystem::path path = dir.filePath("read.test").toStdString();
        WriteFile(path, bytes);
        CTest fromFile;
        QCOMPARE(ReadTestFile(path, fromFile), ParseResult::Loaded);
        // AsLoaded serializes with the same default seed, so it parses the very bytes that were
        // written to the file.
        const CTest parsed = AsLoaded(test);
        QCOMPARE(fromFile.Options, parsed.Options);
        QCOMPARE(fromFile.Questions(), parsed.Questions());
        QCOMPARE(fromFile.Protocol(), parsed.Protocol());
    }

    void passwords() {
        QTemporaryDir dir;
        const std::filesystem::path path = dir.filePath("p.test").toStdString();
        CTest protectedTest = FullFeatureTest();
        SaveTest(protectedTest, path);
        const Bytes before = ReadWholeFile(path);

        // LoadTest returns true for a refusal. A dismissed prompt refuses without a message, and
        // the second password differs from the right one just in the case of its first letter, so
        // case counts.
        struct Case {
            std::optional<std::string> typed;
            bool refused;
            std::vector<std::string> messages;
        };
        const Case cases[] = {
            {std::nullopt, true, {}},
            {Cp1251("секрет 42"), true, {WrongPasswordMessage()}},
            {Cp1251("Секрет 42"), false, {}},
        };
        for (const Case& c : cases) {
            CTest test;
            ScriptedUi ui(c.typed);
            QCOMPARE(LoadTest(test, path, true, ui), c.refused);
            // A load asks once: a wrong password ends it and is not asked for again.
            QCOMPARE(ui.asked, 1);
            QCOMPARE(ui.messages, c.messages);
            QCOMPARE(test == CTest{}, c.refused);
            QCOMPARE(ReadWholeFile(path), before);
        }

        // With false as the third argument there is no prompt although the test has a password,
        // and the password is loaded along with the other options.
        CTest client;
        ScriptedUi silent;
        QVERIFY(!LoadTest(client, path, false, silent));
        QCOMPARE(silent.asked, 0);
        QCOMPARE(client.Options.EditPassword, Cp1251("Секрет 42"));
    }

    void aPasswordWithCharactersTheFileLacksCanStillBeTyped() {
        CTest test;
        test.Options.EditPassword = "p{ss}\tword";
        // The braces and the tab are dropped on saving. PasswordMatches has to treat the typed
        // text alike, or the password as first entered would no longer open the test; a 0 in place
        // of the o remains a difference.
        const std::string stored = AsLoaded(test).Options.EditPassword;
        QCOMPARE(stored, std::string("pssword"));
        QVERIFY(PasswordMatches("p{ss}\tword", stored));
        QVERIFY(!PasswordMatches("pssw0rd", stored));
    }

    void refusalsLeaveTestAndFileAlone_data() {
        QTest::addColumn<Bytes>("file");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("not a test")
            << Bytes{1, 2, 3, 4, 5, 6, 7, 8} << QByteArray("Файл не опознан");
        // Without its last byte the file still has its whole content, and just the position list
        // is short; that is enough to refuse it.
        const Bytes full = Serialize(FullFeatureTest());
        QTest::newRow("damaged") << Bytes(full.begin(), full.end() - 1)
                                 << QByteArray("Файл повреждён");
    }
    void refusalsLeaveTestAndFileAlone() {
        QFETCH(Bytes, file);
        QFETCH(QByteArray, message);
        QTemporaryDir dir;
        const std::filesystem::path path = dir.filePath("x.test").toStdString();
        WriteFile(path, file);
        CTest test = FullFeatureTest();
        // The right password is at hand, yet the count of prompts must stay 0: the file is judged
        // before the user is asked.
        ScriptedUi ui(Cp1251("Секрет 42"));
        QVERIFY(LoadTest(test, path, true, ui));
        QCOMPARE(ui.messages, std::vector<std::string>{Cp1251(message.toStdString())});
        QCOMPARE(ui.asked, 0);
        QCOMPARE(test, FullFeatureTest());
        QCOMPARE(ReadWholeFile(path), file);
    }

    void loadingReplacesTheWholeTest() {
        QTemporaryDir dir;
        const std::filesystem::path path = dir.filePath("plain.test").toStdString();
        CTest plain;
        TestRec question;
        question.Text = "only";
        plain.AddQuestion(question);
        SaveTest(plain, path);
        ::chmod(path.c_str(), 0444); // read-only files open too

        // Loading over a full test exposes a field that the load forgets, as it would keep its old
        // value, such as the 600 seconds or the first picture. No prompt comes either: the
        // password that counts is the file's, and that is empty.
        CTest test = FullFeatureTest();
        ScriptedUi ui;
        QVERIFY(!LoadTest(test, path, true, ui));
        QCOMPARE(ui.asked, 0);
        QVERIFY(test.Options.EditPassword.empty());
        QCOMPARE(test.ProtocolCount(), 0);
        QCOMPARE(test.QuestionCount(), 1);
        QVERIFY(!test.Questions()[0].Picture1);
        QCOMPARE(test.Options.Seconds, 0);
    }

    // Files written today must load tomorrow: these were written once and are kept.
    void goldenFilesLoadAndStayByteForByte_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("full");
        QTest::newRow("empty") << "empty.test" << false;
        QTest::newRow("every feature") << "full.test" << true;
    }
    void goldenFilesLoadAndStayByteForByte() {
        QFETCH(QString, name);
        QFETCH(bool, full);
        // GOLDEN_DIR is a macro that the build has to define as the folder of the kept files.
        const Bytes golden = ReadWholeFile(std::filesystem::path(GOLDEN_DIR) / name.toStdString());
        const CTest expected = full ? FullFeatureTest() : CTest{};
        CTest loaded;
        QCOMPARE(ParseTest(golden, loaded), ParseResult::Loaded);
        QCOMPARE(loaded, expected);
        // This holds for seed 1 and an unchanged order of random draws. A change to the
        // scrambling, or to FullFeatureTest, breaks the comparison even where the kept file still
        // loads.
        QCOMPARE(Serialize(expected, 1), golden);
    }

    // The writer turns pictures below 24 bits into 24 bits, so Serialize cannot produce such a
    // file. The kept one shows that the reader leaves 1, 8 and 16 bits as they are.
    void goldenPicturesOfEveryPixelSize() {
        const Bytes golden =
            ReadWholeFile(std::filesystem::path(GOLDEN_DIR) / "pixel-formats.test");
        CTest loaded;
        QCOMPARE(ParseTest(golden, loaded), ParseResult::Loaded);
        const auto& questions = loaded.Questions();
        QCOMPARE(questions.size(), std::size_t(2));
        QCOMPARE(questions[0].Picture1->PixelFormat(), Pixel8Bit);
        QCOMPARE(PixelList(*questions[0].Picture1),
                 (std::vector<std::uint32_t>{0x11, 0x22, 0x33, 0x44}));
        QCOMPARE(questions[0].Picture2->PixelFormat(), Pixel16Bit);
        QCOMPARE(PixelList(*questions[0].Picture2), (std::vector<std::uint32_t>{0x5566, 0x7788}));
        QCOMPARE(questions[1].Picture1->PixelFormat(), Pixel1Bit);
        QCOMPARE(PixelList(*questions[1].Picture1), std::vector<std::uint32_t>{0x01});
        QCOMPARE(questions[1].Picture2->PixelFormat(), Pixel32Bit);
        QCOMPARE(PixelList(*questions[1].Picture2), std::vector<std::uint32_t>{0x04030201});
    }

    // A FIFO would wait for a writer and /dev/zero never ends: only regular
    // files are read, and nothing else is even opened.
    void onlyRegularFilesAreRead_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << "folder"
                                << "это папка, а не файл";
        QTest::newRow("FIFO") << "fifo"
                              << "это канал, а не обычный файл";
        QTest::newRow("device") << "/dev/zero"
                                << "это устройство, а не обычный файл";
        QTest::newRow("link to a device") << "zero-link"
                                          << "это устройство, а не обычный файл";
    }
    void onlyRegularFilesAreRead() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QCOMPARE(::mkfifo(dir.filePath("fifo").toLocal8Bit().constData(), 0600), 0);
        // The link is followed: what it points to decides, so the reason expected is that of the
        // device.
        QVERIFY(QFile::link("/dev/zero", dir.filePath("zero-link")));
        // filePath joins a relative name to the folder and gives an absolute one, such as
        // /dev/zero, back unchanged.
        const std::filesystem::path path = QDir(dir.path()).filePath(name).toStdString();
        try {
            ReadWholeFile(path);
            // Reached when the read succeeds, which is the failure here.
            QFAIL("read");
        } catch (const FileError& error) {
            QCOMPARE(error.Path(), path);
            QCOMPARE(QString::fromStdString(error.Reason()), reason);
        }
    }

    void aFailedSaveLeavesTheOldFile() {
        QTemporaryDir dir;
        const std::filesystem::path path = dir.filePath("keep.test").toStdString();
        CTest test = FullFeatureTest();
        SaveTest(test, path);
        const Bytes before = ReadWholeFile(path);
        // keep.test is a file, so nothing can be created beneath it. The save after this one fails
        // for another reason: its target is an existing folder.
        QVERIFY_THROWS_EXCEPTION(FileError, SaveTest(test, path / "not-a-folder.test"));
        std::filesystem::create_directory(dir.filePath("folder").toStdString());
        QVERIFY_THROWS_EXCEPTION(FileError, SaveTest(test, dir.filePath("folder").toStdString()));
        QCOMPARE(ReadWholeFile(path), before);
        // Hidden files are listed too, because the temporaries of a save begin with a dot; one
        // left behind by a failed save would show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.test"});
        QVERIFY_THROWS_EXCEPTION(FileError, ReadWholeFile(dir.filePath("missing").toStdString()));
    }

    void aReadOnlyTestIsNotReplaced_data() {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("read-only file") << false;
        QTest::newRow("read-only folder") << true;
    }

    void aReadOnlyTestIsNotReplaced() {
        QFETCH(bool, readOnlyFolder);
        QTemporaryDir dir;
        const std::filesystem::path path = dir.filePath("keep.test").toStdString();
        CTest test = FullFeatureTest();
        SaveTest(test, path);
        const Bytes before = ReadWholeFile(path);
        // In the read-only file row the folder stays writable, so a rename over the file would
        // succeed; the refusal has to come from the file's own mode. In the other row no new file
        // can be created beside it.
        if (readOnlyFolder)
            ::chmod(dir.path().toLocal8Bit().constData(), 0555);
        else
            ::chmod(path.c_str(), 0444);
        {
            // Root would pass both modes, so the capability is set aside, and just for the save:
            // the block ends before the folder's mode is put back for the listing and the cleanup.
            PermissionBitsBind bind;
            QVERIFY_THROWS_EXCEPTION(FileError, SaveTest(test, path));
        }
        ::chmod(dir.path().toLocal8Bit().constData(), 0755);
        QCOMPARE(ReadWholeFile(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.test"});
    }

    // Killed saves leave their temporary files; the next save of the same
    // test removes them, and nothing of a save still running or of another
    // program.
    void theNextSaveRemovesTemporariesOfKilledSaves() {
        QTemporaryDir dir;
        const std::filesystem::path path = dir.filePath("keep.test").toStdString();
        CTest test = FullFeatureTest();
        SaveTest(test, path);
        // Leftovers have a leading dot, this test's name, ".saving-" and then six letters or
        // digits.
        const QStringList leftByKilledSaves = {".keep.test.saving-a1B2c3",
                                               ".keep.test.saving-ZZZZZZ"};
        const QString running = ".keep.test.saving-Busy01";
        // These are near misses that must stay: three or seven characters at the end, an
        // underscore among the six, another test's name, no leading dot, another ending.
        const QStringList others = {".keep.test.saving-abc",    ".keep.test.saving-abcdefg",
                                    ".keep.test.saving-ab_def", ".other.test.saving-a1B2c3",
                                    "keep.test.saving-a1B2c3",  ".keep.test.swp",
                                    ".keep.test.saving-a1B2c3~"};
        for (const QString& name : leftByKilledSaves + others + QStringList{running})
            WriteFile(dir.filePath(name).toStdString(), Bytes{1, 2, 3});
        // The name fits a leftover, but it belongs to a folder, which must stay.
        std::filesystem::create_directory(dir.filePath(".keep.test.saving-Dir123").toStdString());
        // An flock belongs to the open file and not to the process, so the save meets this lock as
        // it would that of another program. The descriptor must stay open until the save is done,
        // since closing it releases the lock.
        const int runningSave = ::open(dir.filePath(running).toLocal8Bit().constData(), O_RDONLY);
        QVERIFY(::flock(runningSave, LOCK_EX) == 0);

        SaveTest(test, path);
        ::close(runningSave);

        // Sorted to match a listing ordered by name. The two leftovers are the names that must be
        // missing from it.
        QStringList expected = others + QStringList{running, "keep.test"};
        expected.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        QVERIFY(QFileInfo(dir.filePath(".keep.test.saving-Dir123")).isDir());
        CTest saved;
        QCOMPARE(ParseTest(ReadWholeFile(path), saved), ParseResult::Loaded);
    }
};

// Starts a QCoreApplication, which needs no display, and runs the slots. The .moc file is included
// after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestFileTest)
#include "tst_testfile.moc"
