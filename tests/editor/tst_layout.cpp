// Tests: the editor's windows as a user sees them.

#include "editor/Unit5.h"
#include "editor/Unit6.h"
#include "platform/RadioGroup.h"
#include "platform/WindowPlacement.h"
#include "tests/editor/EditorFixture.h"
#include "tests/platform/CaptionCheck.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QMdiArea>
#include <QScrollArea>
#include <QTest>

// The editor's windows as a user sees them: every caption whole at the
// desktop's font and at a larger one, and windows placed so that each stays
// reachable and readable.
class LayoutTest : public QObject {
    Q_OBJECT

    EditorFixture fixture_;

    // Every editor window open on a question of three answers, the settings
    // with 18-point labels.
    static void OpenEveryWindow() {
        Form1->N2Click();
        TForm2* document = Form1->ActiveDocument();
        document->Test.Options.QuestionFont = {18, 0, "", StyleBold};
        document->Test.Options.AnswerFont = {18, 0, "", StyleItalic};
        document->StoreQuestion(Question("Q", 3));
        QVERIFY(document->SG->FocusCell(1, 1));
        document->N2Click();
        Form3->RG->Item(2)->click();
        Form3->Button1Click();
        document->N4Click();
        OKDlg->show();
    }

    static QStringList CutIn(const QWidget& window, const QWidget* skipped = nullptr) {
        QStringList cut = CutCaptions(window, skipped);
        for (QString& finding : cut)
            finding.prepend(window.objectName() + QStringLiteral(": "));
        return cut;
    }

private slots:
    void cleanup() {
        fixture_.Destroy();
        DeleteClosedWindows();
    }

    void everyCaptionShowsWhole_data() { FontSizeRows(); }

    void everyCaptionShowsWhole() {
        QFETCH(int, pointSize);
        const ApplicationFontSize size(pointSize);
        fixture_.Create();
        OpenEveryWindow();
        QStringList cut = CutIn(*Form1->ActiveDocument()) + CutIn(*Form3) + CutIn(*OKDlg) +
                          CutIn(*Form6) + CutIn(*Form5, Form5->ScrollBox1) + CutIn(*PasswordDlg);
        Form6->Button4Click(); // with the formula help shown
        cut += CutIn(*Form6);
        for (const QString& finding : cut)
            qWarning("%s", qPrintable(finding));
        QVERIFY(cut.isEmpty());
    }

    // Each new window opens a title bar lower than the one before, so that
    // no title is hidden; "Каскадом" keeps them so, at a size that shows
    // every column of the question list.
    void documentWindowsKeepTheirTitlesAndColumnsInSight() {
        fixture_.Create();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        for (int i = 0; i < 3; ++i) {
            Form1->N2Click();
            for (int question = 0; question < 30; ++question) // enough for a scroll bar
                Form1->ActiveDocument()->StoreQuestion(Question("Q"));
        }
        const auto inSight = [](const char* when) {
            const QList<TForm2*> documents = Form1->Documents();
            const int step = CascadeStep(*documents.first());
            for (qsizetype i = 1; i < documents.size(); ++i) {
                const QPoint shift = documents[i]->pos() - documents[i - 1]->pos();
                QVERIFY2(shift.y() >= step && shift.x() >= 0, when);
            }
            for (const TForm2* document : documents) {
                QVERIFY2(document->geometry().bottom() < Form1->MdiArea->viewport()->height(),
                         when);
                const QHeaderView* header = document->SG->horizontalHeader();
                QVERIFY2(header->sectionViewportPosition(2) + header->sectionSizeHint(2) <=
                             document->SG->viewport()->width(),
                         when); // "Кол-во вариантов ответов" whole
            }
        };
        inSight("opened");
        for (TForm2* document : Form1->Documents()) // as a user might leave them
            document->resize(200, 150);
        Form1->N9Click();
        inSight("cascaded");
    }

    void aWindowGoesWhereItCoversLeast_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("keepClear");
        QTest::addColumn<QPoint>("place");
        const QRect lists(300, 380, 430, 25);
        QTest::newRow("already clear") << QRect(0, 0, 200, 100) << lists << QPoint(0, 0);
        QTest::newRow("below") << QRect(240, 320, 860, 480) << lists << QPoint(240, 405);
        QTest::newRow("above, no room below")
            << QRect(240, 700, 860, 300) << QRect(300, 800, 430, 25) << QPoint(240, 500);
        QTest::newRow("kept on the screen")
            << QRect(1000, 320, 860, 480) << lists << QPoint(420, 405);
        QTest::newRow("no clear place: least covered")
            << QRect(0, 24, 1280, 1000) << QRect(300, 990, 430, 25) << QPoint(0, 0);
    }

    void aWindowGoesWhereItCoversLeast() {
        QFETCH(QRect, window);
        QFETCH(QRect, keepClear);
        QFETCH(QPoint, place);
        QCOMPARE(PlaceClearOf(window, keepClear, QRect(0, 0, 1280, 1024)), place);
    }
};

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
