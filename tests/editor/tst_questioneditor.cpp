// Tests: the question editor and its answer dialog.

#include "common/Cp1251Literal.h"
#include "platform/ImageBox.h"
#include "platform/ImageConvert.h"
#include "platform/RadioGroup.h"
#include "platform/SpinEdit.h"
#include "platform/StringGrid.h"
#include "platform/Win1251.h"
#include "tests/editor/EditorFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

// The question editor and its answer dialog, driven as a user drives them.
class QuestionEditorTest : public QObject {
    Q_OBJECT

    EditorFixture fixture_;
    // Holds the picture files the tests choose in file dialogs. It is shared by all tests of the
    // run, so each one uses file names of its own.
    QTemporaryDir dir_;
    // Set again by init for every test. It must not be used once the document is closed:
    // okWithoutADocumentKeepsTheWork goes through Form1->ActiveDocument() from then on.
    TForm2* document_ = nullptr;

    // Adds an answer through "Добавить" and the answer dialog.
    static void AddAnswer(const QString& text, int points = 0, bool correct = false) {
        DialogScript script;
        // The handler runs while N1Click is still waiting for the dialog, so it has to be
        // registered before that call. By the time AddAnswer returns, the answer is in
        // EditedQuestion.
        script.OnShown(*OKDlg, [=](TOKDlg* dialog) {
            dialog->M->setPlainText(text);
            dialog->SE->setValue(points);
            dialog->CB->setChecked(correct);
            dialog->OKBtn->click();
        });
        Form3->N1Click();
    }

    // Reads the answers from the edited question, not from the grid, so a test can check the two
    // against each other. toUi also turns the stored line ends back: "two\r\nlines" is given as
    // "two\nlines".
    static QStringList Answers() {
        QStringList texts;
        for (const OTBRec& answer : Form3->EditedQuestion.Answers)
            texts << toUi(answer.Text);
        return texts;
    }

    // Tests count grid cells with the headings as row 0, while the model starts at the first
    // answer and takes the row before the column. Cell (3, 1), the "Правильный" mark of the first
    // answer, is therefore model index (0, 2).
    static QPoint CellCentre(int col, int row) {
        return Form3->SG->visualRect(Form3->SG->model()->index(row - 1, col - 1)).center();
    }

    // The event goes to the viewport because visualRect gives viewport coordinates. The row must
    // lie in the visible part, which is why init enlarges the grid.
    static void Click(int col, int row) {
        QTest::mouseClick(Form3->SG->viewport(), Qt::LeftButton, {}, CellCentre(col, row));
    }

    // A real double click begins with an ordinary click on the same cell, so that one is sent
    // first.
    static void DoubleClick(int col, int row) {
        Click(col, row);
        QTest::mouseDClick(Form3->SG->viewport(), Qt::LeftButton, {}, CellCentre(col, row));
    }

    // A new question with answers "1", "2", "3".
    static void ThreeAnswers() {
        // Each answer goes through the dialog with AddAnswer's defaults, 0 points and not correct.
        // doubleClickThenClickActsOnTheCell relies on that starting state.
        for (const char* text : {"1", "2", "3"})
            AddAnswer(QString::fromLatin1(text));
    }

    // QImage picks the format from the extension in `name`, so "first.bmp" and "second.png"
    // exercise two decoders. The width of 4 is checked again after loading.
    QString SavePicture(const QString& name, QColor colour) {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir_.filePath(name);
        if (!image.save(path))
            qFatal("cannot save %s", qPrintable(path));
        return path;
    }

private slots:
    void init() {
        fixture_.Create();
        // The order matters: N2Click opens a test, which becomes the active document, and only
        // then can its N5Click start a new question in the editor. Tests begin with that empty
        // question on show.
        Form1->N2Click();
        document_ = Form1->ActiveDocument();
        document_->N5Click();
        Form3->SG->resize(421, 400); // room for every row the tests click
    }

    void cleanup() {
        fixture_.Destroy();
        DeleteClosedWindows();
    }

    void theEditorHasItsItems() {
        QCOMPARE(Form3->size(), QSize(446, 504));
        QCOMPARE(Form3->CB1->count(), 13);
        QCOMPARE(Form3->CB1->itemText(11), QStringLiteral("•"));
        QCOMPARE(Form3->CB2->itemText(2), QStringLiteral("нужно ввысти ответ"));
        QCOMPARE(Form3->SG->Cell(3, 0), QStringLiteral("Правильный"));
        QCOMPARE(Form3->Img->Picture(), PlaceholderPicture());
        // Pixel values have red in the low byte, so 0x000080 is a dark red. It is expected at both
        // ends of the top row, x = 0 and x = 19 of a width of 20, with white at x = 5.
        const Bitmap placeholder = PlaceholderPicture();
        QCOMPARE(placeholder.Width(), 20u);
        QCOMPARE(placeholder.Pixel(0, 0), 0x000080u);
        QCOMPARE(placeholder.Pixel(19, 0), 0x000080u);
        QCOMPARE(placeholder.Pixel(5, 0), 0xFFFFFFu);
    }

    // An untouched question may be stored: empty text and no answers are no obstacle.
    void okOnANewQuestionStoresItAsItIs() {
        // The entry is there to make OK ask for consent, because storing a question empties the
        // protocol. The count of 0 at the end shows that "Yes" did so.
        document_->Test.AddProtocolEntry(PlpRec{});
        DialogScript script;
        script.PressInBox(QMessageBox::Yes); // the protocol's entry goes
        Form3->Button2Click();
        QVERIFY(Form3->isHidden());
        QCOMPARE(document_->Test.QuestionCount(), 1);
        const TestRec& stored = document_->Test.Questions()[0];
        QCOMPARE(stored.Text, std::string());
        QVERIFY(stored.Answers.empty());
        QCOMPARE(stored.PictureCount, 0);
        // Both pictures are set even though PictureCount is 0. The pointers are followed, so
        // pixels are compared and not addresses.
        QCOMPARE(*stored.Picture1, PlaceholderPicture());
        QCOMPARE(*stored.Picture2, PlaceholderPicture());
        QCOMPARE(document_->Test.ProtocolCount(), 0);
    }

    void okStoresTheControlsIntoTheActiveTest() {
        Form3->M->setPlainText(QStringLiteral("Первая строка\nвторая"));
        Form3->CB1->setCurrentIndex(6);
        // The answer kind serves directly as the index in the list, so the order of CB2's items
        // must stay in step with the values of the kind.
        Form3->CB2->setCurrentIndex(SeveralChoices);
        AddAnswer(QStringLiteral("да"), 5, true);
        AddAnswer(QStringLiteral("нет"));
        Form3->Button2Click();
        const TestRec& stored = document_->Test.Questions()[0];
        // The test keeps text in Windows-1251 with "\r\n" line ends, while the edit field uses
        // "\n". The second half of this test checks the way back.
        QCOMPARE(stored.Text, Cp1251("Первая строка\r\nвторая"));
        QCOMPARE(stored.Numbering, 6);
        QCOMPARE(stored.AnswerKind, SeveralChoices);
        QCOMPARE(stored.Answers,
                 (std::vector<OTBRec>{{Cp1251("да"), 5, true}, {Cp1251("нет"), 0, false}}));
        // In the document's grid "*" marks a question with several right answers, and column 3
        // shows 2, the number of answers stored.
        QCOMPARE(document_->SG->Cell(1, 1), QStringLiteral("*"));
        QCOMPARE(document_->SG->Cell(3, 1), QStringLiteral("2"));

        // Editing works on the focused row, so the question has to be chosen before N2Click.
        document_->SG->FocusCell(1, 1);
        document_->N2Click(); // editing it again replaces it
        QCOMPARE(Form3->M->toPlainText(), QStringLiteral("Первая строка\nвторая"));
        // Four rows: the headings, two answers and the blank row for a new answer.
        QCOMPARE(Form3->SG->RowCount(), 4);
        Form3->M->setPlainText(QStringLiteral("changed"));
        Form3->Button2Click();
        QCOMPARE(document_->Test.QuestionCount(), 1);
        QCOMPARE(document_->Test.Questions()[0].Text, std::string("changed"));
    }

    void answersFillTheGridWithANewAnswerRow() {
        AddAnswer(QStringLiteral("one"), 3, true);
        AddAnswer(QStringLiteral("two"), 0, false);
        // The grid has two rows more than there are answers, the headings and a blank last row
        // that stands for a new answer: 2 + 2 = 4. GridColumn leaves out the headings, so the
        // lists below have three entries.
        QCOMPARE(Form3->SG->RowCount(), 4);
        QCOMPARE(GridColumn(Form3->SG, 1), (QStringList{"one", "two", ""}));
        QCOMPARE(GridColumn(Form3->SG, 2), (QStringList{"3", "0", ""}));
        QCOMPARE(GridColumn(Form3->SG, 3), (QStringList{"V", "X", ""}));
    }

    // The dialog can be left by its button or by its close box, and both must count as a refusal.
    // Text typed before that is dropped.
    void cancellingTheAnswerDialogAddsNothing() {
        DialogScript script;
        script.OnShown(*OKDlg, [](TOKDlg* dialog) {
            QCOMPARE(dialog->M->toPlainText(), QString()); // starts empty
            dialog->M->setPlainText(QStringLiteral("dropped"));
            dialog->CancelBtn->click();
        });
        Form3->N1Click();
        script.OnShown(*OKDlg, [](TOKDlg* dialog) { dialog->close(); }); // the close box
        Form3->N1Click();
        QVERIFY(Form3->EditedQuestion.Answers.empty());
        // Only the headings and the new-answer row are left.
        QCOMPARE(Form3->SG->RowCount(), 2);
    }

    void enterChangesAnAnswerOrAddsOnTheNewAnswerRow() {
        ThreeAnswers();
        // Rows count from 1 below the headings, so row 2 is Answers[1].
        QVERIFY(Form3->SG->FocusCell(1, 2));
        DialogScript script;
        script.OnShown(*OKDlg, [](TOKDlg* dialog) {
            QCOMPARE(dialog->M->toPlainText(), QStringLiteral("2"));
            dialog->M->setPlainText(QStringLiteral("two\nlines"));
            dialog->SE->setValue(7);
            dialog->OKBtn->click();
        });
        QTest::keyClick(Form3->SG, Qt::Key_Return);
        QCOMPARE(Answers(), (QStringList{"1", "two\nlines", "3"}));
        QCOMPARE(Form3->EditedQuestion.Answers[1].Text, std::string("two\r\nlines"));
        // The title holds the number of the last key pressed in the grid: 13 after Enter here, 46
        // after Delete in deletingAsksFirst.
        QCOMPARE(Form3->windowTitle(), QStringLiteral("13"));

        // With three answers row 4 is the new-answer row, where Enter adds instead of changing.
        QVERIFY(Form3->SG->FocusCell(1, 4));
        // Starts with a value the dialog would not give, so a handler that did not run cannot pass
        // for an empty field.
        QString startedWith = QStringLiteral("unset");
        script.OnShown(*OKDlg, [&](TOKDlg* dialog) {
            startedWith = dialog->M->toPlainText();
            dialog->CancelBtn->click();
        });
        QTest::keyClick(Form3->SG, Qt::Key_Return);
        QCOMPARE(startedWith, QString()); // not the answer changed before
        QCOMPARE(Form3->EditedQuestion.Answers.size(), 3u);
    }

    void deletingAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("Yes") << true << QStringList{"1", "3"};
        QTest::newRow("No") << false << QStringList{"1", "2", "3"};
    }

    void deletingAsksFirst() {
        QFETCH(bool, yes);
        QFETCH(QStringList, left);
        ThreeAnswers();
        QVERIFY(Form3->SG->FocusCell(1, 2));
        QString asked;
        DialogScript script;
        // The reply is lined up before the key press, since the question is asked while the key is
        // being handled. `asked` then shows that the box was the expected one.
        script.PressInBox(yes ? QMessageBox::Yes : QMessageBox::No, &asked);
        QTest::keyClick(Form3->SG, Qt::Key_Delete);
        QCOMPARE(asked, QStringLiteral("Вы уверены что хотите удалить выделенный ответ?"));
        QCOMPARE(Answers(), left);
        // Headings and new-answer row come on top of the answers: 4 rows after "Yes", 5 after
        // "No".
        QCOMPARE(Form3->SG->RowCount(), left.size() + 2);
        QCOMPARE(GridColumn(Form3->SG, 1).last(), QString());
        QCOMPARE(Form3->windowTitle(), QStringLiteral("46"));
    }

    void deletingOnTheNewAnswerRowDoesNothing() {
        ThreeAnswers();
        // Row 4 follows the three answers, so it has focus but no answer behind it.
        QVERIFY(Form3->SG->FocusCell(1, 4));
        Form3->N2Click(); // no question is asked: a box would be left unanswered
        QCOMPARE(Answers().size(), 3);
    }

    // A double click only prepares the grid, and the next click does the work and uses the
    // preparation up. In column 3 of an answer it flips the "correct" mark; in column 1 it opens
    // the answer dialog.
    void doubleClickThenClickActsOnTheCell() {
        ThreeAnswers();
        DoubleClick(3, 1);
        QCOMPARE(Form3->EditedQuestion.Answers[0].Correct, false); // nothing yet
        Click(3, 1);
        QCOMPARE(Form3->EditedQuestion.Answers[0].Correct, true);
        QCOMPARE(Form3->SG->Cell(3, 1), QStringLiteral("V"));
        Click(3, 1); // a plain click again does nothing more
        QCOMPARE(Form3->EditedQuestion.Answers[0].Correct, true);
        // Each flip needs a double click of its own, so the mark goes back to "X" only after this
        // second pair.
        DoubleClick(3, 1);
        Click(3, 1);
        QCOMPARE(Form3->SG->Cell(3, 1), QStringLiteral("X"));

        DialogScript script;
        script.OnShown(*OKDlg, [](TOKDlg* dialog) {
            dialog->M->setPlainText(QStringLiteral("changed"));
            dialog->OKBtn->click();
        });
        DoubleClick(1, 2);
        Click(1, 2);
        QCOMPARE(Answers(), (QStringList{"1", "changed", "3"}));

        script.OnShown(*OKDlg, [](TOKDlg* dialog) {
            dialog->M->setPlainText(QStringLiteral("added"));
            dialog->OKBtn->click();
        });
        // On the new-answer row the pair opens the dialog for adding, here from the points column,
        // and the result goes to the end.
        DoubleClick(2, 4);
        Click(2, 4);
        QCOMPARE(Answers(), (QStringList{"1", "changed", "3", "added"}));
    }

    // The open dialog belongs to row 1, and its OK has to write there. So while it waits, moving
    // the focus, deleting and dragging are all refused; otherwise "first" could land on another
    // answer.
    void theGridKeepsItsSelectionWhileTheAnswerDialogIsOpen() {
        ThreeAnswers();
        QVERIFY(Form3->SG->FocusCell(1, 1));
        DialogScript script;
        script.OnShown(*OKDlg, [](TOKDlg* dialog) {
            QVERIFY(!Form3->SG->FocusCell(1, 3));
            // If this did run, its confirmation box would find no reply in the script.
            Form3->N2Click(); // no other answer command runs meanwhile
            Form3->SG->MoveRow(1, 2);
            dialog->M->setPlainText(QStringLiteral("first"));
            dialog->OKBtn->click();
        });
        QTest::keyClick(Form3->SG, Qt::Key_Return);
        QCOMPARE(Answers(), (QStringList{"first", "2", "3"}));
        QCOMPARE(GridColumn(Form3->SG, 1), (QStringList{"first", "2", "3", ""}));
        // The focus is still on the row the dialog was opened from.
        QCOMPARE(Form3->SG->Row(), 1);
    }

    void draggingReordersTheAnswers_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("1 to 3") << 1 << 3 << QStringList{"2", "3", "1"};
        QTest::newRow("3 to 1") << 3 << 1 << QStringList{"3", "1", "2"};
        // The blank row takes part in a drag like an answer. From "1", "2", "3", "" moving row 1
        // to 4 gives "2", "3", "", "1": the blank becomes a real, empty answer and there are now
        // four.
        QTest::newRow("onto the new-answer row") << 1 << 4 << QStringList{"2", "3", "", "1"};
        // Dragged upwards, the blank row inserts an empty answer at its target, here as the second
        // of four.
        QTest::newRow("the new-answer row up") << 4 << 2 << QStringList{"1", "", "2", "3"};
    }

    void draggingReordersTheAnswers() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        ThreeAnswers();
        Form3->SG->MoveRow(from, to);
        QCOMPARE(Answers(), order);
        // After each drag the grid must again end with a blank row of its own, also when the
        // former one has just become an answer: four answers then give five entries.
        QCOMPARE(GridColumn(Form3->SG, 1), order + QStringList{QString()});
    }

    // The editor works on a copy of the question. The test changes the order of the answers, their
    // number, a mark, the text and the picture count, and Cancel must leave all of that out of the
    // document.
    void cancelLeavesTheStoredQuestionAsItWas() {
        TestRec question = Question("Q", 3);
        document_->EditIndex = -1;
        document_->StoreQuestion(question);
        document_->N2Click();
        Form3->SG->MoveRow(1, 3);
        QVERIFY(Form3->SG->FocusCell(1, 1));
        DialogScript script;
        // Answers the confirmation that deleting the first answer brings up.
        script.PressInBox(QMessageBox::Yes);
        Form3->N2Click();
        DoubleClick(3, 1);
        Click(3, 1);
        Form3->M->setPlainText(QStringLiteral("other"));
        Form3->RG->SetItemIndex(2);
        Form3->Button3Click();
        QVERIFY(Form3->isHidden());
        // Compares the whole record with the one stored at the start, so a single leaked change
        // fails the test.
        QCOMPARE(document_->Test.Questions()[0], question);
    }

    void okWithoutADocumentKeepsTheWork() {
        // Closing the document leaves the editor open with nowhere to store its question. OK must
        // then say so and stay open with the text intact.
        document_->close();
        DeleteClosedWindows();
        Form3->M->setPlainText(QStringLiteral("kept"));
        QString shown;
        DialogScript script;
        script.PressInBox(QMessageBox::Ok, &shown);
        Form3->Button2Click();
        QCOMPARE(shown, QStringLiteral("Нет открытого теста"));
        QVERIFY(!Form3->isHidden());
        QCOMPARE(Form3->M->toPlainText(), QStringLiteral("kept"));

        Form1->N2Click();
        Form1->ActiveDocument()->EditIndex = -1;
        // OK stores into the test that is active at that moment, not the one the question was
        // started in, so the second try succeeds. EditIndex of -1 makes it an added question.
        Form3->Button2Click();
        QCOMPARE(Form1->ActiveDocument()->Test.Questions()[0].Text, std::string("kept"));
    }

    // The question's place is gone by the time OK is pressed, so it has to be added again instead
    // of written over an index that no longer exists. The picture is checked because it must come
    // from the editor's own copy.
    void aQuestionDeletedWhileEditedCanStillBeStored() {
        TestRec question = Question("Q", 1);
        question.PictureCount = 1;
        question.Picture1 = std::make_shared<Bitmap>(2, 2, Pixel24Bit, 0x123456);
        document_->EditIndex = -1;
        document_->StoreQuestion(question);
        document_->N2Click();
        document_->N1Click(); // deleted while the editor shows it
        QCOMPARE(document_->Test.QuestionCount(), 0);
        Form3->Button2Click();
        QCOMPARE(document_->Test.QuestionCount(), 1);
        QCOMPARE(*document_->Test.Questions()[0].Picture1, *question.Picture1);
    }

    void picturesLoadIntoTheClickedBox() {
        // The item's index is the number of pictures: 0 hides both boxes, 1 shows the first and 2
        // shows both.
        Form3->RG->Item(2)->click();
        QVERIFY(!Form3->Img1->isHidden() && !Form3->Img2->isHidden());
        DialogScript script;
        script.ChooseFile(SavePicture("first.bmp", Qt::blue));
        // The handler loads into the box passed as its argument, so the same call serves Img1 and
        // Img2.
        Form3->Img1Click(Form3->Img1);
        script.ChooseFile(SavePicture("second.png", Qt::green));
        Form3->Img1Click(Form3->Img2);
        // A file of this type is passed over without an error. It is aimed at Img2, which already
        // holds the green picture, so the checks at the end would show if it had replaced or
        // cleared it.
        QFile gif(dir_.filePath("ignored.gif"));
        QVERIFY(gif.open(QIODevice::WriteOnly) && gif.write("GIF89a") == 6);
        gif.close();
        script.ChooseFile(gif.fileName());
        Form3->Img1Click(Form3->Img2);
        // Both boxes must accept clicks again once the file dialogs are done, also after the file
        // that was ignored.
        QVERIFY(Form3->Img1->isEnabled() && Form3->Img2->isEnabled());
        Form3->Button2Click();
        const TestRec& stored = document_->Test.Questions()[0];
        QCOMPARE(stored.PictureCount, 2);
        QCOMPARE(stored.Picture1->Pixel(0, 0), 0xFF0000u); // blue, red in the low byte
        QCOMPARE(stored.Picture2->Pixel(0, 0), 0x00FF00u);
        QCOMPARE(stored.Picture2->Width(), 4u);
    }

    // Choosing fewer pictures changes what is shown and counted but does not discard the pictures
    // themselves. They differ in size and colour, so a swap would be noticed too.
    void fewerPicturesKeepTheOthersUnshown() {
        TestRec question = Question("Q");
        question.PictureCount = 2;
        question.Picture1 = std::make_shared<Bitmap>(2, 2, Pixel24Bit, 0x111111);
        question.Picture2 = std::make_shared<Bitmap>(3, 3, Pixel24Bit, 0x222222);
        document_->EditIndex = -1;
        document_->StoreQuestion(question);
        document_->N2Click();
        QCOMPARE(Form3->Img2->Picture(), *question.Picture2);
        Form3->RG->Item(0)->click();
        QVERIFY(Form3->Img1->isHidden() && Form3->Img2->isHidden());
        Form3->Button2Click();
        const TestRec& stored = document_->Test.Questions()[0];
        QCOMPARE(stored.PictureCount, 0);
        QCOMPARE(*stored.Picture1, *question.Picture1);
        QCOMPARE(*stored.Picture2, *question.Picture2);
    }

    // Choosing a number of pictures does not require loading them: OK stores the count of 1 with
    // the placeholder still in the box.
    void oneChosenPictureWithoutAFileIsThePlaceholder() {
        Form3->RG->Item(1)->click();
        QVERIFY(!Form3->Img1->isHidden() && Form3->Img2->isHidden());
        Form3->Button2Click();
        const TestRec& stored = document_->Test.Questions()[0];
        QCOMPARE(stored.PictureCount, 1);
        QCOMPARE(*stored.Picture1, PlaceholderPicture());
    }

    // The name ends in .jpg, so the file gets as far as being decoded and fails there. Unlike the
    // ignored GIF this raises an exception out of Img1Click, and it must come before the box is
    // touched.
    void anUnreadablePictureLeavesTheBoxAsItWas() {
        Form3->RG->Item(1)->click();
        const QString path = dir_.filePath("broken.jpg");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        DialogScript script;
        script.ChooseFile(path);
        QVERIFY_THROWS_EXCEPTION(std::exception, Form3->Img1Click(Form3->Img1));
        QCOMPARE(Form3->Img1->Picture(), PlaceholderPicture());
    }

    void pointsOutsideTheRangeComeBackIntoIt_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<int>("points");
        // Points stop at 127, so 200 comes back as 127. Text without a number gives 0.
        QTest::newRow("200, OK clicked") << "200" << false << 127;
        QTest::newRow("200, Enter") << "200" << true << 127;
        QTest::newRow("not a number") << "abc" << true << 0;
        QTest::newRow("in range") << "42" << true << 42;
    }

    void pointsOutsideTheRangeComeBackIntoIt() {
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(int, points);
        DialogScript script;
        script.OnShown(*OKDlg, [=](TOKDlg* dialog) {
            dialog->SE->setFocus();
            // Selecting everything first makes the typed characters replace the value already in
            // the field instead of joining it.
            dialog->SE->selectAll();
            QTest::keyClicks(dialog->SE, typed);
            // Enter in the points field has to correct the value and also confirm the dialog. In
            // those rows OK is not clicked, yet one answer must be added.
            if (enter)
                QTest::keyClick(dialog->SE, Qt::Key_Return);
            else
                dialog->OKBtn->click();
        });
        Form3->N1Click();
        QCOMPARE(Form3->EditedQuestion.Answers.size(), 1u);
        // Converted to int so that the value has the same type as the column, as QCOMPARE needs.
        QCOMPARE(int(Form3->EditedQuestion.Answers[0].Points), points);
    }

    // The new question is loaded while the dialog for an answer of the old one is open. The dialog
    // must close and its answer be dropped, or it would be written into a question it does not
    // belong to.
    void loadingAnotherQuestionCancelsTheAnswerDialog() {
        ThreeAnswers();
        QVERIFY(Form3->SG->FocusCell(1, 1));
        DialogScript script;
        script.OnShown(*OKDlg, [this](TOKDlg*) { document_->N5Click(); });
        QTest::keyClick(Form3->SG, Qt::Key_Return);
        QVERIFY(!OKDlg->IsOpen);
        QVERIFY(Form3->EditedQuestion.Answers.empty());
        // The three old answers are gone from the grid as well: headings and new-answer row only.
        QCOMPARE(Form3->SG->RowCount(), 2);
    }

    // "Нет" goes back to the text; "Да" stores it without what the file drops.
    void okNamesWhatTheTestCannotKeep_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("yes");
        // 70000 characters, above the limit of 65535 that the warning names.
        const QString tooLong(70000, QLatin1Char('a'));
        // Crosses two texts with two replies, which gives four rows, each named after its text and
        // reply.
        for (const bool yes : {false, true}) {
            const char* answer = yes ? "Да" : "Нет";
            QTest::addRow("characters, %s", answer)
                << "x ≤ √2"
                << "Эти знаки не сохранятся в тесте: ≤ √" << yes;
            QTest::addRow("too long, %s", answer)
                << tooLong << "Текст длиннее 65535 знаков, его конец не сохранится." << yes;
        }
    }

    void okNamesWhatTheTestCannotKeep() {
        QFETCH(QString, text);
        QFETCH(QString, warning);
        QFETCH(bool, yes);
        Form3->M->setPlainText(text);
        QString asked;
        DialogScript script;
        script.PressInBox(yes ? QMessageBox::Yes : QMessageBox::No, &asked);
        Form3->Button2Click();
        // Only the beginning is compared, because the box goes on after the warning. The failure
        // message is cut to 200 characters.
        QVERIFY2(asked.startsWith(warning), qPrintable(asked.left(200)));
        QCOMPARE(Form3->isHidden(), yes);
        QCOMPARE(document_->Test.QuestionCount(), yes ? 1 : 0);
        QCOMPARE(Form3->M->toPlainText(), text); // nothing taken from the text shown

        // From here the same text is tried as an answer. "plain" goes in without a warning and
        // gives a known count of 1, so the last check expects 2 after "Да" and 1 after "Нет".
        AddAnswer(QStringLiteral("plain"));
        script.OnShown(*OKDlg, [&](TOKDlg* dialog) {
            dialog->M->setPlainText(text);
            asked.clear();
            // Lined up inside the handler, because this box comes up from the click on the
            // dialog's own OK.
            script.PressInBox(yes ? QMessageBox::Yes : QMessageBox::No, &asked);
            dialog->OKBtn->click();
            // After "Нет" the answer dialog stays open for correction. It has to be cancelled
            // here, or N1Click would go on waiting.
            if (!yes) {
                QVERIFY(dialog->IsOpen);
                dialog->CancelBtn->click();
            }
        });
        Form3->N1Click();
        QVERIFY2(asked.startsWith(warning), qPrintable(asked.left(200)));
        QCOMPARE(Form3->EditedQuestion.Answers.size(), yes ? 2u : 1u);
    }

    void the256thAnswerIsRefusedWithAWord() {
        TestRec full;
        // The largest question allowed, with 255 blank answers. It is put straight into the test,
        // which spares 255 rounds through the dialog.
        full.Answers.resize(MaxAnswerOptions);
        document_->Test.AddQuestion(full);
        Form3->Edit(*document_, 0);
        QString said;
        DialogScript script;
        script.PressInBox(QMessageBox::Ok, &said);
        // The refusal comes before the answer dialog opens, so nobody types an answer that cannot
        // be kept.
        Form3->N1Click();
        QCOMPARE(said, QStringLiteral("В вопросе не может быть больше 255 ответов"));
        said.clear();
        script.PressInBox(QMessageBox::Ok, &said);
        // Rows 1 to 255 are answers and 256 is the new-answer row. Dragging it up would turn it
        // into a real answer, the 256th, so this way of adding has to meet the same limit.
        Form3->SG->MoveRow(256, 2);
        QCOMPARE(said, QStringLiteral("В вопросе не может быть больше 255 ответов"));
        QCOMPARE(Form3->EditedQuestion.Answers.size(), MaxAnswerOptions);
        QVERIFY(!OKDlg->IsOpen);
    }

    // setChecked changes the choice without a mouse click, so the boxes must follow the state of
    // the buttons. picturesLoadIntoTheClickedBox covers the click.
    void picturesFollowTheChoiceHoweverItIsMade() {
        Form3->RG->Item(2)->setChecked(true); // by the keyboard or a screen reader
        QVERIFY(!Form3->Img1->isHidden() && !Form3->Img2->isHidden());
        Form3->RG->Item(0)->setChecked(true);
        QVERIFY(Form3->Img1->isHidden() && Form3->Img2->isHidden());
    }

    // The main window is closed while N1Click waits for the answer dialog. The wait has to end
    // with it: merely getting to the check below is half of the test, as the call would otherwise
    // not return.
    void closingTheMainWindowEndsTheWait() {
        DialogScript script;
        script.OnShown(*OKDlg, [](TOKDlg*) { Form1->close(); });
        Form3->N1Click();
        QVERIFY(!OKDlg->IsOpen);
    }
};

QTEST_MAIN(QuestionEditorTest)
#include "tst_questioneditor.moc"
