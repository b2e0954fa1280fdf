// Tests: the question preview.

#include "editor/Unit5.h"
#include "platform/ImageBox.h"
#include "platform/RadioGroup.h"
#include "tests/editor/EditorFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

// The question preview, built from the question editor as it is.
class PreviewTest : public QObject {
    Q_OBJECT

    EditorFixture fixture_;
    // Set again by init before each test, since EditQuestion and several tests reach the test's
    // questions and options through it.
    TForm2* document_ = nullptr;

    // The question editor on `question`, added to the test, as another kind and numbering.
    void EditQuestion(const TestRec& question, int kind, int numbering = 0) {
        // The question goes in first because Edit takes an index, and the last index, count minus
        // one, is the one just added.
        document_->Test.AddQuestion(question);
        Form3->Edit(*document_, document_->Test.QuestionCount() - 1);
        // Both boxes are set after Edit so that the kind and numbering passed here are the final
        // selection.
        Form3->CB2->setCurrentIndex(kind);
        Form3->CB1->setCurrentIndex(numbering);
    }

    // Counts the answer controls of all three kinds, with the edit box adding at most one; 0 means
    // that the preview holds none.
    static int AnswerControls() {
        return int(Form5->RadioButtons.size() + Form5->CheckBoxes.size()) +
               (Form5->AnswerEdit ? 1 : 0);
    }

private slots:
    // Qt Test runs this before each test function and each data row. N2Click has to precede
    // ActiveDocument, whose result EditQuestion dereferences.
    void init() {
        fixture_.Create();
        Form1->N2Click();
        document_ = Form1->ActiveDocument();
    }

    void cleanup() {
        fixture_.Destroy();
        DeleteClosedWindows();
    }

    void aQuestionWithoutAnswersGivesNoPreview() {
        EditQuestion(Question("", 0), TypedAnswer);
        Form3->Button1Click();
        QVERIFY(Form5->isHidden());
        QCOMPARE(AnswerControls(), 0);
    }

    void oneChoiceShowsNumberedRadioButtons() {
        EditQuestion(Question("", 3), OneChoice, 1);
        Form3->M->setPlainText(QStringLiteral("Текст вопроса"));
        Form3->Button1Click();
        QVERIFY(!Form5->isHidden());
        QCOMPARE(Form5->size(), QSize(862, 460));
        QCOMPARE(Form5->RadioButtons.size(), 3u);
        QVERIFY(Form5->CheckBoxes.empty() && !Form5->AnswerEdit);
        for (int i = 0; i < 3; ++i) {
            // arg replaces both %1 marks, so i = 0 expects "1. a1": the number from numbering 1,
            // then the answer's own text.
            QCOMPARE(Form5->RadioButtons[i]->text(), QStringLiteral("%1. a%1").arg(i + 1));
            // Rows touch without gaps: their tops are at 4, 34 and 64.
            QCOMPARE(Form5->RadioButtons[i]->geometry(), QRect(4, i * 30 + 4, 845, 30));
        }
        QCOMPARE(Form5->Label1->text(), QStringLiteral("Текст вопроса"));
        Form5->RadioButtons[0]->click();
        Form5->RadioButtons[2]->click();
        QVERIFY(!Form5->RadioButtons[0]->isChecked()); // one group
    }

    void severalChoicesShowCheckBoxes() {
        EditQuestion(Question("", 2), SeveralChoices, 10);
        Form3->Button1Click();
        QCOMPARE(Form5->CheckBoxes.size(), 2u);
        // Numbering 10 puts the same star before each answer instead of a running number.
        QCOMPARE(Form5->CheckBoxes[1]->text(), QStringLiteral("* a2"));
    }

    void aTypedAnswerShowsOneEmptyEditBox() {
        EditQuestion(Question("", 2), TypedAnswer);
        Form3->Button1Click();
        QVERIFY(Form5->RadioButtons.empty() && Form5->CheckBoxes.empty());
        QVERIFY(Form5->AnswerEdit);
        // The question has two answers, yet neither may show up in the box.
        QCOMPARE(Form5->AnswerEdit->text(), QString());
        QCOMPARE(Form5->AnswerEdit->geometry(), QRect(8, 8, 845, 20));
    }

    void anotherKindReplacesTheControls() {
        EditQuestion(Question("", 3), OneChoice);
        Form3->Button1Click();
        Form3->CB2->setCurrentIndex(SeveralChoices);
        // The preview is still open here, so this second click has to rebuild it in place.
        Form3->Button1Click();
        QVERIFY(Form5->RadioButtons.empty());
        QCOMPARE(Form5->CheckBoxes.size(), 3u);
        // Looks at the real child widgets as well as the vector: three radio buttons left in the
        // scroll box would make this 6.
        QCOMPARE(Form5->ScrollBox1->widget()->findChildren<QAbstractButton*>().size(), 3);
        Form5->Button2Click();
        QVERIFY(Form5->isHidden());
        QCOMPARE(AnswerControls(), 0);
        Form3->CB2->setCurrentIndex(TypedAnswer);
        Form3->Button1Click();
        // Closing the window must clear the controls just as Button2Click does; a leftover edit
        // box would make the last count 4.
        Form5->close();
        Form3->CB2->setCurrentIndex(OneChoice);
        Form3->Button1Click();
        QCOMPARE(AnswerControls(), 3);
    }

    // An answer of two lines at 12 points moves the rows below it down; a
    // question text too long for its place scrolls to its end.
    void longTextsCanBeReadWhole() {
        document_->Test.Options.AnswerFont.Size = 12;
        std::string twoLines;
        for (int i = 0; i < 7; ++i)
            twoLines += "a word of an answer ";
        TestRec question = Question("", 3);
        // The long answer, 7 times 20 characters, is the middle one, so the row above shows the
        // normal place and the row below shows the shift.
        question.Answers[1].Text = twoLines;
        EditQuestion(question, OneChoice);
        QStringList lines;
        for (int i = 0; i < 40; ++i)
            lines << QStringLiteral("Строка %1 длинного текста вопроса").arg(i + 1);
        Form3->M->setPlainText(lines.join('\n'));
        Form3->Button1Click();
        // Delivers pending layout events, so that the geometry read below is settled.
        QCoreApplication::sendPostedEvents();

        const std::vector<QRadioButton*>& rows = Form5->RadioButtons;
        QCOMPARE(rows[0]->geometry(), QRect(4, 4, 845, 30));
        QVERIFY(rows[1]->height() > 30);
        QCOMPARE(rows[1]->y(), 34);
        // QRect::bottom() is y + height - 1, hence the + 1: a second row 50 high would end at 83
        // and the third would start at 84.
        QCOMPARE(rows[2]->geometry(), QRect(4, rows[1]->geometry().bottom() + 1, 845, 30));
        QVERIFY(Form5->ScrollBox1->widget()->height() > rows[2]->geometry().bottom());

        const auto* text = Form5->findChild<QScrollArea*>("QuestionText");
        QVERIFY(text);
        QCOMPARE(text->widget(), Form5->Label1);
        QVERIFY(Form5->Label1->height() >= Form5->Label1->heightForWidth(Form5->Label1->width()));
        QVERIFY(text->verticalScrollBar()->isVisible());
        // With the bar at its maximum the label's last line is in view: a label of 700 in a
        // viewport of 200 would need a maximum of 500.
        QCOMPARE(text->verticalScrollBar()->maximum(),
                 Form5->Label1->height() - text->viewport()->height());
    }

    void thePicturePanelFollowsThePictureCount_data() {
        QTest::addColumn<int>("pictures");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<bool>("second");
        QTest::newRow("none") << 0 << false << false;
        QTest::newRow("one") << 1 << true << false;
        QTest::newRow("two") << 2 << true << true;
    }

    void thePicturePanelFollowsThePictureCount() {
        QFETCH(int, pictures);
        QFETCH(bool, panel);
        QFETCH(bool, second);
        EditQuestion(Question("", 1), OneChoice);
        Form3->RG->SetItemIndex(pictures);
        Form3->Img1->SetPicture(Bitmap(3, 3, Pixel24Bit, 0x123456));
        Form3->Button1Click();
        // isHidden reports a widget's own state, not that of its parents, so with one picture I2
        // must itself be hidden inside the shown panel.
        QCOMPARE(!Form5->Panel2->isHidden(), panel);
        QCOMPARE(!Form5->I2->isHidden(), second);
        QCOMPARE(Form5->I1->Picture(), Form3->Img1->Picture());
        // Only Img1 was given a picture, so the second place holds the placeholder even when it is
        // shown.
        QCOMPARE(Form5->I2->Picture(), PlaceholderPicture());
        // The label's top left corner in Panel1's coordinates: it lies below 240 exactly when the
        // picture panel is shown.
        QCOMPARE(Form5->Label1->mapTo(Form5->Panel1, QPoint()).y() > 240, panel);
    }

    void theFontsAreTheActiveTests() {
        // The colour keeps red in its low byte, so 0x0000FF has to come out as red, not blue.
        document_->Test.Options.AnswerFont = {15, 0x0000FF, "", StyleBold};
        document_->Test.Options.QuestionFont = {11, 0, "", StyleItalic};
        EditQuestion(Question("", 2), OneChoice);
        Form3->Button1Click();
        QCOMPARE(Form5->RadioButtons[0]->font().pointSize(), 15);
        QVERIFY(Form5->RadioButtons[0]->font().bold());
        QCOMPARE(Form5->RadioButtons[0]->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(Form5->Label1->font().pointSize(), 11);
        QVERIFY(Form5->Label1->font().italic());

        document_->close(); // no test: the default fonts
        // document_ must not be used after this point; init fetches a new one for the next test.
        DeleteClosedWindows();
        Form3->Button1Click();
        QCOMPARE(Form5->RadioButtons[0]->font(), QApplication::font());
        QCOMPARE(Form5->Label1->font(), QApplication::font());
    }
};

QTEST_MAIN(PreviewTest)
#include "tst_preview.moc"
