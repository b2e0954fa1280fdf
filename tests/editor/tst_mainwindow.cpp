#include "Cp1251Literal.h"
#include "EditorFixture.h"
#include "FileIO.h"
#include "StringGrid.h"
#include "TestFile.h"

#include <QMdiArea>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

// The main window and the document windows: creating, opening, saving,
// the window list, and the question grid with its popup menu.
class MainWindowTest : public QObject {
    Q_OBJECT

    EditorFixture fixture_;
    QTemporaryDir dir_;

    QString Path(const QString& name) const { return dir_.filePath(name); }

    static QStringList Titles() {
        QStringList titles;
        for (TForm2* document : Form1->Documents())
            titles << document->windowTitle();
        return titles;
    }

    // A test file holding questions "A", "B", "C" and one protocol entry.
    QString WriteTest(const QString& name, const std::string& password = {}) {
        CTest test;
        test.AddQuestion(Question("A", 2));
        test.AddQuestion(Question("B", 3, SeveralChoices));
        test.AddQuestion(Question("C", 1, TypedAnswer));
        test.Options.EditPassword = password;
        test.Options.KeepProtocol = true;
        PlpRec entry;
        entry.User = "pupil";
        entry.Answers.resize(3);
        for (std::uint16_t i = 0; i < 3; ++i)
            entry.Answers[i].Question = i;
        test.AddProtocolEntry(entry);
        SaveTest(test, Path(name).toStdString());
        return Path(name);
    }

private slots:
    void init() { fixture_.Create(); }
    void cleanup() {
        fixture_.Destroy();
        DeleteClosedWindows();
    }

    void theMainWindowHasItsTitleAndMenus() {
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Редактор тестов"));
        QCOMPARE(Form1->N1->title(), QStringLiteral("Файл"));
        QCOMPARE(Form1->N11->text(), QStringLiteral("Мазайкой"));
        QCOMPARE(Form1->size(), QSize(870, 640));
        QVERIFY(!Form1->N3->isEnabled());
    }

    void newTestsAreNumberedByTheWindowsOpen() {
        Form1->N2Click();
        Form1->N2Click();
        QCOMPARE(Titles(), (QStringList{"Новый 1", "Новый 2"}));
        Form1->N2Click();
        QCOMPARE(Titles().last(), QStringLiteral("Новый 3"));
        Form1->Documents().first()->close();
        Form1->N2Click();
        QCOMPARE(Titles(), (QStringList{"Новый 2", "Новый 3", "Новый 3"}));
    }

    void saveIsEnabledWhenTheFileMenuOpensWithADocument() {
        Form1->N1Click();
        QVERIFY(!Form1->N3->isEnabled());
        Form1->N2Click();
        QVERIFY(!Form1->N3->isEnabled()); // worked out only when the menu opens
        Form1->N1Click();
        QVERIFY(Form1->N3->isEnabled());
        Form1->ActiveDocument()->close();
        Form1->N1Click();
        QVERIFY(!Form1->N3->isEnabled());
    }

    void aNewDocumentShowsAnEmptyGrid() {
        Form1->N2Click();
        TForm2* document = Form1->ActiveDocument();
        QVERIFY(document);
        QCOMPARE(document->size(), QSize(509, 339));
        QCOMPARE(document->SG->RowCount(), 2);
        QCOMPARE(document->SG->Cell(1, 0), QStringLiteral("Тип вопрса"));
        QCOMPARE(document->SG->Cell(2, 0), QStringLiteral("Вопрос"));
        QCOMPARE(document->SG->Cell(3, 0), QStringLiteral("Кол-во вариантов ответов"));
        QCOMPARE(GridColumn(document->SG, 2), QStringList{QString()});
        document->PopupMenu1Popup();
        QVERIFY(!document->N1->isEnabled());
        QVERIFY(!document->N2->isEnabled());
        QVERIFY(document->N5->isEnabled() && document->N4->isEnabled());
        QCOMPARE(document->Test, CTest{});
    }

    void savingAndOpeningAgainGivesTheSameTest() {
        Form1->N2Click();
        TForm2* document = Form1->ActiveDocument();
        document->EditIndex = -1;
        document->StoreQuestion(Question(Cp1251("Сколько?"), 2));
        document->StoreQuestion(Question(Cp1251("Какие?"), 3, SeveralChoices));
        const QString path = Path("saved.test");
        Answer::FileDialog(path);
        Form1->N3Click();
        QCOMPARE(document->windowTitle(), path);

        Answer::FileDialog(path);
        Form1->N4Click();
        TForm2* reopened = Form1->ActiveDocument();
        QVERIFY(reopened && reopened != document);
        QCOMPARE(reopened->windowTitle(), path);
        QCOMPARE(reopened->Test.Questions(), document->Test.Questions());
        QCOMPARE(GridColumn(reopened->SG, 1), (QStringList{"1", "*"}));
        QCOMPARE(GridColumn(reopened->SG, 3), (QStringList{"2", "3"}));
    }

    void theSaveDialogProposesTheNameLastChosen() {
        Form1->N2Click();
        const QString first = Path("first.test");
        Answer::FileDialog(first);
        Form1->N3Click();
        Form1->N2Click();
        QStringList proposed;
        Answer::Modal<QFileDialog>([&](QFileDialog* dialog) {
            proposed = dialog->selectedFiles();
            dialog->reject();
        });
        Form1->N3Click();
        QCOMPARE(proposed, QStringList{first});
        QCOMPARE(Form1->ActiveDocument()->windowTitle(), QStringLiteral("Новый 2"));
    }

    void openingAProtectedTestAsksForItsPassword() {
        const QString path = WriteTest("protected.test", "key");
        Answer::Password(QStringLiteral("key"));
        TForm2* document = Form1->CreateDocument(path, true);
        QVERIFY(document);
        QCOMPARE(document->Test.QuestionCount(), 3);
        QCOMPARE(document->Test.ProtocolCount(), 1);
        QCOMPARE(document->Test.Options.EditPassword, std::string("key"));
        QCOMPARE(GridColumn(document->SG, 2), (QStringList{"A", "B", "C"}));
    }

    void refusedTestsLeaveNoWindow_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << "KEY" << true << "Пароль введен не правильно";
        QTest::newRow("prompt cancelled") << "key" << false << "";
    }

    void refusedTestsLeaveNoWindow() {
        QFETCH(QString, password);
        QFETCH(bool, confirm);
        QFETCH(QString, message);
        const QString path = WriteTest("refused.test", "key");
        QString shown;
        Answer::Password(password, confirm);
        if (!message.isEmpty())
            Answer::MessageBox(QMessageBox::Ok, &shown);
        QVERIFY(!Form1->CreateDocument(path, true));
        DeleteClosedWindows();
        QCOMPARE(shown, message);
        QVERIFY(Form1->Documents().isEmpty());
    }

    void aFileThatIsNoTestLeavesNoWindow() {
        QFile file(Path("not.test"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("plain text, not a test");
        file.close();
        QString shown;
        Answer::MessageBox(QMessageBox::Ok, &shown);
        Answer::FileDialog(file.fileName());
        Form1->N4Click();
        DeleteClosedWindows();
        QCOMPARE(shown, QStringLiteral("Файл не опознан"));
        QVERIFY(Form1->Documents().isEmpty());
    }

    void aMissingFileEndsTheOpeningWithAFileError() {
        const QString path = Path("missing.test");
        QVERIFY_THROWS_EXCEPTION(FileError, Form1->CreateDocument(path, true));
        QCOMPARE(Titles(), QStringList{path});
        QCOMPARE(Form1->ActiveDocument()->SG->RowCount(), 2);
    }

    void closingTheWindowWhileThePasswordIsAskedForIsHarmless() {
        const QString path = WriteTest("closed.test", "key");
        QTimer::singleShot(0, [] {
            Form1->Documents().first()->close();
            DeleteClosedWindows();
            PasswordDlg->E->setText(QStringLiteral("key"));
            PasswordDlg->OKBtn->click();
        });
        QVERIFY(!Form1->CreateDocument(path, true));
        QVERIFY(Form1->Documents().isEmpty());
    }

    void theCommandLineOpensEveryPathThatIsNoSwitch() {
        const QString first = WriteTest("one.test");
        const QString second = WriteTest("two.test");
        Form1->OpenCommandLine({QStringLiteral("-style"), first, QStringLiteral("--flag"), second});
        QCOMPARE(Titles(), (QStringList{first, second}));
        QVERIFY(first.contains(QLatin1Char('/')));
    }

    void theWindowMenuListsTheDocuments() {
        Form1->N2Click();
        Form1->N2Click();
        emit Form1->OKHA->aboutToShow();
        emit Form1->OKHA->aboutToShow(); // listed afresh, not twice
        QList<QAction*> items = Form1->OKHA->actions();
        items = items.mid(items.indexOf(Form1->N10) + 1);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0]->text(), QStringLiteral("Новый 1"));
        QVERIFY(items[1]->isChecked());
        items[0]->trigger();
        QCOMPARE(Form1->ActiveDocument()->windowTitle(), QStringLiteral("Новый 1"));
        Form1->N9Click();
        Form1->N11Click();
        QCOMPARE(Form1->Documents().size(), 2);
    }

    void theGridShowsEveryQuestion() {
        Form1->N2Click();
        TForm2* document = Form1->ActiveDocument();
        document->EditIndex = -1;
        document->StoreQuestion(Question("A", 2));
        document->StoreQuestion(Question("B", 0, SeveralChoices));
        document->StoreQuestion(Question("C", 1, TypedAnswer));
        QCOMPARE(GridColumn(document->SG, 1), (QStringList{"1", "*", "?"}));
        QCOMPARE(GridColumn(document->SG, 2), (QStringList{"A", "B", "C"}));
        QCOMPARE(GridColumn(document->SG, 3), (QStringList{"2", "0", "1"}));
        document->PopupMenu1Popup();
        QVERIFY(document->N1->isEnabled() && document->N2->isEnabled());

        document->EditIndex = 1; // as "Редактировать" on the second question leaves it
        document->StoreQuestion(Question("B2", 4));
        QCOMPARE(GridColumn(document->SG, 2), (QStringList{"A", "B2", "C"}));
    }

    void draggingRowsReordersTheQuestions_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("1 to 3") << 1 << 3 << QStringList{"B", "C", "A"};
        QTest::newRow("3 to 1") << 3 << 1 << QStringList{"C", "A", "B"};
    }

    void draggingRowsReordersTheQuestions() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        TForm2* document = Form1->CreateDocument(WriteTest("drag.test"), true);
        document->SG->MoveRow(from, to);
        QCOMPARE(GridColumn(document->SG, 2), order);
        QStringList texts;
        for (const TestRec& question : document->Test.Questions())
            texts << QString::fromStdString(question.Text);
        QCOMPARE(texts, order);
    }

    void deletingTakesTheTopSelectedQuestionAndEmptiesTheProtocol() {
        TForm2* document = Form1->CreateDocument(WriteTest("delete.test"), true);
        QVERIFY(document->SG->FocusCell(1, 2));
        document->N1Click();
        QCOMPARE(GridColumn(document->SG, 2), (QStringList{"A", "C"}));
        QCOMPARE(document->Test.ProtocolCount(), 0);
        document->N1Click();
        document->N1Click();
        QCOMPARE(document->Test.QuestionCount(), 0);
        QCOMPARE(document->SG->RowCount(), 2);
        QCOMPARE(GridColumn(document->SG, 2), QStringList{QString()});
    }

    void addAndEditLoadTheQuestionEditor() {
        TForm2* document = Form1->CreateDocument(WriteTest("edit.test"), true);
        QVERIFY(document->SG->FocusCell(2, 3));
        document->N2Click();
        QCOMPARE(document->EditIndex, 2);
        QCOMPARE(Form3->EditedQuestion.Text, std::string("C"));
        QVERIFY(Form3->isVisible());
        document->N5Click();
        QCOMPARE(document->EditIndex, -1);
        QCOMPARE(Form3->EditedQuestion.Text, std::string());
    }

    void theTestLivesAndDiesWithItsWindow() {
        TForm2* document = Form1->CreateDocument(WriteTest("owned.test"), true);
        const std::weak_ptr<Bitmap> picture = [&] {
            TestRec question = Question("P");
            question.PictureCount = 1;
            question.Picture1 = std::make_shared<Bitmap>(2, 2);
            document->EditIndex = -1;
            document->StoreQuestion(question);
            return std::weak_ptr<Bitmap>(question.Picture1);
        }();
        QVERIFY(!picture.expired());
        document->close();
        DeleteClosedWindows();
        QVERIFY(picture.expired());
        QVERIFY(Form1->Documents().isEmpty());
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
