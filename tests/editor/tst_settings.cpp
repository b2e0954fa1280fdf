// Tests: the test settings dialog.

#include "common/Cp1251Literal.h"
#include "common/TestFile.h"
#include "editor/Unit6.h"
#include "editor/Unit6Texts.h"
#include "platform/ClickLabel.h"
#include "platform/FontDialog.h"
#include "platform/SpinEdit.h"
#include "platform/Win1251.h"
#include "platform/WrapPushButton.h"
#include "tests/editor/EditorFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

// The test settings dialog, loading from and storing into the test.
class SettingsTest : public QObject {
    Q_OBJECT

    EditorFixture fixture_;
    TForm2* document_ = nullptr;

    // Goes through Form1's handler and picks up the result as the active document, so the newest
    // document is the active one afterwards. NewDocument(5) stores questions Q0 to Q4;
    // NewDocument(0) leaves the test empty.
    static TForm2* NewDocument(int questions) {
        Form1->N2Click();
        TForm2* document = Form1->ActiveDocument();
        document->EditIndex = -1;
        for (int i = 0; i < questions; ++i)
            document->StoreQuestion(Question("Q" + std::to_string(i), 2));
        return document;
    }

    // toPlainText() separates lines with LF alone, however the text was set, so the split leaves
    // no CR behind. An empty memo gives a list with one empty string, not an empty list.
    static QStringList MemoLines() { return Form6->M->toPlainText().split(QLatin1Char('\n')); }

private slots:
    // Qt Test calls this before each test function and again before each data row, so every row
    // starts from a new fixture. The fixture comes first because NewDocument() already needs
    // Form1.
    void init() {
        fixture_.Create();
        document_ = NewDocument(5);
    }

    void cleanup() {
        fixture_.Destroy();
        DeleteClosedWindows();
    }

    void aNewTestShowsTheDefaults() {
        document_->N4Click();
        QVERIFY(Form6->IsOpen);
        QCOMPARE(Form6->CB1->currentText(), QStringLiteral("Без времени"));
        QCOMPARE(Form6->SE1->value(), 10);
        QVERIFY(!Form6->SE1->isEnabled());
        QVERIFY(Form6->RB2->isChecked() && !Form6->SE2->isEnabled());
        QCOMPARE(Form6->M->toPlainText(), QString());
        QCOMPARE(Form6->CB3->currentText(), QStringLiteral("Своя формула"));
        QVERIFY(!Form6->CBox1->isChecked() && !Form6->CBox2->isChecked() &&
                !Form6->CBox3->isChecked());
        Form6->Button1Click();
        QVERIFY(!Form6->IsOpen && Form6->isHidden());
        QCOMPARE(document_->Test.Options.Seconds, 10);
        QCOMPARE(document_->Test.Options.Formula, std::string());
    }

    // Changes the controls, presses OK and checks the document, then saves the test and reads the
    // file back to check that the same values survive.
    void everyControlIsStoredAndSavedForTheClient() {
        document_->N4Click();
        Form6->CB1->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated, which Qt keeps for a user's choice, so the
        // test calls the handler itself. The time box is expected to be enabled afterwards.
        Form6->CB1Change();
        QVERIFY(Form6->SE1->isEnabled());
        Form6->SE1->setValue(600);
        Form6->RB1->click();
        QVERIFY(Form6->SE2->isEnabled());
        Form6->SE2->setValue(3);
        Form6->CB2->setCurrentIndex(2);
        Form6->CB3->setCurrentIndex(1);
        Form6->CB3Change();
        Form6->CBox1->setChecked(true);
        Form6->CBox2->setChecked(true);
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSize(14);
        font.setBold(true);
        DialogScript script;
        // Registered before L1Click because a modal dialog runs its own event loop: the click
        // returns once the dialog has closed, so the reaction has to be waiting for it.
        script.OnModal<FontDialog>([&](FontDialog* dialog) {
            dialog->SetChoice(font, QColor(0x80, 0, 0));
            dialog->accept();
        });
        Form6->L1Click(Form6->L1);
        script.EnterPassword(QStringLiteral("secret"));
        Form6->CBox3->click();
        Form6->Button1Click();

        const OptRec& options = document_->Test.Options;
        QCOMPARE(options.TimeMode, 1);
        QCOMPARE(options.Seconds, 600);
        QVERIFY(options.RandomSubset);
        QCOMPARE(options.AskCount, 3);
        QCOMPARE(options.ScoringMode, 2);
        // The document joins memo lines with CR LF and puts no line end after the last one, so the
        // nine preset lines have eight breaks.
        QCOMPARE(options.Formula,
                 Cp1251("? $ = 100\r\n@ \"A\"\r\n:? $ > 75\r\n@ \"B\"\r\n"
                        ":? $ > 50\r\n@ \"C\"\r\n:? $>20\r\n@ \"D\"\r\n: @ \"E\""));
        QVERIFY(options.KeepProtocol && options.ShuffleAnswers);
        QCOMPARE(options.EditPassword, std::string("secret"));
        QCOMPARE(options.QuestionFont.Size, 14);
        QCOMPARE(options.QuestionFont.Style, StyleBold);
        // Red sits in the lowest byte of the stored colour: QColor(0x80, 0, 0) becomes 0x000080,
        // where Qt's own RGB order would give 0x800000.
        QCOMPARE(options.QuestionFont.Color, 0x000080);
        QCOMPARE(options.QuestionFont.Name, std::string("DejaVu Serif"));

        QTemporaryDir dir;
        const std::filesystem::path path = dir.filePath("settings.test").toStdString();
        SaveTest(document_->Test, path);
        CTest loaded;
        // Shows nothing and answers a request for a password with none. The test is protected with
        // "secret", so a load that insisted on the password could not succeed through this object.
        struct NoUi : LoadTestUi {
            void ShowMessage(const std::string&) override {}
            std::optional<std::string> AskPassword() override { return std::nullopt; }
        } ui;
        QVERIFY(!LoadTest(loaded, path, false, ui)); // as the client reads it
        QCOMPARE(loaded.Options.TimeMode, 1);
        QCOMPARE(loaded.Options.Seconds, 600);
        QCOMPARE(loaded.Options.AskCount, 3);
        QCOMPARE(loaded.Options.ScoringMode, 2);
        QVERIFY(loaded.Options.RandomSubset && loaded.Options.ShuffleAnswers &&
                loaded.Options.KeepProtocol);
        QCOMPARE(loaded.Options.EditPassword, std::string("secret"));
        QCOMPARE(loaded.Options.QuestionFont, options.QuestionFont);
        QCOMPARE(loaded.Options.Formula.find('\n'), std::string::npos); // lines end in CR alone
    }

    // The reverse direction: the options are written into the test first, because N4Click reads
    // them when it opens the dialog.
    void theControlsLoadFromTheTest() {
        OptRec& options = document_->Test.Options;
        options.TimeMode = 2;
        options.Seconds = 0;
        options.RandomSubset = true;
        options.AskCount = 4;
        // Lone CR line ends, as a saved file has them, have to split into memo lines too.
        options.Formula = "@ \"x\"\r:@ \"y\"";
        options.KeepProtocol = true;
        options.EditPassword = "pw";
        options.AnswerFont = {12, 0x00FF00, "DejaVu Sans Mono", StyleItalic};
        document_->N4Click();
        QCOMPARE(Form6->CB1->currentIndex(), 2);
        QVERIFY(Form6->SE1->isEnabled());
        QCOMPARE(Form6->SE1->value(), 10); // 0 brought into the box's range
        QVERIFY(Form6->RB1->isChecked() && Form6->SE2->isEnabled());
        QCOMPARE(Form6->SE2->value(), 4);
        QCOMPARE(MemoLines(), (QStringList{"@ \"x\"", ":@ \"y\""}));
        QCOMPARE(Form6->CB3->currentIndex(), 2);
        QVERIFY(Form6->CBox1->isChecked() && Form6->CBox3->isChecked());
        QCOMPARE(Form6->L2->font().pointSize(), 12);
        QVERIFY(Form6->L2->font().italic());
        QCOMPARE(Form6->L2->palette().color(QPalette::WindowText), QColor(0, 0xFF, 0));
    }

    // The password box asks when it becomes ticked, and loading a protected test ticks it, so
    // loading must not count as a request. The sequence covers a box still ticked from the
    // previous load and one that goes from clear to ticked.
    void loadingNeverAsksForAPassword() {
        document_->Test.Options.EditPassword = "pw";
        TForm2* other = NewDocument(1);
        other->Test.Options.EditPassword = "other";
        other->N4Click();
        Form6->Button2Click();
        document_->N4Click(); // the box was already ticked: nothing asked, nothing replaced
        QVERIFY(PasswordDlg->isHidden());
        Form6->Button2Click();
        // Loading a test without a password clears the box, so that the next load of other has to
        // tick it again.
        TForm2* unprotected = NewDocument(1);
        unprotected->N4Click();
        QVERIFY(!Form6->CBox3->isChecked());
        Form6->Button2Click();
        other->N4Click(); // ticked again while loading: still nothing asked
        QVERIFY(PasswordDlg->isHidden());
        Form6->Button1Click();
        QCOMPARE(other->Test.Options.EditPassword, std::string("other"));
        QCOMPARE(document_->Test.Options.EditPassword, std::string("pw"));
    }

    // The password goes into the document at the click, not at OK: after Button2Click, which
    // cancels the dialog, a new password stays set and a cleared one stays cleared.
    void thePasswordBoxActsAtOnce() {
        document_->N4Click();
        DialogScript script;
        script.EnterPassword(QStringLiteral("new"));
        Form6->CBox3->click();
        Form6->Button2Click();
        QCOMPARE(document_->Test.Options.EditPassword, std::string("new"));
        document_->N4Click();
        Form6->CBox3->click(); // cleared
        Form6->Button2Click();
        QCOMPARE(document_->Test.Options.EditPassword, std::string());
        document_->N4Click();
        script.EnterPassword(QStringLiteral("dropped"), false);
        Form6->CBox3->click();
        QVERIFY(!Form6->CBox3->isChecked()); // the box shows the test has no password
        QCOMPARE(document_->Test.Options.EditPassword, std::string());
    }

    // However the box is ticked (a click, the keyboard, a screen reader), it
    // asks; afterwards it shows whether the test has a password.
    void thePasswordBoxShowsWhetherTheTestHasOne_data() {
        // typed goes into the password dialog, confirm tells whether it is accepted, and after is
        // the password expected in the document. An empty after also means that the box has to end
        // up clear.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("after");
        QTest::newRow("confirmed") << "new" << true << "new";
        QTest::newRow("cancelled") << "new" << false << "";
        QTest::newRow("empty password confirmed") << "" << true << "";
    }

    void thePasswordBoxShowsWhetherTheTestHasOne() {
        QFETCH(QString, typed);
        QFETCH(bool, confirm);
        QFETCH(QString, after);
        document_->N4Click();
        DialogScript script;
        script.EnterPassword(typed, confirm);
        // setChecked() emits toggled but not clicked, so these rows pass only if asking depends on
        // the box's state rather than on a click.
        Form6->CBox3->setChecked(true);
        QCOMPARE(document_->Test.Options.EditPassword, after.toStdString());
        QCOMPARE(Form6->CBox3->isChecked(), !after.isEmpty());
    }

    // A face this machine lacks is shown with another but stored as it was;
    // no face at all keeps the label's face.
    void fontsKeepTheirFaceNames_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Times New Roman") << "Times New Roman"
                                         << "Times New Roman";
        QTest::newRow("Arial") << "Arial"
                               << "Arial";
        QTest::newRow("installed") << "DejaVu Serif"
                                   << "DejaVu Serif";
        QTest::newRow("none: the label's face") << ""
                                                << "DejaVu Sans Mono";
    }

    void fontsKeepTheirFaceNames() {
        QFETCH(QString, face);
        QFETCH(QString, stored);
        // This document puts DejaVu Sans Mono on both labels, and cancelling leaves it there. The
        // row with an empty face needs that known start: loading "" keeps the face, and OK then
        // stores its name.
        TForm2* earlier = NewDocument(1);
        earlier->Test.Options.QuestionFont = {10, 0, "DejaVu Sans Mono", 0};
        earlier->Test.Options.AnswerFont = {10, 0, "DejaVu Sans Mono", 0};
        earlier->N4Click();
        Form6->Button2Click();
        document_->Test.Options.QuestionFont = {12, 0, face.toStdString(), StyleItalic};
        document_->Test.Options.AnswerFont = {9, 0, face.toStdString(), 0};
        document_->N4Click();
        Form6->Button1Click();
        QCOMPARE(document_->Test.Options.QuestionFont,
                 (ShrRec{12, 0, stored.toStdString(), StyleItalic}));
        QCOMPARE(document_->Test.Options.AnswerFont, (ShrRec{9, 0, stored.toStdString(), 0}));
    }

    void okNamesWhatTheFormulaCannotKeep_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Да") << true;
        QTest::newRow("Нет") << false;
    }

    // The memo holds Unicode, but the formula is kept in code page 1251, which has no ≤. OK
    // therefore asks first: Yes stores the text without the character and closes the dialog, No
    // leaves the dialog open and the formula as it was.
    void okNamesWhatTheFormulaCannotKeep() {
        QFETCH(bool, yes);
        document_->N4Click();
        Form6->M->setPlainText(QStringLiteral("@ \"x ≤ 5\""));
        QString asked;
        DialogScript script;
        script.PressInBox(yes ? QMessageBox::Yes : QMessageBox::No, &asked);
        Form6->Button1Click();
        QCOMPARE(asked, QStringLiteral("Эти знаки не сохранятся в тесте: ≤\nСохранить текст так?"));
        QCOMPARE(Form6->isHidden(), yes);
        // Just the ≤ is dropped, so the blanks on either side of it meet and the stored text has
        // two.
        QCOMPARE(document_->Test.Options.Formula, yes ? std::string("@ \"x  5\"") : std::string());
    }

    void cancelWritesNothing() {
        document_->N4Click();
        Form6->CB1->setCurrentIndex(1);
        Form6->CBox1->setChecked(true);
        Form6->Button2Click();
        QCOMPARE(document_->Test.Options, OptRec{});
    }

    void presetsAndTypingShowOwnFormula() {
        document_->N4Click();
        // Choosing a preset fills the memo, and the list then goes back to entry 2, the own
        // formula, even when preset 2 itself was chosen.
        for (int preset : {0, 1, 2}) {
            Form6->CB3->setCurrentIndex(preset);
            Form6->CB3Change();
            QCOMPARE(MemoLines(), FormulaPreset(preset));
            QCOMPARE(Form6->CB3->currentIndex(), 2);
        }
        QCOMPARE(FormulaPreset(0).size(), 7);
        QCOMPARE(FormulaPreset(1).size(), 9);
        QCOMPARE(FormulaPreset(2), QStringList{"@ \"\\$\""});
        // Selects entry 0 without calling CB3Change, so that typing the blank is what has to bring
        // the list back to entry 2.
        Form6->CB3->setCurrentIndex(0);
        QTest::keyClicks(Form6->M, QStringLiteral(" "));
        QCOMPARE(Form6->CB3->currentIndex(), 2);
    }

    void theHelpIsShownBesideTheControls() {
        const QStringList help = FormulaHelp();
        QCOMPARE(help.size(), 35);
        QCOMPARE(help[14], QStringLiteral("\" - символ строки"));
        QVERIFY(help[15].isEmpty() && help[21].isEmpty() && help[30].isEmpty());
        QCOMPARE(help[27], QStringLiteral("\\\\ - символ \\"));
        QCOMPARE(help[32], QStringLiteral("? ^1 = 2 & ^2 < 4 "));
        QCOMPARE(help[33], QStringLiteral("@ \"вопрос 1 = 2\\n вопрос 2 = \\^2\""));
        QCOMPARE(Form6->MH->toPlainText(), help.join(QLatin1Char('\n')));

        const int narrow = Form6->width();
        Form6->Button4Click();
        // This test does not open the dialog, and isVisible() is false for a child of a hidden
        // window. isHidden() reports the help memo's own state instead.
        QVERIFY(!Form6->MH->isHidden());
        QCOMPARE(Form6->Button4->text(), QStringLiteral("< < < <"));
        // Beside the other controls, at least as wide as designed (315 at 480).
        QCOMPARE(Form6->width(), Form6->MH->geometry().right() + 1);
        // At the designed width of 471 the help starts at 471 + 9 = 480, and its own 315 make up
        // the 795 used as the lower limit below.
        QCOMPARE(Form6->MH->x(), narrow + 9);
        QVERIFY(Form6->width() >= 795);
        Form6->Button4Click();
        QVERIFY(Form6->MH->isHidden());
        QCOMPARE(Form6->Button4->text(), QStringLiteral("> > > >"));
        QCOMPARE(Form6->width(), narrow);
        QVERIFY(narrow >= 471); // wider where the desktop's font needs it
    }

    void theCheckButtonReportsTheCheckAndTheFormulaIsStoredAnyway_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("message");
        QTest::newRow("a preset") << FormulaPreset(0).join('\n') << "Нет ошибок";
        QTest::newRow("caret at the end") << "? $ > ^"
                                          << "Синтаксическая ошибка";
        QTest::newRow("Latin letter") << "? a"
                                      << "Указаны недопустимые символы";
    }

    // Button3 reports on the formula and leaves the text alone; OK stores it even when the check
    // found an error. The message is compared by its beginning, so the box may add details after
    // it.
    void theCheckButtonReportsTheCheckAndTheFormulaIsStoredAnyway() {
        QFETCH(QString, formula);
        QFETCH(QString, message);
        document_->N4Click();
        Form6->M->setPlainText(formula);
        QString shown;
        DialogScript script;
        script.PressInBox(QMessageBox::Ok, &shown);
        Form6->Button3Click();
        QVERIFY2(shown.startsWith(message), qPrintable(shown));
        Form6->Button1Click();
        QCOMPARE(document_->Test.Options.Formula, fromUi(formula));
    }

    void theQuestionCountIsBoundedByTheTest() {
        document_->N4Click();
        Form6->RB1->click();
        Form6->SE2->setFocus();
        Form6->SE2->selectAll();
        QTest::keyClicks(Form6->SE2, QStringLiteral("9"));
        // Takes over the typed text at once, without waiting for Enter or a loss of focus; the 9
        // is then brought down to the test's 5 questions.
        Form6->SE2->interpretText();
        QCOMPARE(Form6->SE2->value(), 5);
        Form6->Button2Click();
        TForm2* empty = NewDocument(0);
        empty->N4Click();
        QCOMPARE(Form6->SE2->maximum(), 0);
    }

    void anotherChoiceOfQuestionsEmptiesTheProtocol_data() {
        QTest::addColumn<bool>("random");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("unchanged") << false << 5 << false;
        QTest::newRow("random subset") << true << 5 << true;
        QTest::newRow("another count") << true << 2 << true;
    }

    void anotherChoiceOfQuestionsEmptiesTheProtocol() {
        QFETCH(bool, random);
        QFETCH(int, count);
        QFETCH(bool, emptied);
        // Matches the count in the "unchanged" row, so that OK finds the same choice of questions
        // there and keeps the entry.
        document_->Test.Options.AskCount = 5;
        document_->Test.AddProtocolEntry(PlpRec{});
        document_->N4Click();
        (random ? Form6->RB1 : Form6->RB2)->click();
        Form6->SE2->setValue(count);
        DialogScript script;
        // The box is scripted just for the rows where OK has to ask before it empties the
        // protocol.
        if (emptied)
            script.PressInBox(QMessageBox::Yes);
        Form6->Button1Click();
        QCOMPARE(document_->Test.ProtocolCount(), emptied ? 0 : 1);
    }

    void aClosedWindowDetachesTheDialog() {
        document_->N4Click();
        Form6->CB1->setCurrentIndex(1);
        DialogScript script;
        script.PressInBox(QMessageBox::No); // its questions are not saved
        document_->close();
        // Deletes the document's form while the dialog is still open on it. From here on the
        // dialog must hold no pointer into that form, which the null EditedOptions() confirms at
        // the end.
        DeleteClosedWindows();
        script.EnterPassword(QStringLiteral("late"));
        Form6->CBox3->click(); // a password for no test goes nowhere
        Form6->Button1Click();
        QVERIFY(Form6->isHidden());
        QVERIFY(!Form6->EditedOptions());
    }

    void anotherDocumentRetargetsTheOpenDialog() {
        document_->N4Click();
        Form6->CBox1->setChecked(true);
        TForm2* other = NewDocument(2);
        // The dialog is already open, so this call moves it to the other document without loading:
        // the tick made for document_ stays, the limit follows the new test's 2 questions, and OK
        // writes to other.
        other->N4Click();
        QVERIFY(Form6->CBox1->isChecked()); // not loaded again
        QCOMPARE(Form6->SE2->maximum(), 2);
        Form6->Button1Click();
        QVERIFY(other->Test.Options.KeepProtocol);
        QVERIFY(!document_->Test.Options.KeepProtocol);
    }

    // One entry for each size from 8 to 18 makes 18 - 8 + 1 = 11. A size outside the list is
    // brought into the range, so 30 becomes 18.
    void fontSizesAreEightToEighteen() {
        QCOMPARE(Form6->FDlg->Size->count(), 11);
        QCOMPARE(Form6->FDlg->Size->itemText(0), QStringLiteral("8"));
        QFont large = Form6->font();
        large.setPointSize(30);
        Form6->FDlg->SetChoice(large, Qt::black);
        QCOMPARE(Form6->FDlg->ChosenFont().pointSize(), 18);
    }
};

// Runs the tests under a QApplication, which has to exist before the first widget is created.
QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
