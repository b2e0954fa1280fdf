// The reports on paper: what each document says, its pictures, and the PDF it becomes.

#include "reports/PdfFile.h"
#include "reports/PointBins.h"
#include "reports/ProtocolReport.h"
#include "reports/ProtocolWorkbook.h"
#include "reports/QuestionPaper.h"
#include "reports/StatisticsReport.h"
#include "reports/Workbook.h"
#include "tests/reports/ReportFixtures.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace {

// The document's text with every run of white space, line breaks and no-break spaces included,
// as one space.
QString Text(const QTextDocument& document) {
    return document.toPlainText().simplified();
}

using Bins = QList<QList<int>>; // from, to, attempts

// About as many paragraphs of one line as fill an A4 page.
constexpr int LinesToAPage = 38;

} // namespace

// Builds each report from the shared fixture test and checks the outcome: the document's text, its
// pictures, the workbook limit, the chart helpers and the PDF pages. Many expected strings are
// worked out from the fixture's three attempts, so the two have to change together. The table
// tests build their own HTML, print it to a buffer and then measure the same document again.
class ReportsTest : public QObject {
    Q_OBJECT

private slots:
    // Both papers must hold the shared lines; the key adds ticks, points and the accepted answer,
    // and drops the name field. The maximum of 2 is Тверь 1 plus Волгоград 1, leaving out the 3 on
    // Пермь. The absent lists matter most for the first row, since a tick there would give the
    // answers away.
    void paperTest_data() {
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");

        const QStringList both{"Какой океан омывает Россию с севера?",
                               "I. Тихий",
                               "II. Северный Ледовитый",
                               "А. Тверь",
                               "В. Волгоград",
                               "Выберите все верные ответы."};
        QTest::newRow("for the test-taker")
            << false << both + QStringList{"Фамилия, имя:", "Ответ: ____"}
            << QStringList{"✔", "б.)", "Байкал"};
        // Under the second rule only correct options earn; an incorrect one worth 3 earns
        // nothing and gets no note.
        QTest::newRow("with the key")
            << true
            << both + QStringList{"II. Северный Ледовитый ✔ (1 б.)", "(максимум 2 б.)",
                                  "А. Тверь ✔ (1 б.) Б. Пермь В.",
                                  "Ответ, который засчитывается: Байкал (2 б.)"}
            << QStringList{"Фамилия", "(3 б.)"};
    }
    void paperTest() {
        QFETCH(bool, withKey);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const auto document = QuestionPaper(ReportTest(), QStringLiteral("«география»"), withKey);
        // The PDF's title says what it holds.
        QCOMPARE(document->metaInformation(QTextDocument::DocumentTitle),
                 withKey ? QStringLiteral("Ключ ответов теста «география»")
                         : QStringLiteral("Тест «география»"));
        const QString text = Text(*document);
        // The message prints the missing part and the whole text, because a bare failed contains()
        // would not show what the paper said.
        for (const QString& part : present)
            QVERIFY2(text.contains(part), qPrintable(part + " in " + text));
        for (const QString& part : absent)
            QVERIFY2(!text.contains(part), qPrintable(part));
    }

    // A picture of 4 x 2 grows by whole steps to a readable size, sharp, in a thin frame.
    void picturesGrowSharpInAFrame() {
        const auto document = QuestionPaper(ReportTest(), QString(), false);
        const QImage picture =
            document->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture:1")))
                .value<QImage>();
        // 4 x 2 becomes 140 x 70, a whole step of 35 for each source pixel, with the frame drawn
        // inside that size and not added to it.
        QCOMPARE(picture.size(), QSize(140, 70));
        // The corner is frame grey and the next pixel inwards is already pure red, so the frame is
        // one pixel thick and nothing is blended.
        QCOMPARE(picture.pixelColor(0, 0), QColor(0xB0, 0xB0, 0xB0));
        QCOMPARE(picture.pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(picture.pixelColor(70, 35), QColor(Qt::red));
    }

    void protocol() {
        const CTest test = ReportTest();
        const auto document = ProtocolReport(ComputeStatistics(test), QStringLiteral("«т»"));
        const QString text = Text(*document);
        QVERIFY(text.startsWith(QStringLiteral("Протокол теста «т»")));
        // Each attempt gives its number, name, points, maximum and percentage, then a last figure.
        // Петрова misses the first question and one tick, so she has 0 + 1 + 2 = 3 of 5, which is
        // 60 %.
        QVERIFY2(text.contains(QStringLiteral("1 Иванов 5 5 100 % 5 2 Петрова 3 5 60 % 3 "
                                              "3 Сидоров 0 5 0 % 2")),
                 qPrintable(text));

        // Test-taker data is free text: what reads like a placeholder is printed as typed.
        CTest placeholders = test;
        placeholders.ClearProtocol();
        PlpRec entry;
        // The copied entry is Иванов's, so only the name changes and the figures after it must
        // still read 5 5 100 % 5.
        test.GetProtocolEntry(0, entry);
        // Had the row been filled by successive arg() calls, a later value would replace the %3
        // inside the name.
        entry.User = "%1 %3 %6 100%";
        placeholders.AddProtocolEntry(entry);
        const QString typed = Text(*ProtocolReport(ComputeStatistics(placeholders), QString()));
        QVERIFY2(typed.contains(QStringLiteral("1 %1 %3 %6 100% 5 5 100 % 5")), qPrintable(typed));

        // A test without attempts must still give a document, with a line saying so in place of
        // the rows.
        CTest empty = test;
        empty.ClearProtocol();
        QVERIFY(Text(*ProtocolReport(ComputeStatistics(empty), QString()))
                    .contains(QStringLiteral("Протокол пуст.")));
    }

    void statistics() {
        const CTest test = ReportTest();
        const auto document =
            StatisticsReport(test, ComputeStatistics(test), QStringLiteral("«т»"));
        QCOMPARE(document->metaInformation(QTextDocument::DocumentTitle),
                 QStringLiteral("Статистика теста «т»"));
        const QString text = Text(*document);
        // "5 1 3 1 2 1" pairs each last figure of the protocol with its number of attempts. Тверь
        // was ticked in 2 of 3 attempts, 66,7 %. Иванов alone makes up the strong group and
        // Сидоров the weak one; Петрова is in neither, which is why Тверь shows 100 % against 0 %
        // despite her tick.
        for (const char* part :
             {"Статистика теста «т»", "Попыток 3", "Альфа Кронбаха", "Попыток мало (3",
              "Результаты", "5 1 3 1 2 1", "Распределение баллов",
              "никто не выбрал вариант Б: вариант не отвлекает",
              "2. Какие города стоят на Волге? Вариант Выбрали Сильные Слабые А Тверь ✔ 2 (66,7 %) "
              "100,0 % 0,0 % Б Пермь 0 (0,0 %) 0,0 % 0,0 % В Волгоград ✔ 1 (33,3 %) 100,0 % 0,0 % "
              "без ответа 1 (33,3 %) 0,0 % 100,0 %"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), qPrintable(text));
    }

    // A sheet has 16 384 columns: a test asking more questions than that is refused as a whole,
    // before anything is written.
    void workbookOfTooManyAnswers() {
        CTest test = ReportTest();
        // The test still holds three questions, so the refusal has to go by the number asked, not
        // by the questions stored.
        test.Options.AskCount = 16384;
        QVERIFY_THROWS_EXCEPTION(WorkbookTooLarge, ProtocolWorkbook(test));
        // Six columns are needed besides the answers, so 16378 + 6 fills the sheet exactly. This
        // is the largest count that must still pass.
        test.Options.AskCount = 16384 - 6;
        QVERIFY(!ProtocolWorkbook(test).empty());
    }

    // The steps of a chart's count axis.
    void tickSteps_data() {
        QTest::addColumn<int>("largest");
        QTest::addColumn<int>("step");
        QTest::newRow("one attempt") << 1 << 1;
        QTest::newRow("up to six in ones") << 6 << 1;
        // Six steps of 20 reach only 120, short of 130, so the step has to grow to 50. In the same
        // way six steps of 100 stop at 600, and 1000 needs 200.
        QTest::newRow("130 in twenties? no: in fifties") << 130 << 50;
        QTest::newRow("a thousand in two hundreds") << 1000 << 200;
    }
    void tickSteps() {
        QFETCH(int, largest);
        QFETCH(int, step);
        QCOMPARE(int(TickStep(std::uint32_t(largest), 6)), step);
    }

    void pointBins_data() {
        // The second row covers 2 to 14, which is 13 values in at most 5 bins, so each bin is 3
        // wide. The bins start at 2, 5, 8, 11 and 14, and the last would run to 16 but is cut at
        // 14. Values in between that nobody scored still get a bin with 0 attempts.
        QTest::addColumn<QList<int>>("points"); // value, attempts, value, attempts...
        QTest::addColumn<int>("most");
        QTest::addColumn<Bins>("bins");

        QTest::newRow("every value its bar, empty ones too")
            << QList<int>{2, 1, 4, 3} << 25 << Bins{{2, 2, 1}, {3, 3, 0}, {4, 4, 3}};
        QTest::newRow("ranges of one width, the last cut at the greatest")
            << QList<int>{2, 1, 7, 1, 14, 2} << 5
            << Bins{{2, 4, 1}, {5, 7, 1}, {8, 10, 0}, {11, 13, 0}, {14, 14, 2}};
        QTest::newRow("one value") << QList<int>{9, 4} << 5 << Bins{{9, 9, 4}};
        QTest::newRow("no attempts") << QList<int>{} << 5 << Bins{};
    }
    void pointBins() {
        QFETCH(QList<int>, points);
        QFETCH(int, most);
        QFETCH(Bins, bins);
        std::vector<ValueCount> counts;
        // The list is read in pairs, so every data row needs an even number of entries; an odd one
        // would read past the end.
        for (qsizetype i = 0; i < points.size(); i += 2)
            counts.push_back({std::uint32_t(points[i]), std::uint32_t(points[i + 1])});
        Bins found;
        for (const PointBin& bin : PointBins(counts, std::size_t(most)))
            found.push_back({int(bin.From), int(bin.To), int(bin.Attempts)});
        QCOMPARE(found, bins);
    }

    // An A4 PDF with a page per page of the laid-out document.
    void pdf() {
        const auto document = QuestionPaper(ReportTest(), QStringLiteral("«т»"), true);
        const QByteArray pdf = PdfOf(*document, QPageLayout::Portrait);
        QVERIFY(pdf.startsWith("%PDF-"));
        // The [^s] keeps the page tree's /Type /Pages entry out of the count, which leaves one
        // match for each page object.
        const auto pages = QString::fromLatin1(pdf).count(
            QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
        QCOMPARE(pages, 1);
        // A4 is 595 x 842 points when rounded. Portrait therefore starts its box with a width of
        // 595, and landscape swaps the sides to 842.
        QVERIFY(pdf.contains("/MediaBox [0 0 595"));
        const QByteArray wide = PdfOf(*document, QPageLayout::Landscape);
        QVERIFY(wide.contains("/MediaBox [0 0 842"));
    }

    // A table longer than a page, each row two lines high: every row stays on one page, and each
    // page's part of the table starts with the heading row.
    void longTablesSplitBetweenRows() {
        QTextDocument document;
        QString rows;
        // 3 * 38 = 114 rows of two lines each, far more than one page can hold, so the table has
        // to be split several times.
        for (int row = 1; row <= 3 * LinesToAPage; ++row)
            rows += QStringLiteral("<tr><td>%1</td><td>первая строка<br>вторая строка</td></tr>")
                        .arg(row);
        document.setHtml(QStringLiteral("<p>строка</p>").repeated(5) +
                         QStringLiteral("<h2>Заголовок</h2><table border=\"1\"><thead><tr>"
                                        "<th>№</th><th>Текст</th></tr></thead>") +
                         rows + QStringLiteral("</table>"));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // The page has to be set on the writer before printing, since the document is laid out and
        // split to that size.
        SetReportPage(writer, QPageLayout::Portrait);
        PrintReport(document, writer);

        QAbstractTextDocumentLayout* layout = document.documentLayout();
        // PrintReport leaves its changes in the document, so the test can examine the split tables
        // themselves. The layout has to measure with the writer's resolution again, or the
        // positions would not match the printed pages.
        layout->setPaintDevice(&writer);
        const qreal height = document.pageSize().height();
        // Turns a height within a block into a page number counted from 0. With pages 1000 high, a
        // block at 990 and y = 20 give 1010 / 1000, so page 1.
        const auto page = [&](const QTextBlock& block, qreal y) {
            return int((layout->blockBoundingRect(block).top() + y) / height);
        };
        QStringList numbers;
        const QList<QTextFrame*> tables = document.rootFrame()->childFrames();
        // Each part of the split table is a table of its own directly under the root frame. Fewer
        // than three would mean that the long table was not split as expected.
        QVERIFY(tables.size() >= 3);
        for (QTextFrame* frame : tables) {
            auto* table = qobject_cast<QTextTable*>(frame);
            QVERIFY(table);
            QCOMPARE(table->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("№"));
            // Row 0 is the repeated heading, checked just above, and is skipped so that it does
            // not get among the collected numbers.
            for (int row = 1; row < table->rows(); ++row) {
                const QTextTableCell number = table->cellAt(row, 0);
                const QTextTableCell text = table->cellAt(row, 1);
                numbers << number.firstCursorPosition().block().text();
                const QTextBlock last = text.lastCursorPosition().block();
                // Compares the bottom of the row's last line with the top of its number. The - 1
                // keeps a line that ends exactly at a page's edge on that page.
                QCOMPARE(page(last, layout->blockBoundingRect(last).height() - 1),
                         page(number.firstCursorPosition().block(), 0));
            }
        }
        QStringList expected;
        for (int row = 1; row <= 3 * LinesToAPage; ++row)
            expected << QString::number(row);
        // The numbers from all parts must run 1 to 114 in order, so a row lost, repeated or
        // misplaced at a split shows up here.
        QCOMPARE(numbers, expected);
        // The writer is destroyed before the document, so the layout must not keep a pointer to
        // it.
        layout->setPaintDevice(nullptr);
    }

    // Where a table after lines of text and its heading begin, as printed on A4.
    void tablesThatFitAreNotSplit_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("page");

        // Pages count from 0. After 35 lines the heading and 10 rows no longer fit on the first
        // page, so both go to page 1. A table of 76 rows would not fit on a fresh page either, so
        // moving it gains nothing and it starts on page 0.
        QTest::newRow("room enough") << 5 << 10 << 0;
        QTest::newRow("no room: the next page, with its heading") << LinesToAPage - 3 << 10 << 1;
        QTest::newRow("longer than a page: split where it stands")
            << LinesToAPage - 3 << 2 * LinesToAPage << 0;
    }
    void tablesThatFitAreNotSplit() {
        QFETCH(int, lines);
        QFETCH(int, rows);
        QFETCH(int, page);
        QTextDocument document;
        document.setHtml(QStringLiteral("<p>строка</p>").repeated(lines) +
                         QStringLiteral("<h2>Заголовок</h2><table border=\"1\">") +
                         QStringLiteral("<tr><td>ячейка</td></tr>").repeated(rows) +
                         QStringLiteral("</table>"));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        SetReportPage(writer, QPageLayout::Portrait);
        PrintReport(document, writer);

        // Laid out again as printed.
        QAbstractTextDocumentLayout* layout = document.documentLayout();
        layout->setPaintDevice(&writer);
        const qreal height = document.pageSize().height();
        // value(0) gives a null pointer when there is no frame, so the check below fails cleanly
        // where an index would go out of range.
        QTextFrame* table = document.rootFrame()->childFrames().value(0);
        QVERIFY(table);
        // Each paragraph is one block, numbered from 0, so the heading after them has the number
        // of lines. Comparing its text guards against a change in that numbering.
        const QTextBlock heading = document.findBlockByNumber(lines);
        QCOMPARE(heading.text(), QStringLiteral("Заголовок"));
        // Heading and table are checked against the same page, so a table that moves on without
        // its heading fails too.
        QCOMPARE(int(layout->blockBoundingRect(heading).top() / height), page);
        QCOMPARE(int(layout->frameBoundingRect(table).top() / height), page);
        layout->setPaintDevice(nullptr);
    }
};

QTEST_MAIN(ReportsTest)
#include "tst_reports.moc"
