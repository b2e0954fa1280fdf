// Tests: the editor's main window and document windows.

#include "common/Cp1251Literal.h"
#include "common/FileIO.h"
#include "common/TestFile.h"
#include "desktop/ProgramIcon.h"
#include "editor/LossWarnings.h"
#include "editor/Unit5.h"
#include "editor/Unit6.h"
#include "platform/MessageBox.h"
#include "platform/StringGrid.h"
#include "protocol/ProtocolUpdate.h"
#include "reports/StatisticsWindow.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/IconCheck.h"

#include <algorithm>

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QtGui/qpa/qwindowsysteminterface.h>

// The main window and the document windows: creating, opening, saving,
// the window list, and the question grid with its popup menu.
class MainWindowTest : public QObject {
    Q_OBJECT

    EditorFixture fixture_;
    // One folder serves the whole run, so files stay for later functions and data rows, and it is
    // deleted with the test object.
    QTemporaryDir dir_;

    // Joins the names without creating anything, so it can also name a missing file or folder.
    QString Path(const QString& name) const { return dir_.filePath(name); }

    static QStringList Titles() {
        QStringList titles;
        for (TForm2* document : Form1->Documents())
            titles << document->windowTitle();
        return titles;
    }

    // A test file holding questions "A", "B", "C" and `entries` protocol entries.
    QString WriteTest(const QString& name, const std::string& password = {}, int entries = 1) {
        CTest test;
        test.AddQuestion(Question("A", 2));
        test.AddQuestion(Question("B", 3, SeveralChoices));
        test.AddQuestion(Question("C", 1, TypedAnswer));
        test.Options.EditPassword = password;
        test.Options.KeepProtocol = true;
        PlpRec entry;
        entry.User = "pupil";
        // Every entry answers the three questions by their index, 0 to 2, so the protocol matches
        // the questions above.
        for (std::uint16_t i = 0; i < 3; ++i) {
            AnswerRec answer;
            answer.Question = i;
            entry.Answers.push_back(answer);
        }
        for (int i = 0; i < entries; ++i)
            test.AddProtocolEntry(entry);
        SaveTest(test, Path(name).toStdString());
        return Path(name);
    }

private slots:
    // Runs before every test function and data row, which makes Form1 and the other windows new
    // each time.
    void init() { fixture_.Create(); }
    // Closed windows are deleted by a posted event, so that event is delivered here; otherwise
    // they would live on into the next test.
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

    // The number is the count of open windows plus one. With two windows left after the close, the
    // next is "Новый 3" again, so a title does not identify a document.
    void newTestsAreNumberedByTheWindowsOpen() {
        Form1->N2Click();
        Form1->N2Click();
        QCOMPARE(Titles(), (QStringList{"Новый 1", "Новый 2"}));
        Form1->N2Click();
        QCOMPARE(Titles().last(), QStringLiteral("Новый 3"));
        // The deferred deletion has not run when the next test is created, so a closed window must
        // leave the count at once.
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

    // The statistics of the active document's protocol, in a window that closes with it.
    void statisticsOfTheActiveTest() {
        Form1->N1Click();
        QVERIFY(!Form1->StatisticsItem->isEnabled());
        Form1->CreateDocument(WriteTest("first.test"), true);
        TForm2* second = Form1->CreateDocument(WriteTest("second.test"), true);
        Form1->N1Click();
        QVERIFY(Form1->StatisticsItem->isEnabled());

        Form1->StatisticsItem->trigger();
        // The statistics window is looked for as a direct child of the document, because that
        // ownership is what makes it close along with it. The QPointer turns null once the window
        // is deleted.
        QPointer<StatisticsWindow> statistics =
            second->findChild<StatisticsWindow*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(statistics && statistics->isVisible());
        QCOMPARE(statistics->windowTitle(), QStringLiteral("Статистика теста «second»"));
        QCOMPARE(statistics->Questions->rowCount(), 3);
        // A second request shows the window that exists instead of making another.
        Form1->StatisticsItem->trigger();
        QCOMPARE(second->findChildren<StatisticsWindow*>().size(), 1);

        // Closing just schedules the deletion; the pointer is null after the deferred events have
        // been delivered.
        second->close();
        DeleteClosedWindows();
        QVERIFY(!statistics);
    }

    void aNewDocumentShowsAnEmptyGrid() {
        Form1->N2Click();
        TForm2* document = Form1->ActiveDocument();
        QVERIFY(document);
        QCOMPARE(document->size(), QSize(509, 339));
        // A grid without questions keeps one blank row below the header, so the row count is 2 and
        // not 1. Code that counts questions by rows has to allow for this.
        QCOMPARE(document->SG->RowCount(), 2);
        QCOMPARE(document->SG->Cell(1, 0), QStringLiteral("Тип вопрса"));
        QCOMPARE(document->SG->Cell(2, 0), QStringLiteral("Вопрос"));
        QCOMPARE(document->SG->Cell(3, 0), QStringLiteral("Кол-во вариантов ответов"));
        QCOMPARE(GridColumn(document->SG, 2), QStringList{QString()});
        // The menu items are worked out when the menu pops up. N1 and N2 act on a question and
        // stay disabled without one.
        document->PopupMenu1Popup();
        QVERIFY(!document->N1->isEnabled());
        QVERIFY(!document->N2->isEnabled());
        QVERIFY(document->N5->isEnabled() && document->N4->isEnabled());
        QCOMPARE(document->Test, CTest{});
    }

    void savingAndOpeningAgainGivesTheSameTest() {
        Form1->N2Click();
        TForm2* document = Form1->ActiveDocument();
        // -1 makes StoreQuestion add at the end; an index from 0 makes it replace that question.
        document->EditIndex = -1;
        document->StoreQuestion(Question(Cp1251("Сколько?"), 2));
        document->StoreQuestion(Question(Cp1251("Какие?"), 3, SeveralChoices));
        const QString path = Path("saved.test");
        DialogScript script;
        // The choice is queued before the click, because N3Click opens the file dialog and returns
        // after it is closed.
        script.ChooseFile(path);
        Form1->N3Click();
        QCOMPARE(document->windowTitle(), path);

        script.ChooseFile(path);
        Form1->N4Click();
        TForm2* reopened = Form1->ActiveDocument();
        // Opening a file that is already open gives a second window with its own copy of the test.
        QVERIFY(reopened && reopened != document);
        QCOMPARE(reopened->windowTitle(), path);
        QCOMPARE(reopened->Test.Questions(), document->Test.Questions());
        // The type column shows "1" for one choice, "*" for several choices and "?" for a typed
        // answer.
        QCOMPARE(GridColumn(reopened->SG, 1), (QStringList{"1", "*"}));
        QCOMPARE(GridColumn(reopened->SG, 3), (QStringList{"2", "3"}));
    }

    // The name is remembered across documents: the second test has no file yet, but its dialog
    // starts with the path chosen for the first. Rejecting the dialog leaves the title as it was.
    void theSaveDialogProposesTheNameLastChosen() {
        Form1->N2Click();
        const QString first = Path("proposed.test");
        DialogScript script;
        script.ChooseFile(first);
        Form1->N3Click();
        Form1->N2Click();
        QStringList proposed;
        script.OnModal<QFileDialog>([&](QFileDialog* dialog) {
            proposed = dialog->selectedFiles();
            dialog->reject();
        });
        Form1->N3Click();
        QCOMPARE(proposed, QStringList{first});
        QCOMPARE(Form1->ActiveDocument()->windowTitle(), QStringLiteral("Новый 2"));
    }

    void openingAProtectedTestAsksForItsPassword() {
        const QString path = WriteTest("protected.test", "key");
        DialogScript script;
        // The prompt appears inside CreateDocument, so the answer must be waiting before the call.
        script.EnterPassword(QStringLiteral("key"));
        TForm2* document = Form1->CreateDocument(path, true);
        QVERIFY(document);
        QCOMPARE(document->Test.QuestionCount(), 3);
        QCOMPARE(document->Test.ProtocolCount(), 1);
        QCOMPARE(document->Test.Options.EditPassword, std::string("key"));
        QCOMPARE(GridColumn(document->SG, 2), (QStringList{"A", "B", "C"}));
    }

    // "KEY" is refused because case counts. In the second row the right password is typed but the
    // prompt is cancelled, which must end without a message.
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
        DialogScript script;
        script.EnterPassword(password, confirm);
        // A box is expected just for the wrong password. In the other row `shown` stays empty and
        // is compared with the empty message.
        if (!message.isEmpty())
            script.PressInBox(QMessageBox::Ok, &shown);
        // A refused test gives a null pointer, which callers must check before using the document.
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
        DialogScript script;
        // The steps follow the order in which the dialogs appear: first the file is chosen, then
        // the error box is answered.
        script.ChooseFile(file.fileName()).PressInBox(QMessageBox::Ok, &shown);
        Form1->N4Click();
        DeleteClosedWindows();
        QCOMPARE(shown, QStringLiteral("Файл не опознан"));
        QVERIFY(Form1->Documents().isEmpty());
    }

    // A test that cannot be read, from the command line (as the file manager
    // starts the editor) or the open dialog, leaves only the file error: no
    // window that saving would turn into a test. The other tests still open.
    void aTestThatCannotBeReadOpensNoWindow_data() {
        QTest::addColumn<bool>("commandLine");
        QTest::addColumn<QString>("unreadable");
        QTest::addColumn<bool>("first");
        QTest::newRow("command line, missing last") << true << "missing.test" << false;
        QTest::newRow("command line, missing first") << true << "missing.test" << true;
        QTest::newRow("command line, a folder") << true << "folder.test" << true;
        QTest::newRow("open dialog, missing") << false << "missing.test" << false;
    }

    void aTestThatCannotBeReadOpensNoWindow() {
        QFETCH(bool, commandLine);
        QFETCH(QString, unreadable);
        QFETCH(bool, first);
        const QString readable = WriteTest("sample.test");
        // A folder has a path that exists but can't be read as a file, so a check for existence
        // alone would let it through.
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("folder.test")));
        const QString path = Path(unreadable);
        QString shown;
        DialogScript script;
        if (commandLine) {
            script.PressInBox(QMessageBox::Ok, &shown);
            // The unreadable path comes first or last, to show that an error neither stops the
            // paths after it nor disturbs the window opened before it.
            Form1->OpenCommandLine(first ? QStringList{path, readable}
                                         : QStringList{readable, path});
        } else {
            Form1->CreateDocument(readable, true);
            script.ChooseFile(path).PressInBox(QMessageBox::Ok, &shown);
            Form1->N4Click();
        }
        DeleteClosedWindows();
        // Every scripted step must have been used, which proves that the error box really
        // appeared.
        QVERIFY(script.Done());
        QVERIFY2(shown.startsWith(QStringLiteral("Ошибка файла\n%1\n").arg(path)),
                 qPrintable(shown));
        QCOMPARE(Titles(), QStringList{readable});
    }

    // The document is closed and deleted while CreateDocument is still waiting for the password.
    // When the prompt returns, even with the right password, its pointer must not be used again,
    // and the result is null.
    void closingTheWindowWhileThePasswordIsAskedForIsHarmless() {
        const QString path = WriteTest("closed.test", "key");
        DialogScript script;
        script.OnShown(*PasswordDlg, [](TPasswordDlg*) {
            Form1->Documents().first()->close();
            DeleteClosedWindows();
            PasswordDlg->E->setText(QStringLiteral("key"));
            PasswordDlg->OKBtn->click();
        });
        QVERIFY(!Form1->CreateDocument(path, true));
        QVERIFY(Form1->Documents().isEmpty());
    }

    // A switch is an argument that starts with a dash, and it takes no value: the path right after
    // "-style" is opened too. The slash at the start of a path doesn't make it a switch.
    void theCommandLineOpensEveryPathThatIsNoSwitch() {
        const QString first = WriteTest("one.test");
        const QString second = WriteTest("two.test");
        Form1->OpenCommandLine({QStringLiteral("-style"), first, QStringLiteral("--flag"), second});
        QCOMPARE(Titles(), (QStringList{first, second}));
        QVERIFY(first.contains(QLatin1Char('/')));
    }

    void startUpOpensTheCommandLineOnce() {
        const QString first = WriteTest("first.test");
        const QString second = WriteTest("second.test");
        // Set before the first show(), because showing the window is what opens these paths.
        Form1->CommandLine = {first, QStringLiteral("-style"), second};
        Form1->show();
        // The paths may be opened after show() has returned, so the comparison is retried while
        // events are processed.
        QTRY_COMPARE(Titles(), (QStringList{first, second}));
        Form1->hide();
        Form1->show();
        // Gives a second opening, if one were wrongly scheduled, the chance to happen before the
        // titles are compared.
        QCoreApplication::processEvents();
        QCOMPARE(Titles(), (QStringList{first, second}));
        QCOMPARE(Form1->Documents().first()->FileName, first);
        QVERIFY(!Form1->Documents().first()->Modified);
    }

    // The folder doesn't exist, so writing throws. Title, file name and change mark must be set
    // after the write has succeeded, or the user would lose the warning about unsaved work.
    void aFailedSaveLeavesTheTitleAndTheChange() {
        Form1->N2Click();
        TForm2* document = Form1->ActiveDocument();
        document->StoreQuestion(Question("A"));
        DialogScript script;
        script.ChooseFile(Path("no such folder/saved.test"));
        QVERIFY_THROWS_EXCEPTION(FileError, Form1->N3Click());
        QCOMPARE(document->windowTitle(), QStringLiteral("Новый 1"));
        QVERIFY(document->Modified);
        QVERIFY(document->FileName.isEmpty());
    }

    void everyChangeOfTheTestIsNoted() {
        TForm2* document = Form1->CreateDocument(WriteTest("noted.test"), true);
        QVERIFY(!document->Modified);
        // Reads the change mark and clears it, so each step below is judged on its own.
        const auto noted = [&] {
            const bool was = document->Modified;
            document->Modified = false;
            return was;
        };
        document->N4Click();
        Form6->Button1Click(); // the first "ОК" stores the 10 seconds and the fonts shown
        noted();
        document->N4Click();
        Form6->Button1Click(); // the settings as they were
        // "OK" in the settings compares the values: pressing it without a change leaves the test
        // unmodified.
        QVERIFY(!noted());
        document->N4Click();
        Form6->CBox1->setChecked(false);
        Form6->Button1Click();
        QVERIFY(noted());
        document->SG->MoveRow(1, 2);
        QVERIFY(noted());
        DialogScript script;
        // The file has one protocol entry, so deleting a question asks first. The entry is gone
        // afterwards, and storing a question below needs no answer.
        script.PressInBox(QMessageBox::Yes);
        document->N1Click();
        QVERIFY(noted());
        document->N2Click();
        Form3->Button2Click();
        QVERIFY(noted());
        document->N4Click();
        script.EnterPassword(QStringLiteral("new"));
        Form6->CBox3->click();
        // Checked before Button2Click, so the change of password counts at once and not when the
        // settings are closed.
        QVERIFY(noted());
        Form6->Button2Click();

        script.ChooseFile(Path("noted again.test"));
        // Set by hand so that the save has something to clear. A successful save also makes the
        // chosen path the document's file name.
        document->Modified = true;
        Form1->N3Click();
        QVERIFY(!document->Modified);
        QCOMPARE(document->FileName, Path("noted again.test"));
    }

    // Closing a changed test asks "Сохранить изменения в тесте «…»?".
    void closingAChangedTestOffersToSaveIt_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Нет") << int(QMessageBox::No) << "" << true << false;
        QTest::newRow("Отмена") << int(QMessageBox::Cancel) << "" << false << false;
        QTest::newRow("Да") << int(QMessageBox::Yes) << "kept.test" << true << true;
        QTest::newRow("Да, then no file chosen") << int(QMessageBox::Yes) << "" << false << false;
        QTest::newRow("Да, the save fails")
            << int(QMessageBox::Yes) << "no such folder/kept.test" << false << false;
    }

    void closingAChangedTestOffersToSaveIt() {
        QFETCH(int, answer);
        QFETCH(QString, file);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        Form1->N2Click();
        Form1->ActiveDocument()->StoreQuestion(Question("A"));
        QString asked;
        QString failure;
        DialogScript script;
        // The file dialog and the error box come after this question is answered, so their steps
        // are queued from inside the handler, before the button is clicked.
        script.OnModal<QMessageBox>([&](QMessageBox* box) {
            asked = box->text();
            if (answer == QMessageBox::Yes && file.isEmpty())
                script.CancelFileDialog();
            else if (answer == QMessageBox::Yes)
                script.ChooseFile(Path(file));
            // A slash marks the row whose folder doesn't exist, the one case in which an error box
            // follows.
            if (file.contains(QLatin1Char('/')))
                script.PressInBox(QMessageBox::Ok, &failure);
            box->button(QMessageBox::StandardButton(answer))->click();
        });
        // close() returns false when the window refuses to close, which is how the "Отмена" and
        // failed-save rows are told apart.
        QCOMPARE(Form1->ActiveDocument()->close(), closed);
        DeleteClosedWindows();
        QCOMPARE(asked, QStringLiteral("Сохранить изменения в тесте «Новый 1»?"));
        QCOMPARE(Form1->Documents().size(), closed ? 0 : 1);
        QCOMPARE(!file.isEmpty() && QFile::exists(Path(file)), saved);
        QCOMPARE(failure.contains(QStringLiteral("no such folder")), file.contains('/'));
    }

    // Neither a test just read from its file nor a new empty one counts as changed.
    void anUnchangedTestClosesWithoutAQuestion() {
        Form1->CreateDocument(WriteTest("unchanged.test"), true);
        Form1->N2Click();
        Form1->close(); // a box would be left unanswered
        DeleteClosedWindows();
        QVERIFY(Form1->Documents().isEmpty());
    }

    // "Выход" and the main window's close box ask about every changed test
    // before any window closes: "Отмена" at any question keeps every test.
    void leavingAsksAboutEveryChangedTestFirst_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<QList<int>>("answers");
        // The same answers are tried for both ways of leaving. In each row "Отмена" can only be
        // the last answer, because it ends the questions.
        for (const bool closeBox : {false, true}) {
            const char* how = closeBox ? "close box" : "Выход";
            QTest::addRow("%s, Отмена", how) << closeBox << QList<int>{QMessageBox::Cancel};
            QTest::addRow("%s, Нет, Отмена", how)
                << closeBox << QList<int>{QMessageBox::No, QMessageBox::Cancel};
            QTest::addRow("%s, Нет, Нет", how)
                << closeBox << QList<int>{QMessageBox::No, QMessageBox::No};
        }
    }

    void leavingAsksAboutEveryChangedTestFirst() {
        QFETCH(bool, closeBox);
        QFETCH(QList<int>, answers);
        const QString saved = WriteTest("saved.test");
        // Three windows are open, but this one is unchanged and must not be asked about. As it
        // counts for the numbering, the new tests are "Новый 2" and "Новый 3".
        Form1->CreateDocument(saved, true);
        Form1->N2Click();
        Form1->ActiveDocument()->StoreQuestion(Question("B"));
        Form1->N2Click();
        Form1->ActiveDocument()->StoreQuestion(Question("C"));
        const QStringList open = Titles();
        Form1->show();
        QStringList asked;
        QList<int> openWhenAsked;
        DialogScript script;
        // The handlers run after the loop has ended, so each one keeps its own copy of the answer,
        // while the lists outlive them and are captured by reference.
        for (const int answer : answers)
            script.OnModal<QMessageBox>([&, answer](QMessageBox* box) {
                asked << box->text();
                openWhenAsked << Form1->Documents().size();
                box->button(QMessageBox::StandardButton(answer))->click();
            });
        // The close event is sent the way the window system sends it for a click on the close box.
        // Synchronous delivery means that all questions are answered when the call returns.
        if (closeBox)
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                Form1->windowHandle());
        else
            Form1->N6->trigger();
        DeleteClosedWindows();
        QVERIFY(script.Done());
        const QStringList questions{QStringLiteral("Сохранить изменения в тесте «Новый 2»?"),
                                    QStringLiteral("Сохранить изменения в тесте «Новый 3»?")};
        QCOMPARE(asked, questions.mid(0, answers.size()));
        // Three windows at every question: none closes until the last answer is known. Closing
        // them one by one would show 2 at the second question at the latest.
        QCOMPARE(openWhenAsked, QList<int>(answers.size(), 3));
        // The last answer decides: after "Нет, Отмена" all three tests are still there, even the
        // one answered with "Нет".
        const bool left = answers.last() == QMessageBox::No;
        QCOMPARE(Form1->isVisible(), !left);
        QCOMPARE(Titles(), left ? QStringList{} : open);
    }

    // The main window, the document windows inside its frame, the dialogs
    // and the boxes, also those without a parent window, show the editor's
    // icon, not Qt's.
    void everyWindowShowsTheEditorsIcon() {
        Form1->show();
        Form1->N2Click();
        const QString editor = QStringLiteral("test-editor");
        for (const QWidget* window : std::initializer_list<const QWidget*>{
                 Form1, Form1->ActiveDocument(), Form3, OKDlg, Form5, Form6, PasswordDlg,
                 Form1->Open, Form1->Save})
            QVERIFY2(IsProgramIcon(window->windowIcon(), editor), qPrintable(window->objectName()));
        QList<QIcon> boxIcons;
        DialogScript script;
        // Two boxes are expected: the question about saving the changed test, and then the one
        // from ShowError, which is given no parent window.
        for (int box = 0; box < 2; ++box)
            script.OnModal<QMessageBox>([&](QMessageBox* shown) {
                boxIcons << shown->windowIcon();
                // Rejecting works for both boxes; for the question about saving it leaves the
                // document open.
                shown->reject();
            });
        Form1->ActiveDocument()->StoreQuestion(Question("A"));
        Form1->ActiveDocument()->close();
        ShowError(QStringLiteral("Ошибка"));
        QCOMPARE(boxIcons.size(), 2);
        for (const QIcon& icon : boxIcons)
            QVERIFY(IsProgramIcon(icon, editor));

        // Smallest first: the window system takes the sizes in this order
        // while they fit its limit.
        const QList<QSize> sizes = ProgramIcon(editor).availableSizes();
        QVERIFY(sizes.size() > 4 && sizes.first() == QSize(16, 16));
        QVERIFY(std::is_sorted(sizes.begin(), sizes.end(),
                               [](QSize a, QSize b) { return a.width() < b.width(); }));
    }

    void theWindowMenuListsTheDocuments() {
        Form1->N2Click();
        Form1->N2Click();
        // The list is rebuilt when the menu is about to show, so the signal is emitted by hand
        // instead of opening the menu.
        emit Form1->OKHA->aboutToShow();
        emit Form1->OKHA->aboutToShow(); // listed afresh, not twice
        QList<QAction*> items = Form1->OKHA->actions();
        // The entries for the windows follow N10; the fixed items before it are skipped.
        items = items.mid(items.indexOf(Form1->N10) + 1);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0]->text(), QStringLiteral("Новый 1"));
        // The window created last is the active one, so the second entry carries the check mark.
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

        // EditIndex counts questions from 0 while grid rows count from 1 below the header, so 1
        // means the question in row 2.
        document->EditIndex = 1; // as "Редактировать" on the second question leaves it
        document->StoreQuestion(Question("B2", 4));
        QCOMPARE(GridColumn(document->SG, 2), (QStringList{"A", "B2", "C"}));
    }

    // The positions are grid rows, starting at 1. A dragged row ends up at the target row and the
    // others close the gap: A moved from 1 to 3 leaves B, C, A.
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
        // The file holds a protocol entry, yet no answer is scripted here: reordering questions
        // does not ask about the protocol.
        document->SG->MoveRow(from, to);
        QCOMPARE(GridColumn(document->SG, 2), order);
        QStringList texts;
        // The questions are compared apart from the grid, because moving a row must change the
        // test itself and not just its display.
        for (const TestRec& question : document->Test.Questions())
            texts << QString::fromStdString(question.Text);
        QCOMPARE(texts, order);
    }

    void deletingTakesTheTopSelectedQuestionAndEmptiesTheProtocol() {
        TForm2* document = Form1->CreateDocument(WriteTest("delete.test"), true);
        // The arguments are column and row, so this picks row 2, question "B".
        QVERIFY(document->SG->FocusCell(1, 2));
        DialogScript script;
        script.PressInBox(QMessageBox::Yes); // the protocol's entry goes
        document->N1Click();
        QCOMPARE(GridColumn(document->SG, 2), (QStringList{"A", "C"}));
        QCOMPARE(document->Test.ProtocolCount(), 0);
        // The protocol is empty by now, so these two deletions ask nothing. They work without
        // choosing a row again, and the last one leaves the blank row.
        document->N1Click();
        document->N1Click();
        QCOMPARE(document->Test.QuestionCount(), 0);
        QCOMPARE(document->SG->RowCount(), 2);
        QCOMPARE(GridColumn(document->SG, 2), QStringList{QString()});
    }

    // Editing loads the question of the focused row, where row 3 becomes index 2. Adding sets the
    // index to -1 and clears the text left from question "C".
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

    // The question editor is shared, and its "OK" goes to the document active at that moment.
    // `other` has no question under edit, so "A2" is added there and the question in `edited`
    // stays as it was.
    void okInAWindowThatDidNotLoadTheEditorAddsTheQuestion() {
        TForm2* edited = Form1->CreateDocument(WriteTest("edited.test"), true);
        TForm2* other = Form1->CreateDocument(WriteTest("other.test"), true);
        QVERIFY(edited->SG->FocusCell(1, 1));
        edited->N2Click();
        Form3->M->setPlainText(QStringLiteral("A2"));
        Form1->MdiArea->setActiveSubWindow(other);
        DialogScript script;
        script.PressInBox(QMessageBox::Yes); // other's protocol goes
        Form3->Button2Click();
        QCOMPARE(GridColumn(other->SG, 2), (QStringList{"A", "B", "C", "A2"}));
        QCOMPARE(GridColumn(edited->SG, 2), (QStringList{"A", "B", "C"}));
    }

    // The question editor holds question "B" while its window deletes or
    // moves questions; "OK" then stores over "B" or, when it is gone, adds.
    void okStoresOverTheQuestionEditedWhereverItMoved_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("the question before it deleted") << "delete 1" << QStringList{"B2", "C"};
        QTest::newRow("the question after it deleted") << "delete 3" << QStringList{"A", "B2"};
        QTest::newRow("it deleted") << "delete 2" << QStringList{"A", "C", "B2"};
        QTest::newRow("it moved down") << "move 2 3" << QStringList{"A", "C", "B2"};
        QTest::newRow("another moved over it") << "move 3 1" << QStringList{"C", "A", "B2"};
        QTest::newRow("another moved past it") << "move 1 3" << QStringList{"B2", "C", "A"};
    }

    // EditIndex has to follow its question. For "move 1 3", "B" goes from index 1 to 0; for "move
    // 3 1" it goes to 2. An index left at 1 would overwrite "C" or "A".
    void okStoresOverTheQuestionEditedWhereverItMoved() {
        QFETCH(QString, change);
        QFETCH(QStringList, stored);
        TForm2* document = Form1->CreateDocument(WriteTest("held.test"), true);
        QVERIFY(document->SG->FocusCell(1, 2));
        document->N2Click();
        const QStringList words = change.split(' ');
        DialogScript script;
        if (words[0] == QLatin1String("delete")) {
            // The focus moves to the row to be deleted; that alone doesn't change which question
            // is being edited.
            QVERIFY(document->SG->FocusCell(1, words[1].toInt()));
            script.PressInBox(QMessageBox::Yes);
            document->N1Click();
        } else {
            document->SG->MoveRow(words[1].toInt(), words[2].toInt());
        }
        Form3->M->setPlainText(QStringLiteral("B2"));
        // A deletion has already emptied the protocol, so a second question comes just after a
        // move, which keeps the entry.
        if (document->Test.ProtocolCount() > 0)
            script.PressInBox(QMessageBox::Yes);
        Form3->Button2Click();
        QCOMPARE(GridColumn(document->SG, 2), stored);
    }

    // Deleting a question, the question editor's "OK" and another choice of
    // questions in the settings empty the protocol: each asks first.
    void emptyingTheProtocolAsksFirst_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("questions");
        for (const bool yes : {true, false}) {
            const char* answer = yes ? ", Да" : ", Нет";
            QTest::addRow("Удалить%s", answer)
                << "delete" << yes << (yes ? QStringList{"B", "C"} : QStringList{"A", "B", "C"});
            QTest::addRow("OK%s", answer)
                << "store" << yes
                << (yes ? QStringList{"A2", "B", "C"} : QStringList{"A", "B", "C"});
            QTest::addRow("random subset%s", answer)
                << "settings" << yes << QStringList{"A", "B", "C"};
        }
    }

    // The three actions share the checks at the end: "Да" carries out the change and drops all
    // entries, while "Нет" leaves questions, entries and the change mark as they were.
    void emptyingTheProtocolAsksFirst() {
        QFETCH(QString, action);
        QFETCH(bool, yes);
        QFETCH(QStringList, questions);
        TForm2* document = Form1->CreateDocument(WriteTest("protocol.test", {}, 3), true);
        QVERIFY(document->SG->FocusCell(1, 1));
        QString asked;
        DialogScript script;
        script.PressInBox(yes ? QMessageBox::Yes : QMessageBox::No, &asked);
        if (action == QLatin1String("delete")) {
            document->N1Click();
        } else if (action == QLatin1String("store")) {
            document->N2Click();
            Form3->M->setPlainText(QStringLiteral("A2"));
            Form3->Button2Click();
            QCOMPARE(Form3->isVisible(), !yes); // "Нет" goes back to the question
        } else {
            document->N4Click();
            Form6->RB1->click();
            Form6->Button1Click();
            QCOMPARE(Form6->isVisible(), !yes);
            // After "Нет" the settings stay open and the option in the test must keep its old
            // value, so it can't be written before the answer.
            QCOMPARE(document->Test.Options.RandomSubset, yes);
        }
        QVERIFY2(asked.startsWith(QStringLiteral("Протокол теста содержит 3 записи.")),
                 qPrintable(asked));
        QCOMPARE(document->Test.ProtocolCount(), yes ? 0 : 3);
        QCOMPARE(GridColumn(document->SG, 2), questions);
        QCOMPARE(document->Modified, yes);
    }

    // A pupil's entry that reaches the file while the teacher has it open.
    void PupilFinishes(const QString& path) {
        CTest pupil;
        QCOMPARE(ReadTestFile(path.toStdString(), pupil), ParseResult::Loaded);
        PlpRec entry = pupil.Protocol().front();
        entry.User = "late";
        QCOMPARE(AddFileProtocolEntry(path.toStdString(), pupil, entry), ProtocolUpdate::Written);
    }

    // Reads the test afresh from disk, so the checks see what was written and not what the window
    // holds. QCOMPARE can't be used in a function that returns a value, so a failure ends the
    // program.
    static CTest FileTest(const QString& path) {
        CTest test;
        if (ReadTestFile(path.toStdString(), test) != ParseResult::Loaded)
            qFatal("not a test");
        return test;
    }

    // The window knows 2 entries, the file has 3 by the time of the save. The save must bring both
    // sides together: the new time limit and the late entry end up in the file, and the window
    // takes over the entry too.
    void savingKeepsTheEntriesOfAClassAtWork() {
        const QString path = WriteTest("class.test", {}, 2);
        TForm2* document = Form1->CreateDocument(path, true);
        PupilFinishes(path);
        document->Test.Options.TimeMode = TimeForTest;
        document->Test.Options.Seconds = 300;
        // The options were changed directly, past the settings window, so the change mark is set
        // by hand.
        document->Modified = true;
        DialogScript script;
        script.ChooseFile(path);
        Form1->N3Click();
        QVERIFY(script.Done());
        const CTest saved = FileTest(path);
        QCOMPARE(saved.ProtocolCount(), std::uint16_t(3));
        QCOMPARE(saved.Protocol().back().User, std::string("late"));
        QCOMPARE(saved.Options.Seconds, std::uint16_t(300));
        QCOMPARE(document->Test.ProtocolCount(), std::uint16_t(3));
        QVERIFY(!document->Modified);
    }

    void aSaveAsksAgainWhenTheProtocolGrew_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Да") << true;
        QTest::newRow("Нет") << false;
    }

    // The first "Да" covered the 2 entries the window knew. Since then a third has reached the
    // file, so the save asks again and names 3.
    void aSaveAsksAgainWhenTheProtocolGrew() {
        QFETCH(bool, yes);
        const QString path = WriteTest("grew.test", {}, 2);
        TForm2* document = Form1->CreateDocument(path, true);
        QVERIFY(document->SG->FocusCell(1, 1));
        DialogScript script;
        script.PressInBox(QMessageBox::Yes);
        document->N1Click();
        PupilFinishes(path);
        QString asked;
        script.ChooseFile(path).PressInBox(yes ? QMessageBox::Yes : QMessageBox::No, &asked);
        Form1->N3Click();
        QVERIFY(script.Done());
        QVERIFY2(asked.startsWith(QStringLiteral("Протокол теста содержит 3 записи.")),
                 qPrintable(asked));
        const CTest saved = FileTest(path);
        // "Да" writes the test with two questions and no entries. "Нет" leaves the file with its
        // three questions and three entries, and the document still counts as changed.
        QCOMPARE(saved.ProtocolCount(), std::uint16_t(yes ? 0 : 3));
        QCOMPARE(saved.QuestionCount(), std::uint16_t(yes ? 2 : 3));
        QCOMPARE(document->Modified, !yes);
    }

    void aSaveWaitsForTheClientsLock() {
        const QString path = WriteTest("held.test", {}, 1);
        TForm2* document = Form1->CreateDocument(path, true);
        document->Test.Options.Seconds = 300;
        document->Modified = true;
        const std::vector<std::uint8_t> before = ReadWholeFile(path.toStdString());
        // The lock stays held until the end of the function, so the save below can't obtain it. An
        // empty result would mean that the test itself failed to get it.
        const std::optional<SharedFileLock> held = SharedFileLock::Acquire(path.toStdString(), {});
        QVERIFY(held);
        // Shortens the wait so that the save gives up after 300 ms; the default is put back right
        // after it.
        Form1->LockGiveUpAfter = std::chrono::milliseconds(300);
        QString said;
        DialogScript script;
        script.ChooseFile(path).PressInBox(QMessageBox::Ok, &said);
        Form1->N3Click();
        Form1->LockGiveUpAfter = LockWaiting{}.GiveUpAfter;
        QCOMPARE(said, QStringLiteral("Файл теста слишком долго занят другой программой: тест не "
                                      "сохранён"));
        // Giving up must leave the file the same byte for byte, and the change mark set, so that
        // the user can save again.
        QVERIFY(ReadWholeFile(path.toStdString()) == before);
        QVERIFY(document->Modified);
    }

    // The last digit chooses the form: 1 gives "запись", 2 to 4 "записи", the rest "записей".
    // Endings of 11 to 14 are the exception, so 111 takes "записей" although it ends in 1, while
    // 104 takes "записи".
    void entriesAreCountedInRussian_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << "1 запись";
        QTest::newRow("3") << 3 << "3 записи";
        QTest::newRow("5") << 5 << "5 записей";
        QTest::newRow("11") << 11 << "11 записей";
        QTest::newRow("12") << 12 << "12 записей";
        QTest::newRow("21") << 21 << "21 запись";
        QTest::newRow("104") << 104 << "104 записи";
        QTest::newRow("111") << 111 << "111 записей";
    }

    void entriesAreCountedInRussian() {
        QFETCH(int, entries);
        QFETCH(QString, text);
        QCOMPARE(EntryCount(entries), text);
    }

    // A screen reader hears of a grid's filling in a few events, not in one
    // per cell, which would make it walk every cell of a large test.
    void aLargeTestOpensWithFewNoticesToAScreenReader() {
        CTest large;
        for (int i = 0; i < 10000; ++i)
            large.AddQuestion(Question("Q" + std::to_string(i), 4));
        const QString path = Path("large.test");
        SaveTest(large, path.toStdString());

        // The handler is a plain function pointer, so its lambda can't capture anything and the
        // counter has to be static.
        static int notices = 0;
        notices = 0;
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            const QObject* object = event->object();
            // The event may come from the grid or from one of its headers, whose parent is the
            // grid, so both the object and its parent are tested.
            if (event->type() == QAccessible::TableModelChanged && object &&
                (qobject_cast<const StringGrid*>(object) ||
                 qobject_cast<const StringGrid*>(object->parent())))
                ++notices; // of the grid or its headers, not of the file dialogs' views
        });
        QPlatformAccessibility* accessibility =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(accessibility);
        // Accessibility is switched on by hand, as if a screen reader were running, because the
        // views keep quiet about their changes without one.
        accessibility->setActive(true);
        QVERIFY(QAccessible::isActive());
        TForm2* document = Form1->CreateDocument(path, true);
        QCoreApplication::processEvents();
        // Switched off before the checks: a failed check returns at once and would leave the
        // handler in place for later tests.
        accessibility->setActive(false);
        QAccessible::installUpdateHandler(nullptr);

        // The header row and 10000 questions. The last question, "Q9999", is therefore in row
        // 10000.
        QCOMPARE(document->SG->RowCount(), 10001);
        QCOMPARE(document->SG->Cell(2, 10000), QStringLiteral("Q9999"));
        QVERIFY2(notices <= 10, qPrintable(QString::number(notices)));
    }

    void theTestLivesAndDiesWithItsWindow() {
        TForm2* document = Form1->CreateDocument(WriteTest("owned.test"), true);
        // The lambda's question is gone when it returns, so the document's copy is the sole owner
        // left. The weak pointer watches the picture without keeping it alive.
        const std::weak_ptr<Bitmap> picture = [&] {
            TestRec question = Question("P");
            question.PictureCount = 1;
            question.Picture1 = std::make_shared<Bitmap>(2, 2);
            document->EditIndex = -1;
            document->StoreQuestion(question);
            return std::weak_ptr<Bitmap>(question.Picture1);
        }();
        // Proves that the document holds the picture; without this the check after closing would
        // pass even if it had never been stored.
        QVERIFY(!picture.expired());
        DialogScript script;
        script.PressInBox(QMessageBox::No); // not saved
        document->close();
        DeleteClosedWindows();
        QVERIFY(picture.expired());
        QVERIFY(Form1->Documents().isEmpty());
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
