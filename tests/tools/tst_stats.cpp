// stats: the figures of a protocol for reading, scripts and spreadsheets.

#include "tests/tools/ToolRunner.h"
#include "common/Csv.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Text that is not JSON gives an empty object. A key that is absent then reads as undefined, which
// isNull() does not accept, so the isNull() checks below also prove that the key is there.
QJsonObject ParseObject(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

// Empty parts are kept: blank lines show up as empty strings, and so does the end of the text
// after the last \r\n.
QStringList CsvLines(const std::string& csv) {
    return QString::fromStdString(csv).split(QStringLiteral("\r\n"));
}

} // namespace

// Both tests are built once and then only read; refusals writes its junk file beside them.
class StatsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::string sample_;
    std::string empty_;

private slots:
    void initTestCase() {
        sample_ = dir_.filePath("sample.test").toStdString();
        QCOMPARE(RunToolWith({"build", EXAMPLES_DIR "/sample.json", sample_}).Status, 0);
        // One question and no protocol, for the figures that cannot be computed without attempts.
        empty_ = dir_.filePath("empty.test").toStdString();
        WriteFileText(dir_.filePath("empty.json").toStdString(),
                      R"({"Questions": [{"Text": "?", "Answers": [{"Text": "a", "Points": 1}]}]})");
        QCOMPARE(RunToolWith({"build", dir_.filePath("empty.json").toStdString(), empty_}).Status,
                 0);
    }

    // The sample's three attempts: 14, 7 and 2 points of 14.
    void json() {
        const ToolRun run = RunToolWith({"stats", sample_, "--json"});
        QCOMPARE(run.Status, 0);
        const QJsonObject figures = ParseObject(run.Out);
        QCOMPARE(figures["Attempts"].toInt(), 3);
        // The middle one of 14, 7 and 2.
        QCOMPARE(figures["Points"]["Median"].toDouble(), 7.0);
        // 2 points of 14 are 14.3 percent, given as 14.
        QCOMPARE(figures["Percent"]["Minimum"].toInt(), 14);
        QCOMPARE(figures["ReliabilityBasis"].toString(), QStringLiteral("Questions"));
        QCOMPARE(figures["ReliabilityQuestions"].toInt(), 8);
        QVERIFY(figures["Alpha"].isDouble());
        QVERIFY(figures["KR20"].isNull()); // several choices earn part of their maximum
        // With alpha at 0.9017, as the CSV shows it, this is the root of 0.0983, about 0.31. It is
        // computed from the alpha in the same output, so the two must agree.
        QCOMPARE(figures["ErrorRatio"].toDouble(), std::sqrt(1 - figures["Alpha"].toDouble()));
        QVERIFY(figures["Points"]["Skewness"].isDouble());
        QVERIFY(figures["Points"]["Kurtosis"].isNull()); // of three attempts
        // Three attempts leave one in each group compared, which is why Stronger below counts a
        // single answer.
        QCOMPARE(figures["GroupSize"].toInt(), 1);
        QVERIFY(figures["Advice"][0].toString().startsWith(QStringLiteral("Попыток мало (3")));
        QCOMPARE(
            figures["Results"].toArray(),
            QJsonArray({QJsonObject{{"Lines", QJsonArray{"Оценка «5» (отлично)"}}, {"Attempts", 1}},
                        QJsonObject{{"Lines", QJsonArray{"Оценка «2» (неудовлетворительно)"}},
                                    {"Attempts", 2}}}));

        const QJsonArray questions = figures["Questions"].toArray();
        QCOMPARE(questions.size(), 8);
        // The array counts from 0, so this is question 2, the same one as in the row that text()
        // looks for.
        const QJsonObject flag = questions[1].toObject();
        QCOMPARE(flag["Discrimination"].toDouble(), 0.0);
        QCOMPARE(flag["Flags"].toArray(), QJsonArray({"LowDiscrimination", "UnchosenOption"}));
        // Options 2 and 4 were chosen by nobody, which earns the UnchosenOption flag. The counts
        // add up to the three attempts.
        QCOMPARE(flag["OptionCounts"].toArray(), QJsonArray({2, 0, 1, 0}));
        // One right option out of four.
        QCOMPARE(flag["RandomGuess"].toDouble(), 0.25);
        QCOMPARE(flag["Stronger"].toObject(),
                 (QJsonObject{
                     {"Answers", 1}, {"OptionCounts", QJsonArray{1, 0, 0, 0}}, {"Unanswered", 0}}));
        const QJsonObject typed = questions[3].toObject();
        // The most frequent text comes first, and 2 + 1 accounts for all three attempts.
        QCOMPARE(typed["CommonTexts"].toArray(),
                 QJsonArray({QJsonObject{{"Text", "байкал"}, {"Attempts", 2}},
                             QJsonObject{{"Text", "ладога"}, {"Attempts", 1}}}));
        QCOMPARE(questions[4]["Unanswered"].toInt(), 1);
    }

    // No attempts: nothing is made up.
    void emptyProtocol() {
        // Zero attempts is a figure and is given as 0. Figures derived from attempts have to be
        // null, since a 0 would read as a measured result.
        const QJsonObject figures = ParseObject(RunToolWith({"stats", empty_, "--json"}).Out);
        QCOMPARE(figures["Attempts"].toInt(), 0);
        QVERIFY(figures["Points"].isNull());
        QVERIFY(figures["Alpha"].isNull());
        const QJsonObject question = figures["Questions"][0].toObject();
        // Known from the test itself, so it is there without attempts.
        QCOMPARE(question["MaxPoints"].toInt(), 1);
        QVERIFY(question["Facility"].isNull());
        QVERIFY(question["Discrimination"].isNull());
        QCOMPARE(question["Flags"].toArray(), QJsonArray());

        const ToolRun text = RunToolWith({"stats", empty_});
        QCOMPARE(text.Status, 0);
        QVERIFY(text.Out.starts_with("Попыток: 0\n"));
    }

    // Four tables one below the other, the question table last with one row per question.
    void csv() {
        const ToolRun run = RunToolWith({"stats", sample_, "--csv"});
        QCOMPARE(run.Status, 0);
        QVERIFY(run.Out.starts_with(Utf8ByteOrderMark));
        // The byte order mark takes three bytes in UTF-8. Left in, it would stick to the first
        // heading and fail the comparison below.
        const QStringList lines = CsvLines(run.Out.substr(3));
        QCOMPARE(lines.count(QString()), 4); // three blank lines between, one after the last
        QCOMPARE(lines[0], QStringLiteral("Показатель,Значение"));
        // Here the decimal sign is a point and there are four digits; the text form shows the same
        // figure as 0,902.
        QVERIFY(lines.contains(QStringLiteral("Альфа Кронбаха,0.9017")));
        QVERIFY(lines.contains(QStringLiteral("Оценка «2» (неудовлетворительно),2")));
        // indexOf matches the expression against a whole line, hence the .* at its end. It gives
        // -1 if no line fits; 0 is ruled out as well, because the first line belongs to another
        // table.
        const int header = int(lines.indexOf(QRegularExpression(QStringLiteral("№,Вопрос,.*"))));
        QVERIFY(header > 0);
        QVERIFY(lines[header + 1].startsWith(
            QStringLiteral("1,Какой город является столицей Российской Федерации?,1,3,1,")));
        // The counts are one field with commas inside, so it has to be quoted.
        QVERIFY(lines[header + 1].endsWith(QStringLiteral(",\"А: 2, Б: 1, В: 0, Г: 0\"")));
    }

    void text() {
        const ToolRun run = RunToolWith({"stats", sample_});
        QCOMPARE(run.Status, 0);
        // The deviation is that of a sample: 14, 7 and 2 have the mean 7.67, the squared distances
        // add up to 72.67, and the root of 72.67 / 2 is 6.03. Dividing by 3 would give 4.92.
        const QString text = QString::fromStdString(run.Out);
        // Decimal commas, as in the programs.
        QVERIFY(text.contains(QStringLiteral("СКО баллов: 6,03\n")));
        // KR-20, null in the JSON, is a dash here.
        QVERIFY(text.contains(QStringLiteral("Альфа Кронбаха: 0,902\nKR-20: -\n")));
        QVERIFY(text.contains(QStringLiteral("Надёжность теста (альфа Кронбаха 0,902) высокая")));
        QVERIFY(text.contains(QStringLiteral("      2  Оценка «2» (неудовлетворительно)\n")));
        // The expression leaves the column widths free but fixes the figures, their order and the
        // remarks. Options 2 and 4 are the zeros of OptionCounts in json().
        QVERIFY(text.contains(QRegularExpression(
            QStringLiteral("\n +2 +1 +3 +1 +66,7 % +25,0 % +0,58 +0,00 +0,0 % +7,1 % +3,6 %  "
                           "плохо отличает сильных от слабых; никто не выбрал варианты 2, 4\n"))));
        QVERIFY(text.contains(QStringLiteral("«байкал»: 2, «ладога»: 1\n")));
        QVERIFY(text.contains(QStringLiteral(
            "плохо отличает сильных от слабых: уточните формулировку, замените неправдоподобные "
            "варианты\n")));
    }

    // The first row runs on the good sample, so only the options can be at fault. The second needs
    // a file that is no test.
    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("two forms")
            << QStringList{"--json", "--csv"} << 2 << "--json, --csv and --xlsx exclude each other";
        QTest::newRow("not a test") << QStringList{} << 1 << "Файл не опознан";
    }
    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        std::vector<std::string> command{"stats"};
        // Status 1 is expected of the junk file alone, so it also selects which file goes on the
        // command line.
        if (status == 1) {
            WriteFileText(dir_.filePath("junk.test").toStdString(), "not a test");
            command.push_back(dir_.filePath("junk.test").toStdString());
        } else {
            command.push_back(sample_);
        }
        for (const QString& arg : args)
            command.push_back(arg.toStdString());
        const ToolRun run = RunToolWith(command);
        QCOMPARE(run.Status, status);
        // Nothing may reach the standard output of a refused run, or a script reading it could
        // take the error for figures.
        QVERIFY(run.Out.empty());
        QVERIFY(QString::fromStdString(run.Err).contains(message));
    }
};

QTEST_GUILESS_MAIN(StatsTest)
#include "tst_stats.moc"
