// Tests: the editor's import and export of question banks.

#include "banks/BankImport.h"
#include "editor/QuestionBankMenu.h"
#include "tests/editor/EditorFixture.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

// Qt Test carries data columns by metatype, so the enum has to be registered before
// exportWritesTheActiveTest can have a BankFormat column and fetch it.
Q_DECLARE_METATYPE(BankFormat)

// The file menu's "Импорт вопросов…" and "Экспорт…": questions of a bank come
// into the active test or a new one with a short report, and the active test
// goes out as a bank.
class QuestionBanksTest : public QObject {
    Q_OBJECT

    EditorFixture fixture_;
    // The directory lives as long as the test object, not one test, so a file stays there for
    // later tests. Names may repeat: opening with WriteOnly empties an existing file first, as
    // happens to bank.gift.
    QTemporaryDir dir_;

    // Writes the bytes unchanged, without text mode, so the encoding named in the reports is that
    // of the literals here. A failed open or a short write ends the whole run, since an import of
    // a damaged file would prove nothing.
    QString Write(const QString& name, const QByteArray& content) {
        QFile file(dir_.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(name));
        // The returned path is used only after the destructor of `file` has closed it, so the
        // content is on disk by the time the import reads it.
        return file.fileName();
    }

    // Runs the import of `path` and gives back the report shown.
    static QString
    Import(const QString& path,
           const QString& filter = QStringLiteral("Банки вопросов (*.gift *.txt *.aiken *.xml)")) {
        QString report;
        DialogScript script;
        // Both replies are lined up before the command is called: the file dialog and then the
        // report's box come up inside ImportQuestionsClick, and `report` is read as soon as that
        // returns.
        script.ChooseFile(path, filter).PressInBox(QMessageBox::Ok, &report);
        Form1->Banks->ImportQuestionsClick();
        return report;
    }

private slots:
    // Qt Test calls init and cleanup around each row of a data-driven test too, so "Да" and "Нет"
    // start from separate forms.
    void init() { fixture_.Create(); }
    void cleanup() {
        fixture_.Destroy();
        DeleteClosedWindows();
    }

    void theFileMenuHoldsBothCommands() {
        QStringList items;
        for (const QAction* item : Form1->N1->actions())
            items << item->text();
        // The empty entry is an action without text standing before "Выход". The comparison covers
        // order as well as wording, so a new or moved menu item has to be entered here too.
        QCOMPARE(items, (QStringList{"Создать новый", "Сохранить", "Открыть", "Статистика и печать",
                                     "Импорт вопросов…", "Экспорт…", "", "Выход"}));
        QVERIFY(Form1->Banks->ImportQuestions->isEnabled());
        // The export command's state is looked at after aboutToShow, sent by hand so that no menu
        // has to open. It is sent again once N2Click has opened a test, and the command must then
        // be enabled.
        emit Form1->N1->aboutToShow();
        QVERIFY(!Form1->Banks->ExportTest->isEnabled());
        Form1->N2Click();
        emit Form1->N1->aboutToShow();
        QVERIFY(Form1->Banks->ExportTest->isEnabled());
    }

    // The questions are added after the test's own and what was left out is
    // told. The protocol, which names questions by their place, is emptied
    // if the author agrees; "Нет" changes nothing.
    void importAddsToTheActiveTest_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Да") << true;
        QTest::newRow("Нет") << false;
    }

    void importAddsToTheActiveTest() {
        QFETCH(bool, yes);
        Form1->N2Click();
        TForm2* document = Form1->ActiveDocument();
        document->StoreQuestion(Question("Own", 2));
        document->Test.AddProtocolEntry(PlpRec{"pupil", 1, {AnswerRec{}}});
        // Cleared after the set-up, so that the later check of Modified against `yes` shows the
        // effect of the import alone.
        document->Modified = false;
        const QString bank = Write("bank.gift", "Столица? {=Москва ~Казань}\n\n"
                                                "Сопоставьте. {=a -> b}\n\n"
                                                "Озеро✓? {=Байкал}\n");
        QString asked;
        QString report;
        DialogScript script;
        script.ChooseFile(bank, QStringLiteral("Банки вопросов (*.gift *.txt *.aiken *.xml)"))
            .OnModal<QMessageBox>([&](QMessageBox* box) {
                asked = box->text();
                // The report is awaited only after "Да", because a refused import shows none. Its
                // reply must be lined up before the button is clicked, as the click lets the
                // import run on to the report.
                if (yes)
                    script.PressInBox(QMessageBox::Ok, &report);
                box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            });
        Form1->Banks->ImportQuestionsClick();
        QCOMPARE(asked, QStringLiteral("Протокол теста содержит 1 запись. После этого изменения "
                                       "протокол будет очищен. Продолжить?"));
        QCOMPARE(Form1->Documents().size(), 1);
        QCOMPARE(document->Test.ProtocolCount(), yes ? 0 : 1);
        QCOMPARE(document->Modified, yes);
        if (!yes) {
            QCOMPARE(GridColumn(document->SG, 2), QStringList{"Own"});
            QVERIFY(report.isEmpty());
            return;
        }
        // The mark follows the answers given: {=Москва ~Казань} offers a choice and gets "1",
        // while {=Байкал} has a right answer only and gets "?".
        QCOMPARE(GridColumn(document->SG, 1), (QStringList{"1", "1", "?"}));
        QCOMPARE(GridColumn(document->SG, 2), (QStringList{"Own", "Столица?", "Озеро?"}));
        // A changed question still counts as added: of three read, one is skipped, which leaves 2,
        // and the third is both counted and listed under the changes.
        QCOMPARE(report, QStringLiteral("Добавлено вопросов: 2.\n"
                                        "Кодировка файла: UTF-8.\n\n"
                                        "Пропущены вопросы:\n"
                                        "строка 3: вопрос на соответствие\n\n"
                                        "Изменено при переносе:\n"
                                        "строка 5: убраны знаки, которых не сохраняет файл "
                                        "теста: ✓"));
    }

    // With no test open the import has to create one. The extension .txt also belongs to the GIFT
    // file type, so this shows as well that a file laid out as Aiken is recognised under the
    // general filter.
    void importWithoutATestOpensANewOne() {
        const QString report = Import(Write("bank.txt", "Столица?\nA. Москва\nB. Казань\n"
                                                        "ANSWER: A\n"));
        // Nothing was skipped or changed, so the report ends after the encoding, without empty
        // headings.
        QCOMPARE(report, QStringLiteral("Добавлено вопросов: 1.\nКодировка файла: UTF-8."));
        TForm2* document = Form1->ActiveDocument();
        QVERIFY(document);
        QCOMPARE(document->windowTitle(), QStringLiteral("Новый 1"));
        QCOMPARE(GridColumn(document->SG, 2), QStringList{"Столица?"});
    }

    // Empty braces mark an essay, which is skipped. With 0 questions left to add, the report is
    // still shown but no empty test may be left open.
    void nothingToImportOpensNoTest() {
        const QString report = Import(Write("bank.gift", "Эссе. {}\n"));
        QCOMPARE(report, QStringLiteral("Добавлено вопросов: 0.\n"
                                        "Кодировка файла: UTF-8.\n\n"
                                        "Пропущены вопросы:\n"
                                        "строка 1: эссе"));
        QVERIFY(Form1->Documents().isEmpty());
    }

    // A name that tells no format is read in the format of the chosen file type.
    void theChosenFileTypeGivesTheFormat_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("report");
        QTest::newRow("any bank") << "Банки вопросов (*.gift *.txt *.aiken *.xml)"
                                  << "Формат файла не распознан. Выберите его в списке типов "
                                     "файлов.";
        QTest::newRow("GIFT") << "GIFT (*.gift *.txt)"
                              << "Добавлено вопросов: 1.\nКодировка файла: UTF-8.";
    }

    void theChosenFileTypeGivesTheFormat() {
        QFETCH(QString, filter);
        QFETCH(QString, report);
        // Both rows import the same valid GIFT text under a name whose extension says nothing, so
        // the different reports can come only from the filter.
        QCOMPARE(Import(Write("bank.dat", "Столица? {=Москва ~Казань}\n"), filter), report);
    }

    void exportWritesTheActiveTest_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("name");
        // ImportBank is given bytes and no file name, so each row has to say in which format to
        // read the export back.
        QTest::addColumn<BankFormat>("format");
        QTest::newRow("GIFT") << "GIFT (*.gift)"
                              << "out.gift" << BankFormat::Gift;
        QTest::newRow("Moodle XML") << "Moodle XML (*.xml)"
                                    << "out.xml" << BankFormat::MoodleXml;
    }

    void exportWritesTheActiveTest() {
        QFETCH(QString, filter);
        QFETCH(QString, name);
        QFETCH(BankFormat, format);
        Form1->N2Click();
        TForm2* document = Form1->ActiveDocument();
        // With -1 StoreQuestion adds a question instead of replacing one. Setting it once is
        // enough for both calls, as the count of 2 below confirms.
        document->EditIndex = -1;
        document->StoreQuestion(Question("First", 2));
        document->StoreQuestion(Question("Second", 3, SeveralChoices));
        const QString path = dir_.filePath(name);
        DialogScript script;
        script.ChooseFile(path, filter);
        Form1->Banks->ExportTestClick();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is checked by importing it again, not by comparing its text. The layout may
        // therefore change freely as long as the number of questions, their order, and the second
        // one's text and answer kind survive.
        const ImportResult back = ImportBank(file.readAll(), format);
        QCOMPARE(back.Questions.size(), 2u);
        QCOMPARE(back.Questions[1].Text, std::string("Second"));
        QCOMPARE(back.Questions[1].AnswerKind, SeveralChoices);
    }
};

QTEST_MAIN(QuestionBanksTest)
#include "tst_questionbanks.moc"
