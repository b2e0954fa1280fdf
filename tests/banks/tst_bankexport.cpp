// Tests going out as question banks and coming back: the sample test through
// test-tool, every kind of question and picture in memory, the list of what a
// format does not keep, and the tool's refusals.

#include "banks/BankExport.h"
#include "banks/BankImport.h"
#include "banks/Weights.h"
#include "tests/tools/ToolRunner.h"
#include "tools/LoadForTool.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(ExportFormat)

namespace {

PictureRef Picture(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
    auto picture = std::make_shared<Bitmap>(width, height, Pixel24Bit);
    std::uint32_t colour = seed;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            picture->SetPixel(x, y, (colour = colour * 1103515245u + 12345u) & 0x00FFFFFFu);
    return picture;
}

TestRec Question(std::string text, std::uint8_t kind, std::vector<OTBRec> answers,
                 std::uint8_t numbering = 0) {
    TestRec question;
    question.Text = std::move(text);
    question.AnswerKind = kind;
    question.Numbering = numbering;
    question.Answers = std::move(answers);
    return question;
}

// Points keep their proportions: option i's share of full credit is the same.
bool SameShares(const TestRec& a, const TestRec& b) {
    for (std::size_t i = 0; i < a.Answers.size(); ++i)
        if (a.Answers[i].Points * FullCredit(b) != b.Answers[i].Points * FullCredit(a))
            return false;
    return true;
}

QStringList Lines(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines)
        list << QString::fromStdString(line);
    return list;
}

// The weights a bank file gives its answers, as written.
QStringList WrittenWeights(const QByteArray& bank, ExportFormat format) {
    static const QRegularExpression fraction(QStringLiteral("fraction=\"([^\"]*)\""));
    static const QRegularExpression mark(QStringLiteral("\\n\\t([=~])(%([^%]*)%)?"));
    QStringList weights;
    const QString text = QString::fromUtf8(bank);
    if (format == ExportFormat::MoodleXml) {
        for (const auto& match : fraction.globalMatch(text))
            weights << match.captured(1);
        return weights;
    }
    for (const auto& match : mark.globalMatch(text))
        weights << (match.hasCaptured(3)                          ? match.captured(3)
                    : match.capturedView(1) == QLatin1String("=") ? QStringLiteral("100")
                                                                  : QStringLiteral("0"));
    return weights;
}

// A test with something of everything that a bank format may not keep.
CTest EverythingLost() {
    CTest test;
    OptRec& options = test.Options;
    options.TimeMode = TimeForEachQuestion;
    options.Seconds = 60;
    options.ScoringMode = 3;
    options.RandomSubset = true;
    options.AskCount = 1;
    options.ShuffleAnswers = true;
    options.Formula = "@ \"5\"";
    options.EditPassword = "secret";
    options.AnswerFont.Size = 12;
    options.KeepProtocol = true;
    TestRec pictured = Question("Flag?", OneChoice, {{"yes", 1, true}, {"no", 0, false}}, 9);
    pictured.PictureCount = 1;
    pictured.Picture1 = Picture(2, 2, 1);
    test.AddQuestion(pictured);
    test.AddQuestion(Question("Lake?", TypedAnswer, {{"Baikal", 2, true}}));
    test.AddQuestion(Question("Nothing to choose", OneChoice, {}));
    test.AddQuestion(Question("Points for a wrong option", OneChoice,
                              {{"right", 2, true}, {"wrong", 1, false}}, 5));
    test.AddQuestion(Question(" Outer spaces", OneChoice, {{"a", 1, true}, {"b", 0, false}}, 5));
    test.AddQuestion(Question("No one is right", OneChoice, {{"a", 0, false}, {"b", 0, false}}, 5));
    test.AddQuestion(Question("Blank", OneChoice, {{"a", 1, true}, {" ", 0, false}}, 5));
    return test;
}

} // namespace

class BankExportTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    std::string Path(const QString& name) const { return dir_.filePath(name).toStdString(); }

    std::string SampleTest() {
        const std::string sample = Path("sample.test");
        const ToolRun build = RunToolWith({"build", EXAMPLES_DIR "/sample.json", sample});
        if (build.Status != 0)
            qWarning("%s", build.Err.c_str());
        return sample;
    }

private slots:
    // Exported by test-tool and imported again, the sample test keeps every
    // question, option text and correct option; Moodle XML its points and
    // pictures too, GIFT its points in proportion.
    void sampleRoundTrips_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("everything");
        QTest::newRow("gift") << "gift"
                              << "gift" << false;
        QTest::newRow("moodle-xml") << "moodle-xml"
                                    << "xml" << true;
    }

    void sampleRoundTrips() {
        QFETCH(QString, format);
        QFETCH(QString, extension);
        QFETCH(bool, everything);
        const std::string sample = SampleTest();
        const std::string bank = Path("sample." + extension);
        const std::string back = Path("back-" + format + ".test");
        QCOMPARE(RunToolWith({"export", sample, bank, "--format", format.toStdString()}).Status, 0);
        const ToolRun import = RunToolWith({"import", bank, back});
        QCOMPARE(import.Status, 0);
        QCOMPARE(import.Err, "test-tool: import: " + bank + " read as UTF-8\n");

        const CTest original = LoadForTool(sample);
        const CTest reread = LoadForTool(back);
        QCOMPARE(reread.QuestionCount(), original.QuestionCount());
        for (std::size_t i = 0; i < original.Questions().size(); ++i) {
            const TestRec& was = original.Questions()[i];
            const TestRec& is = reread.Questions()[i];
            QCOMPARE(is.Text, was.Text);
            QCOMPARE(is.AnswerKind, was.AnswerKind);
            QCOMPARE(is.Answers.size(), was.Answers.size());
            for (std::size_t j = 0; j < was.Answers.size(); ++j) {
                QCOMPARE(is.Answers[j].Text, was.Answers[j].Text);
                QCOMPARE(is.Answers[j].Correct, was.Answers[j].Correct);
                if (everything)
                    QCOMPARE(is.Answers[j].Points, was.Answers[j].Points);
            }
            QVERIFY(SameShares(is, was));
            if (everything) {
                QCOMPARE(is.PictureCount, was.PictureCount);
                QVERIFY(is.PictureCount == 0 || *is.Picture1 == *was.Picture1);
            } else {
                QCOMPARE(is.PictureCount, 0);
            }
        }
    }

    // Questions of every kind with awkward texts come back exactly, and in
    // Moodle XML two pictures, more numbering styles and options worth nothing
    // with them; nothing is listed as lost.
    void everyKindRoundTrips_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<bool>("moodle");
        QTest::newRow("gift") << ExportFormat::Gift << false;
        QTest::newRow("moodle-xml") << ExportFormat::MoodleXml << true;
    }

    void everyKindRoundTrips() {
        QFETCH(ExportFormat, format);
        QFETCH(bool, moodle);
        CTest test;
        test.Options.ScoringMode = 1;
        TestRec first =
            Question("Signs =#:\\ and <b>&amp;</b>\r\non two  lines", OneChoice,
                     {{"best", 3, true}, {"%good", 1, true}, {"bad", 0, false}}, moodle ? 4 : 5);
        if (moodle) {
            first.PictureCount = 2;
            first.Picture1 = Picture(3, 2, 7);
            first.Picture2 = Picture(1, 4, 8);
        }
        test.AddQuestion(first);
        test.AddQuestion(Question("Several", SeveralChoices,
                                  {{"two", 2, true}, {"one", 1, true}, {"none", 0, false}},
                                  moodle ? 7 : 5));
        test.AddQuestion(Question("Typed", TypedAnswer, {{"yes", 1, true}, {"no", 0, false}}));
        // Texts that begin as GIFT's format markers do.
        test.AddQuestion(Question("[html]<b>Marked</b>", OneChoice,
                                  {{"[plain]a", 1, true}, {"[HTML]b", 0, false}}, 5));
        // GIFT has weights only: its right answers are worth something.
        if (moodle)
            test.AddQuestion(Question("Nothing is worth anything", SeveralChoices,
                                      {{"a", 0, true}, {"b", 0, true}, {"c", 0, false}}));

        const ExportResult exported = ExportBank(test, format);
        QCOMPARE(Lines(exported.NotKept), QStringList());
        const ImportResult back =
            ImportBank(exported.Bytes,
                       format == ExportFormat::Gift ? BankFormat::Gift : BankFormat::MoodleXml);
        QVERIFY(back.LeftOut.empty());
        QVERIFY(back.Questions == test.Questions());
    }

    // Moodle takes only the weights of its grade list: the nearest is written,
    // and each change is told.
    void weightsMoodleTakes_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<std::uint8_t>("kind");
        QTest::addColumn<std::vector<std::uint8_t>>("points");
        QTest::addColumn<QStringList>("weights"); // as written
        QTest::addColumn<QStringList>("notKept");
        using P = std::vector<std::uint8_t>;
        const QString changed =
            QStringLiteral("Questions[0].Answers[%1]: weight %2 is written as %3, the nearest "
                           "Moodle takes");
        const QString points = QStringLiteral("Questions[0]: the points are not kept");
        for (const auto& [name, format] :
             {std::pair{"gift", ExportFormat::Gift}, {"moodle-xml", ExportFormat::MoodleXml}}) {
            const auto row = [&](const char* what) -> QTestData& {
                return QTest::newRow(qPrintable(QString::fromLatin1(name) + QLatin1Char(' ') +
                                                QLatin1String(what)))
                       << format;
            };
            row("several choices of 4 and 3")
                << std::uint8_t(SeveralChoices) << P{4, 3, 0} << QStringList{"60", "40", "0"}
                << QStringList{changed.arg(0).arg("57.14286").arg("60"),
                               changed.arg(1).arg("42.85714").arg("40"), points};
            row("one choice of 7 and 2")
                << std::uint8_t(OneChoice) << P{7, 2} << QStringList{"100", "30"}
                << QStringList{changed.arg(1).arg("28.57143").arg("30"), points};
            row("thirds") << std::uint8_t(OneChoice) << P{3, 1, 0}
                          << QStringList{"100", "33.33333", "0"} << QStringList{};
            row("sevenths") << std::uint8_t(SeveralChoices) << P{1, 1, 1, 1, 1, 1, 1}
                            << QStringList(7, "14.28571") << QStringList{};
            row("a correct option worth little")
                << std::uint8_t(SeveralChoices) << P{99, 1} << QStringList{"100", "5"}
                << QStringList{changed.arg(0).arg("99").arg("100"),
                               changed.arg(1).arg("1").arg("5"), points};
        }
    }

    void weightsMoodleTakes() {
        QFETCH(ExportFormat, format);
        QFETCH(std::uint8_t, kind);
        QFETCH(std::vector<std::uint8_t>, points);
        QFETCH(QStringList, weights);
        QFETCH(QStringList, notKept);
        std::vector<OTBRec> options;
        for (const std::uint8_t point : points)
            options.push_back({"o" + std::to_string(options.size()), point, point > 0});
        CTest test;
        test.Options.ScoringMode = 1;
        test.AddQuestion(Question("Q", kind, options, 5));
        const ExportResult exported = ExportBank(test, format);
        QCOMPARE(Lines(exported.NotKept), notKept);
        QCOMPARE(WrittenWeights(exported.Bytes, format), weights);
    }

    void listsWhatIsNotKept_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QStringList>("notKept");
        const QStringList testWide = {
            "Options.TimeMode: the time limit is not kept",
            "Options.ScoringMode: the scoring rule is not kept",
            "Options.RandomSubset: asking a random subset is not kept",
            "Options.ShuffleAnswers: shuffling the options is not kept",
            "Options.Formula: the grading formula is not kept",
            "Options.EditPassword: the edit password is not kept",
            "Options.AnswerFont: the font is not kept",
            "Protocol: the protocol is not kept",
        };
        QTest::newRow("gift") << ExportFormat::Gift
                              << testWide + QStringList{
                                                "Questions[0]: numbering style 9 is not kept",
                                                "Questions[0]: the pictures are not kept",
                                                "Questions[1]: the points are not kept",
                                                "Questions[2]: left out, it has no answer options",
                                                "Questions[3]: the points are not kept",
                                                "Questions[4]: the question text is not kept as "
                                                "written",
                                                "Questions[5]: does not read back: no answer "
                                                "earns credit",
                                                "Questions[6]: left out, an option has no text",
                                            };
        QStringList xmlWide = testWide;
        xmlWide.removeAt(3); // Moodle XML keeps the shuffling
        QTest::newRow("moodle-xml")
            << ExportFormat::MoodleXml
            << xmlWide + QStringList{
                             "Questions[0]: numbering style 9 is not kept",
                             "Questions[2]: left out, it has no answer options",
                             "Questions[3]: the points are not kept",
                             "Questions[5]: does not read back: no answer earns credit",
                             "Questions[6]: does not read back: a text made only of characters "
                             "the test file does not keep \" \"",
                         };
    }

    void listsWhatIsNotKept() {
        QFETCH(ExportFormat, format);
        QFETCH(QStringList, notKept);
        const ExportResult exported = ExportBank(EverythingLost(), format);
        QCOMPARE(Lines(exported.NotKept), notKept);
        // A bare mark would spoil the whole file for other readers.
        QVERIFY(!QString::fromUtf8(exported.Bytes).contains(QRegularExpression("[~=]\\s*\n")));
    }

    void toolCommands_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("input"); // for "-"
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("messages");
        const QString sample = QString::fromStdString(SampleTest());
        const QString out = QString::fromStdString(Path("out.test"));
        QTest::newRow("a name that tells no format")
            << QStringList{"import", sample, out} << "" << 2
            << "test-tool: import: the name of " + sample +
                   " does not tell its format; give --format\n";
        QTest::newRow("standard input needs a format")
            << QStringList{"import", "-", out} << "Q? {=a}" << 2
            << "test-tool: import: the name of - does not tell its format; give --format\n";
        QTest::newRow("an unknown import format")
            << QStringList{"import", "-", out, "--format", "qti"} << "" << 2
            << "test-tool: import: --format: gift, aiken or moodle-xml expected\n";
        QTest::newRow("nothing a test can take")
            << QStringList{"import", "-", out, "--format", "gift"}
            << "Сопоставьте. {=a -> b}\n\nОпишите. {}\n"
            << 2
            << "test-tool: import: - read as UTF-8\n"
               "test-tool: warning: line 1: left out: a matching question\n"
               "test-tool: warning: line 3: left out: an essay question\n"
               "test-tool: import: - holds no question a test can take\n";
        QTest::newRow("characters lost on the way")
            << QStringList{"import", "-", out, "--format", "aiken"}
            << "Знак ✓ или \\{ – «да»?\nA. да\nB. нет\nANSWER: B\n"
            << 0
            << "test-tool: import: - read as UTF-8\n"
               "test-tool: warning: line 1: characters the test file does not keep are replaced: "
               "– → -\n"
               "test-tool: warning: line 1: characters the test file does not keep are left out: "
               "✓{\n";
        QTest::newRow("export needs a format")
            << QStringList{"export", sample, out} << "" << 2
            << "test-tool: export: --format gift or --format moodle-xml is needed\n";
        QTest::newRow("no export to aiken")
            << QStringList{"export", sample, out, "--format", "aiken"} << "" << 2
            << "test-tool: export: --format: gift or moodle-xml expected\n";
    }

    void toolCommands() {
        QFETCH(QStringList, args);
        QFETCH(QString, input);
        QFETCH(int, status);
        QFETCH(QString, messages);
        std::vector<std::string> arguments;
        for (const QString& arg : args)
            arguments.push_back(arg.toStdString());
        std::remove(Path("out.test").c_str());
        const ToolRun run = RunToolWith(arguments, input.toStdString());
        QCOMPARE(run.Status, status);
        QCOMPARE(QString::fromStdString(run.Err), messages);
        QCOMPARE(QFile::exists(QString::fromStdString(Path("out.test"))), status == 0);
    }

    void exportsToStandardOutput() {
        const ToolRun run = RunToolWith({"export", SampleTest(), "-", "--format", "gift"});
        QCOMPARE(run.Status, 0);
        QVERIFY(QString::fromStdString(run.Out).startsWith(
            "::Вопрос 1::Какой город является столицей Российской Федерации? {\n\t=Москва\n"));
    }
};

QTEST_GUILESS_MAIN(BankExportTest)
#include "tst_bankexport.moc"
