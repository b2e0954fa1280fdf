// stats --xlsx and protocol --xlsx: workbooks read back by openpyxl, a reader of their own, with
// numbers stored as numbers.

#include "tests/tools/ToolRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A member of an object read back.
QJsonValue Of(const QJsonValue& object, const char* key) {
    // A value that is not an object, or lacks the key, gives an undefined value instead of an
    // error, so calls can be chained and a missing cell shows up as a failed comparison.
    return object.toObject().value(QLatin1String(key));
}

// Each sheet of the workbook as read_workbook.py gives it.
QJsonArray ReadBack(const QString& path) {
    // The script prints JSON on standard output. If it fails or takes over 60 seconds, its
    // standard error goes to the log and the function carries on; output that is no JSON array
    // gives an empty array, which the callers' check of the sheet count then catches.
    QProcess python;
    python.start(QStringLiteral(PYTHON3), {QStringLiteral(READ_WORKBOOK), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qWarning() << python.readAllStandardError();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Gives an empty object when no sheet has the name.
QJsonObject Sheet(const QJsonArray& sheets, const QString& name) {
    for (const QJsonValue& sheet : sheets)
        if (Of(sheet, "name").toString() == name)
            return sheet.toObject();
    return {};
}

// The row whose first cell is `label`.
QJsonArray RowOf(const QJsonObject& sheet, const QString& label) {
    // The first match wins, so a label that occurs twice in a sheet gives its upper row.
    for (const QJsonValue& row : sheet["rows"].toArray())
        if (Of(row[0], "v").toString() == label)
            return row.toArray();
    return {};
}

// A cell comes back as "t" for its type, "v" for its value and "f" for its number format. The type
// is compared too, so that a number stored as text fails. The fuzzy comparison is relative, which
// lets fractions such as 23.0 / 3 lose their last digits on the way through the file; it suits
// only expected values other than 0.
bool IsNumber(const QJsonValue& cell, double value, const QString& format) {
    return Of(cell, "t").toString() == QStringLiteral("n") &&
           qFuzzyCompare(Of(cell, "v").toDouble(), value) && Of(cell, "f").toString() == format;
}

} // namespace

// The cases share one test file, built once from the sample JSON, and each writes its own workbook
// beside it.
class WorkbooksTest : public QObject {
    Q_OBJECT

private:
    // The folder is deleted with this object, so the sample and the workbooks last until all cases
    // have run.
    QTemporaryDir dir_;
    std::string sample_;

    // For command arguments, which are std::string; ReadBack takes the QString from dir_.filePath
    // directly.
    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

private slots:
    void initTestCase() {
        sample_ = Path("sample.test");
        // Qt Test runs this before the other cases and skips them all if it fails, so they can
        // rely on sample_ being there.
        QCOMPARE(RunToolWith({"build", EXAMPLES_DIR "/sample.json", sample_}).Status, 0);
    }

    // The sample's three attempts: 14, 7 and 2 points of 14.
    void statistics() {
        const ToolRun run = RunToolWith({"stats", sample_, "--xlsx", Path("stats.xlsx")});
        QCOMPARE(run.Status, 0);
        // With --xlsx the figures go to the workbook alone, and standard output stays empty.
        QVERIFY(run.Out.empty());
        const QJsonArray sheets = ReadBack(dir_.filePath("stats.xlsx"));
        QCOMPARE(sheets.size(), 3);
        QCOMPARE(Of(sheets[0], "name").toString(), QStringLiteral("Тест"));
        QCOMPARE(Of(sheets[1], "name").toString(), QStringLiteral("Вопросы"));
        QCOMPARE(Of(sheets[2], "name").toString(), QStringLiteral("Варианты"));
        for (const QJsonValue& sheet : sheets) {
            // Freezing at A2 keeps the rows above it, here the heading row, in view while
            // scrolling.
            QCOMPARE(Of(sheet, "freeze").toString(), QStringLiteral("A2"));
            QVERIFY(Of(sheet, "bold").toArray().at(0).toBool());
        }

        const QJsonObject test = Sheet(sheets, QStringLiteral("Тест"));
        QVERIFY(IsNumber(RowOf(test, QStringLiteral("Попыток"))[1], 3, QStringLiteral("0")));
        // (14 + 7 + 2) / 3 = 23 / 3, about 7.67. The cell holds the full value and only its format
        // cuts it to two places.
        QVERIFY(IsNumber(RowOf(test, QStringLiteral("Средний балл"))[1], 23.0 / 3,
                         QStringLiteral("0.00")));
        // Each attempt's percent is a whole number before the mean is taken: 100, 50 and 14 (2 of
        // 14 is 14.28...), so the sum is 1.64. The unrounded shares would give about 1.643 and
        // fail.
        QVERIFY(IsNumber(RowOf(test, QStringLiteral("Средний процент"))[1], 1.64 / 3,
                         QStringLiteral("0.0%")));
        // A range holds two numbers, so this cell alone among the figures checked here is a text.
        QCOMPARE(Of(RowOf(test, QStringLiteral("Баллы"))[1], "v").toString(),
                 QStringLiteral("от 2 до 14"));
        // Only the type is checked: the coefficient must be present and stored as a number.
        QVERIFY(Of(RowOf(test, QStringLiteral("Альфа Кронбаха"))[1], "t").toString() == "n");
        // The full-score attempt gets «5», as the protocol case shows, which leaves the attempts
        // at 50% and 14% for this count.
        QCOMPARE(
            Of(RowOf(test, QStringLiteral("Оценка «2» (неудовлетворительно)"))[1], "v").toInt(), 2);
        // An absent figure is an empty cell, not a text.
        QVERIFY(Of(RowOf(test, QStringLiteral("KR-20"))[1], "v").isNull());

        const QJsonObject questions = Sheet(sheets, QStringLiteral("Вопросы"));
        // Row 0 is the heading, so index 2 is the second question.
        const QJsonArray second = questions["rows"].toArray().at(2).toArray();
        QVERIFY(IsNumber(second[0], 2, QStringLiteral("0")));
        QCOMPARE(Of(second[1], "v").toString(),
                 QStringLiteral("Флаг какой страны изображён на рисунке?"));
        QVERIFY(IsNumber(second[6], 2.0 / 3, QStringLiteral("0.0%"))); // facility
        QVERIFY(IsNumber(second[7], 0.25, QStringLiteral("0.0%")));    // random guess
        // Only the start of the remark is compared, which leaves the rest of its wording free to
        // change.
        QVERIFY(Of(second[13], "v").toString().startsWith(QStringLiteral("плохо отличает")));
        // The texts get the room, the numbers what they need.
        const QJsonArray widths = questions["widths"].toArray();
        // A ratio is compared and not exact widths: the question text's column must be over twice
        // as wide as the number's.
        QVERIFY(widths.at(1).toDouble() > 2 * widths.at(0).toDouble());

        // Four options of the first question: Москва chosen twice of three.
        const QJsonArray moscow =
            Sheet(sheets, QStringLiteral("Варианты"))["rows"].toArray().at(1).toArray();
        // Row 1 is the first option of question 1. Its cells hold the question's number at 0, the
        // option's text at 2, whether it is correct at 3, how often it was chosen at 5 and that as
        // a share of the attempts at 6.
        QVERIFY(IsNumber(moscow[0], 1, QStringLiteral("0")));
        QCOMPARE(Of(moscow[2], "v").toString(), QStringLiteral("Москва"));
        QCOMPARE(Of(moscow[3], "v").toString(), QStringLiteral("да"));
        QVERIFY(IsNumber(moscow[5], 2, QStringLiteral("0")));
        QVERIFY(IsNumber(moscow[6], 2.0 / 3, QStringLiteral("0.0%")));
        // A third of three attempts is a single attempt, the one with full points, so the share is
        // 1 when it chose this option.
        QVERIFY(IsNumber(moscow[7], 1, QStringLiteral("0.0%"))); // the stronger third
    }

    // Checks the heading, the numbering of all three attempts and the whole line of the first,
    // whose figures are known from its full score.
    void protocol() {
        const ToolRun run = RunToolWith({"protocol", sample_, "--xlsx", Path("protocol.xlsx")});
        QCOMPARE(run.Status, 0);
        const QJsonArray sheets = ReadBack(dir_.filePath("protocol.xlsx"));
        QCOMPARE(sheets.size(), 1);
        const QJsonObject protocol = sheets[0].toObject();
        QCOMPARE(protocol["name"].toString(), QStringLiteral("Протокол"));
        QCOMPARE(protocol["freeze"].toString(), QStringLiteral("A2"));
        const QJsonArray rows = protocol["rows"].toArray();
        // One heading row and three attempts.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(Of(rows[0][1], "v").toString(), QStringLiteral("Данные тестируемых"));
        // Answers start at column 6, so answer 8 stands at 6 + 8 - 1 = 13. By the same count
        // columns 6 and 9, checked below, are answers 1 and 4.
        QCOMPARE(Of(rows[0][13], "v").toString(), QStringLiteral("Ответ 8"));
        QCOMPARE(Of(rows[1][1], "v").toString(), QStringLiteral("Смирнова Анна, 6 «А»"));
        // The first column numbers the attempts from 1, which here equals the row index because
        // the heading takes row 0.
        for (int row = 1; row <= 3; ++row)
            QVERIFY(IsNumber(rows[row][0], row, QStringLiteral("0")));
        QVERIFY(IsNumber(rows[1][2], 14, QStringLiteral("0")));
        QVERIFY(IsNumber(rows[1][3], 14, QStringLiteral("0")));
        // The percent is the plain number 100 with format "0", unlike the statistics workbook,
        // which stores a fraction and shows it as a percent.
        QVERIFY(IsNumber(rows[1][4], 100, QStringLiteral("0")));
        // Every result line, the attempt's own numbers too, as the CSV has them.
        QCOMPARE(Of(rows[1][5], "v").toString(),
                 QStringLiteral("Результат 100% / Оценка «5» (отлично)"));
        QCOMPARE(Of(rows[1][6], "v").toString(), QStringLiteral("Москва"));
        QCOMPARE(Of(rows[1][9], "v").toString(), QStringLiteral("байкал"));
    }

    // The rows leave out the test file, which refusals() puts in after the command's name. Status
    // 2 stands for contradictory options, 3 for an output that cannot be written.
    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("stats in two forms")
            << QStringList{"stats", "--json", "--xlsx", "x.xlsx"} << 2 << "exclude each other";
        QTest::newRow("protocol in two forms")
            << QStringList{"protocol", "--csv", "--xlsx", "x.xlsx"} << 2 << "one of them";
        QTest::newRow("a folder that is not there")
            << QStringList{"stats", "--xlsx", "missing/x.xlsx"} << 3 << "missing";
    }
    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        // The sample is a good test file, so the refusal can only come from the options or the
        // output path.
        std::vector<std::string> command{args[0].toStdString(), sample_};
        // Arguments with a leading dash are options and pass unchanged; the others are file names
        // and move into the temporary folder. "missing/x.xlsx" thus points into a subfolder that
        // was never made.
        for (const QString& arg : args.mid(1))
            command.push_back(arg.startsWith('-') ? arg.toStdString()
                                                  : Path(arg.toUtf8().constData()));
        const ToolRun run = RunToolWith(command);
        QCOMPARE(run.Status, status);
        QVERIFY2(QString::fromStdString(run.Err).contains(message), run.Err.c_str());
    }
};

QTEST_GUILESS_MAIN(WorkbooksTest)
#include "tst_workbooks.moc"
