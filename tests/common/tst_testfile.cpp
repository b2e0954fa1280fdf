#include "Cp1251Literal.h"
#include "SampleTests.h"
#include "TestFile.h"
#include "TextCodec.h"
#include "VarInt.h"

#include <fstream>
#include <set>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <QTest>

namespace {

using Bytes = std::vector<std::uint8_t>;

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

Bytes Serialize(CTest test, std::uint64_t seed = 1) {
    Random random(seed);
    return SerializeTest(test, random);
}

std::uint32_t SizeField(const Bytes& file) {
    return file[3] | (file[4] << 8) | (file[5] << 16) | (std::uint32_t(file[6]) << 24);
}

std::set<std::size_t> ScrambledPositions(const Bytes& file) {
    std::set<std::size_t> positions;
    ByteReader in(file, SizeField(file) + 7);
    while (!in.AtEnd())
        positions.insert(std::size_t(ReadVarInt(in).Value));
    return positions;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// What the reader gives back for a test saved from memory.
CTest AsLoaded(CTest test) {
    CTest loaded;
    if (ParseTest(Serialize(test), loaded) != ParseResult::Loaded)
        qFatal("a saved test did not load");
    return loaded;
}

CTest OneQuestionWithOptions(std::size_t options, std::uint8_t kind) {
    CTest test;
    TestRec question;
    question.AnswerKind = kind;
    question.Answers.resize(options);
    test.AddQuestion(question);
    test.Options.KeepProtocol = true;
    return test;
}

std::vector<std::uint32_t> PixelList(const Bitmap& picture) {
    return {picture.Pixels().begin(), picture.Pixels().end()};
}

Bitmap Recoded(Bitmap picture, std::uint8_t format) {
    picture.SetPixelFormat(format);
    return picture;
}

} // namespace

Q_DECLARE_METATYPE(ParseResult)

class TestFileTest : public QObject {
    Q_OBJECT

private slots:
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
        const Bytes file = Serialize(test);
        QCOMPARE(Bytes(file.begin() + 8, file.begin() + 11), (Bytes{0x01, 0x59, 0x03}));
        QCOMPARE(AsLoaded(test).Options.Seconds, 600);
    }

    void theProtocolIsStoredOnlyWhenKept() {
        CTest test = OneQuestionWithOptions(2, OneChoice);
        const std::size_t withCount = Serialize(test).size();
        test.Options.KeepProtocol = false;
        test.AddProtocolEntry(PlpRec{"x", 1, {AnswerRec{}}});
        QCOMPARE(Serialize(test).size(), withCount - 1);
        QCOMPARE(AsLoaded(test).ProtocolCount(), 0);
    }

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
        const std::uint32_t without = SizeField(Serialize(test));
        test.AddProtocolEntry(PlpRec{"", 0, {TypedAnswerRec(0, "abc")}});
        // user (2 bytes), points (1), question index (1), then the answer
        QCOMPARE(SizeField(Serialize(test)) - without, std::uint32_t(2 + 1 + 1 + answerBytes));
    }

    void fontsKeepSizeBoldAndItalicOnly() {
        CTest test;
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
        QVERIFY(loaded.Questions()[0].Picture1 != original.Questions()[0].Picture1);
    }

    void twoSavesDifferOnlyInScrambledBytes() {
        const Bytes a = Serialize(FullFeatureTest(), 1);
        const Bytes b = Serialize(FullFeatureTest(), 2);
        QCOMPARE(SizeField(a), SizeField(b));
        QVERIFY(a != b);
        std::set<std::size_t> scrambled = ScrambledPositions(a);
        scrambled.merge(ScrambledPositions(b));
        QCOMPARE(scrambled.size() > 0, true);
        for (std::size_t i = 0; i < SizeField(a) + 7; ++i)
            if (a[i] != b[i])
                QVERIFY2(scrambled.count(i), qPrintable(QString("byte %1").arg(i)));
        QVERIFY(*scrambled.begin() >= 30);
    }

    void picturesBelow24BitsAreWrittenAs24Bits() {
        CTest test;
        TestRec question;
        question.PictureCount = 2;
        question.Picture1 = GradientPicture(3, 3, Pixel8Bit);
        question.Picture2 = std::make_shared<Bitmap>(0, 5, Pixel1Bit);
        test.AddQuestion(question);
        const TestRec loaded = AsLoaded(test).Questions()[0];
        QCOMPARE(loaded.Picture1->PixelFormat(), Pixel24Bit);
        QCOMPARE(*loaded.Picture1, Recoded(*question.Picture1, Pixel24Bit));
        QCOMPARE(loaded.Picture2->Width(), 0u);
        QCOMPARE(loaded.Picture2->Height(), 5u);
    }

    void entriesTheReaderCouldNotTakeAreLeftOut() {
        CTest test = OneQuestionWithOptions(2, OneChoice);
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
        question.Text = std::string(70000, 'x');
        test.AddQuestion(question);
        QCOMPARE(AsLoaded(test).Questions()[0].Text.size(), std::size_t(65535));
    }

    void savingSetsAskCountUnlessRandom() {
        CTest test = OneQuestionWithOptions(1, OneChoice);
        test.Options.AskCount = 9;
        Serialize(test);
        QCOMPARE(AsLoaded(test).Options.AskCount, 1);
        test.Options.RandomSubset = true;
        test.Options.AskCount = 0;
        QCOMPARE(AsLoaded(test).Options.AskCount, 0);
    }

    void everyCutOfAFileIsRefused() {
        const Bytes file = Serialize(FullFeatureTest());
        for (std::size_t length = 3; length < file.size(); ++length) {
            CTest test;
            QCOMPARE(ParseTest(Bytes(file.begin(), file.begin() + std::ptrdiff_t(length)), test),
                     ParseResult::Damaged);
            QCOMPARE(test, CTest{});
        }
    }

    void changedBytesAreRefusedOrLoaded() {
        const Bytes file = Serialize(FullFeatureTest());
        int damaged = 0;
        for (std::size_t at = 0; at < file.size(); ++at)
            for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
                Bytes changed = file;
                changed[at] ^= flip;
                CTest test;
                const ParseResult result = ParseTest(changed, test);
                damaged += result == ParseResult::Damaged;
                if (result != ParseResult::Loaded)
                    QCOMPARE(test, CTest{});
            }
        QVERIFY(damaged > 0);
    }

    // A refusal leaves the test in memory as it was.
    void refusedBytes_data() {
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<ParseResult>("result");
        QTest::newRow("empty") << Bytes{} << ParseResult::NotATest;
        QTest::newRow("two bytes") << Bytes{0x33, 0x24} << ParseResult::NotATest;
        QTest::newRow("text") << Bytes{'h', 'e', 'l', 'l', 'o', '!', '!', '!'}
                              << ParseResult::NotATest;
        QTest::newRow("marker of another word") << EncodeText("tess", 1) << ParseResult::NotATest;

        const Bytes empty = Serialize(CTest{});
        Bytes sizePastEnd = empty;
        sizePastEnd[3] = 200;
        QTest::newRow("size field past the end") << sizePastEnd << ParseResult::Damaged;
        Bytes questionsWithoutData = empty;
        questionsWithoutData.back() = 0x04; // two questions, none there
        QTest::newRow("count past the end") << questionsWithoutData << ParseResult::Damaged;

        CTest pictured;
        TestRec question;
        question.PictureCount = 1;
        question.Picture1 = GradientPicture(1, 1, Pixel24Bit);
        pictured.AddQuestion(question);
        Bytes badFormat = Serialize(pictured);
        // width, height, then the format code, before the three pixel bytes and the option count
        badFormat[badFormat.size() - 5] = 9;
        QTest::newRow("unknown pixel format") << badFormat << ParseResult::Damaged;
    }
    void refusedBytes() {
        QFETCH(Bytes, bytes);
        QFETCH(ParseResult, result);
        CTest test = FullFeatureTest();
        QCOMPARE(ParseTest(bytes, test), result);
        QCOMPARE(test, FullFeatureTest());
    }

    void passwords() {
        QTemporaryDir dir;
        const std::filesystem::path path = dir.filePath("p.test").toStdString();
        CTest protectedTest = FullFeatureTest();
        SaveTest(protectedTest, path);
        const Bytes before = ReadWholeFile(path);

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
            QCOMPARE(ui.asked, 1);
            QCOMPARE(ui.messages, c.messages);
            QCOMPARE(test == CTest{}, c.refused);
            QCOMPARE(ReadWholeFile(path), before);
        }

        CTest client;
        ScriptedUi silent;
        QVERIFY(!LoadTest(client, path, false, silent));
        QCOMPARE(silent.asked, 0);
        QCOMPARE(client.Options.EditPassword, Cp1251("Секрет 42"));
    }

    void aPasswordWithCharactersTheFileLacksCanStillBeTyped() {
        CTest test;
        test.Options.EditPassword = "p{ss}\tword";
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
        const Bytes golden = ReadWholeFile(std::filesystem::path(GOLDEN_DIR) / name.toStdString());
        const CTest expected = full ? FullFeatureTest() : CTest{};
        CTest loaded;
        QCOMPARE(ParseTest(golden, loaded), ParseResult::Loaded);
        QCOMPARE(loaded, expected);
        QCOMPARE(Serialize(expected, 1), golden);
    }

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

    void aFailedSaveLeavesTheOldFile() {
        QTemporaryDir dir;
        const std::filesystem::path path = dir.filePath("keep.test").toStdString();
        CTest test = FullFeatureTest();
        SaveTest(test, path);
        const Bytes before = ReadWholeFile(path);
        QVERIFY_THROWS_EXCEPTION(FileError, SaveTest(test, path / "not-a-folder.test"));
        std::filesystem::create_directory(dir.filePath("folder").toStdString());
        QVERIFY_THROWS_EXCEPTION(FileError, SaveTest(test, dir.filePath("folder").toStdString()));
        QCOMPARE(ReadWholeFile(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.test"});
        QVERIFY_THROWS_EXCEPTION(FileError, ReadWholeFile(dir.filePath("missing").toStdString()));
    }
};

QTEST_GUILESS_MAIN(TestFileTest)
#include "tst_testfile.moc"
