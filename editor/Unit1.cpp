// The editor's main window: the frame of the document windows, and the menus.

#include "editor/Unit1.h"

#include "common/ui/Password.h"
#include "common/ui/QtLoadTestUi.h"
#include "desktop/ProgramIcon.h"
#include "editor/DocumentSave.h"
#include "editor/QuestionBankMenu.h"
#include "editor/Unit2.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "platform/NamedWidgets.h"
#include "platform/UiPause.h"
#include "platform/WindowPlacement.h"
#include "reports/StatisticsWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

// Runs the frame window: builds the menus and file dialogs, opens tests into document windows, and
// offers changed tests for saving before they go. Document windows are made in CreateDocument,
// whether the wish comes from the menu, the command line or the question bank menu, and each gets
// a check that leads back to MayClose. MayClose saves through SaveDocument, as the save item does.
// Dialogs let other events run meanwhile, so CreateDocument and closeEvent hold windows by
// QPointer and test them again afterwards.
TForm1* Form1 = nullptr;

namespace {

const QString TestFilter = QStringLiteral("Тесты (*.test)");

std::filesystem::path LocalPath(const QString& name) {
    return std::filesystem::path(name.toStdString());
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Редактор тестов"));
    // Every window of the program, the document windows inside it and every
    // box show it, not Qt's own.
    QApplication::setWindowIcon(ProgramIcon(QStringLiteral("test-editor")));
    resize(870, 640);
    move(190, 138);
    MdiArea = Named(new QMdiArea(this), "MdiArea");
    setCentralWidget(MdiArea);
    CreateMenu();
    CreateFileDialogs();
    // Takes N1, N5 and MdiArea, so it has to come after CreateMenu; its items go in before the
    // separator N5.
    Banks = new QuestionBankMenu(*N1, N5, *MdiArea, [this] { return NewDocument(); });
    // The first argument is the program's own name, not a test to open.
    CommandLine = QCoreApplication::arguments().mid(1);
}

void TForm1::CreateMenu() {
    N1 = Named(menuBar()->addMenu(QStringLiteral("Файл")), "N1");
    N2 = Named(N1->addAction(QStringLiteral("Создать новый")), "N2");
    N3 = Named(N1->addAction(QStringLiteral("Сохранить")), "N3");
    N3->setEnabled(false);
    N4 = Named(N1->addAction(QStringLiteral("Открыть")), "N4");
    StatisticsItem = Named(N1->addAction(QStringLiteral("Статистика и печать")), "StatisticsItem");
    N5 = Named(N1->addSeparator(), "N5");
    N6 = Named(N1->addAction(QStringLiteral("Выход")), "N6");

    N7 = Named(menuBar()->addMenu(QStringLiteral("Помощь")), "N7");
    N8 = Named(N7->addAction(QStringLiteral("О программе")), "N8");

    OKHA = Named(menuBar()->addMenu(QStringLiteral("Окна")), "OKHA");
    N9 = Named(OKHA->addAction(QStringLiteral("Каскадом")), "N9");
    N11 = Named(OKHA->addAction(QStringLiteral("Мазайкой")), "N11");
    N10 = Named(OKHA->addSeparator(), "N10");

    // The items' state and the window list are worked out when a menu is about to open, so opening
    // and closing documents need not update them.
    connect(N1, &QMenu::aboutToShow, this, &TForm1::N1Click);
    connect(N2, &QAction::triggered, this, &TForm1::N2Click);
    connect(N3, &QAction::triggered, this, &TForm1::N3Click);
    connect(N4, &QAction::triggered, this, &TForm1::N4Click);
    connect(StatisticsItem, &QAction::triggered, this, &TForm1::StatisticsItemClick);
    connect(N6, &QAction::triggered, this, &TForm1::N6Click);
    connect(N9, &QAction::triggered, this, &TForm1::N9Click);
    connect(N11, &QAction::triggered, this, &TForm1::N11Click);
    connect(OKHA, &QMenu::aboutToShow, this, &TForm1::ListWindows);
}

void TForm1::CreateFileDialogs() {
    Open = Named(new QFileDialog(this, QString(), QString(), TestFilter), "Open");
    // A name typed without an extension gets this one: "a" becomes "a.test".
    Open->setDefaultSuffix(QStringLiteral("test"));
    Open->setFileMode(QFileDialog::AnyFile);
    Open->setAcceptMode(QFileDialog::AcceptOpen);

    Save = Named(new QFileDialog(this, QString(), QString(), TestFilter), "Save");
    Save->setDefaultSuffix(QStringLiteral("test"));
    Save->setFileMode(QFileDialog::AnyFile);
    Save->setAcceptMode(QFileDialog::AcceptSave);
    Save->setOption(QFileDialog::DontConfirmOverwrite);
}

// The window is shown first and the test loaded into it afterwards, so a failed or refused load
// has to take the window away again. It closes without a question then, because its Modified is
// still false.
TForm2* TForm1::CreateDocument(const QString& name, bool fromFile) {
    // The window asks this check when a changed test is about to close. While leaving_ is set the
    // answer is yes at once, since closeEvent has already asked about the changed tests.
    QPointer<TForm2> window =
        new TForm2([this](TForm2& document) { return leaving_ || MayClose(document); });
    MdiArea->addSubWindow(window);
    window->resize(TForm2::DefaultSize); // the frame gives new windows a size of its own
    // Comes after the resize, because the place is worked out from the window itself.
    window->move(NewWindowPlace(*MdiArea, *window));
    window->setWindowTitle(name);
    window->show();
    MdiArea->setActiveSubWindow(window);
    // A new test keeps an empty FileName and is not marked as changed, so closing it untouched
    // asks nothing.
    if (!fromFile)
        return window;
    // Loaded aside: the window may be closed while the password is asked for.
    CTest loaded;
    QtLoadTestUi ui(*PasswordDlg, this);
    bool refused = true;
    try {
        refused = LoadTest(loaded, LocalPath(name), true, ui);
    } catch (const std::exception& error) {
        // No window is left for a test that could not be read: saving it
        // would make a test the author never had.
        if (window)
            window->close();
        ShowError(ErrorText(error), this);
        return nullptr;
    }
    // The window deletes itself on closing, which turns this pointer null if the author closed it
    // during the password prompt.
    if (!window)
        return nullptr;
    if (refused) {
        window->close();
        return nullptr;
    }
    // The test goes in only now that it has been read and admitted; FileName is what MayClose
    // later proposes for saving.
    window->Test = std::move(loaded);
    window->FileName = name;
    window->FillQuestionGrid();
    return window;
}

// The leading :: calls the free function of editor/TestDocument.h; without it the method's own
// name would be found instead.
TForm2* TForm1::ActiveDocument() const {
    return qobject_cast<TForm2*>(::ActiveDocument(*MdiArea));
}

QList<TForm2*> TForm1::Documents() const {
    QList<TForm2*> documents;
    for (TestDocument* document : ::Documents(*MdiArea))
        if (auto* window = qobject_cast<TForm2*>(document))
            documents.append(window);
    return documents;
}

// A test that fails to open does not stop the ones after it. The parameters "-x a.test b.test"
// open a.test, then b.test.
void TForm1::OpenCommandLine(const QStringList& parameters) {
    for (const QString& parameter : parameters)
        if (!parameter.startsWith(QLatin1Char('-')))
            CreateDocument(parameter, true);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A window gets a show event each time it is shown again; the flag keeps the command line from
    // being opened twice.
    if (!shown_) {
        shown_ = true;
        // Once the window is up, so that a password prompt appears over it.
        QTimer::singleShot(0, this, &TForm1::FormShow);
    }
}

void TForm1::FormShow() {
    OpenCommandLine(CommandLine);
}

// Closing the main window ends the program: the other windows close with it,
// which also ends any wait on a dialog. Every changed test is offered for
// saving before any window closes, so that the author who stays keeps them all.
void TForm1::closeEvent(QCloseEvent* event) {
    // Holds the windows by QPointer, as the questions below let events run and a window may be
    // gone before its turn.
    QList<QPointer<TForm2>> documents;
    for (TForm2* document : Documents())
        documents.append(document);
    for (const QPointer<TForm2>& document : documents) {
        if (!document || !document->Modified)
            continue;
        MdiArea->setActiveSubWindow(document);
        // One refusal keeps the program and its windows open, although tests saved earlier in the
        // loop stay saved.
        if (!MayClose(*document)) {
            event->ignore();
            return;
        }
    }
    // A test the author chose not to save is still Modified, so its window would ask a second time
    // without this flag.
    leaving_ = true;
    for (const QPointer<TForm2>& document : documents)
        if (document)
            document->close();
    leaving_ = false;
    QMainWindow::closeEvent(event);
    // Child widgets that are windows of their own, such as dialogs, do not close with the frame by
    // themselves; controls inside the frame are skipped.
    for (QWidget* window : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (window->isWindow())
            window->close();
    QCoreApplication::quit();
}

void TForm1::N1Click() {
    N3->setEnabled(!Documents().isEmpty());
    StatisticsItem->setEnabled(!Documents().isEmpty());
}

void TForm1::N2Click() {
    NewDocument();
}

TForm2* TForm1::NewDocument() {
    // N counts the windows open now: with two open, the next is "Новый 3".
    return CreateDocument(QStringLiteral("Новый %1").arg(Documents().size() + 1), false);
}

void TForm1::N3Click() {
    // Proposes the name saved last, in contrast to MayClose, which proposes the document's own
    // file.
    if (TForm2* document = ActiveDocument())
        SaveDocument(*document, lastSavedName_);
}

bool TForm1::SaveDocument(TForm2& document, const QString& proposed) {
    Save->selectFile(proposed);
    if (!Save->exec() || Save->selectedFiles().isEmpty())
        return false;
    lastSavedName_ = Save->selectedFiles().first();
    // Title, FileName and Modified change only after a successful save. When it returns false or
    // throws, the test still counts as changed and keeps its old name.
    if (!SaveDocumentAs(document, LocalPath(lastSavedName_), this,
                        LockWaiting{PauseWithWindowsAlive, LockGiveUpAfter, {}}))
        return false;
    document.setWindowTitle(lastSavedName_);
    document.FileName = lastSavedName_;
    document.Modified = false;
    return true;
}

// Saving offers the test's own file, not the one saved last: closing must
// not put this test over another one.
bool TForm1::MayClose(TForm2& document) {
    const QString question =
        QStringLiteral("Сохранить изменения в тесте «%1»?").arg(document.windowTitle());
    switch (AskYesNoCancel(question, this)) {
    case YesNoCancel::Yes:
        try {
            return SaveDocument(document, document.FileName);
        } catch (const std::exception& error) {
            // The check runs inside closeEvent, and an exception must not leave a Qt event
            // handler. An error therefore becomes a message and the window stays open.
            ShowError(ErrorText(error), this);
            return false;
        }
    case YesNoCancel::No:
        return true;
    case YesNoCancel::Cancel:
        break;
    }
    return false;
}

void TForm1::N4Click() {
    if (Open->exec() && !Open->selectedFiles().isEmpty())
        CreateDocument(Open->selectedFiles().first(), true);
}

// Each document window has its statistics window, which closes with it.
void TForm1::StatisticsItemClick() {
    TForm2* document = ActiveDocument();
    if (!document)
        return;
    // The statistics window is a direct child of its document, so it is found again here instead
    // of being made twice, and it is deleted with the document.
    auto* statistics =
        document->findChild<StatisticsWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!statistics)
        statistics = new StatisticsWindow(document->Test, document);
    statistics->ShowFor(document->windowTitle());
}

void TForm1::N6Click() {
    // Goes through closeEvent, so leaving by the menu offers changed tests for saving too.
    close();
}

void TForm1::N9Click() {
    Cascade(*MdiArea, TForm2::DefaultSize);
}

void TForm1::N11Click() {
    MdiArea->tileSubWindows();
}

// Below the separator: one item per document window; choosing one activates it.
void TForm1::ListWindows() {
    const QList<QAction*> items = OKHA->actions();
    // The loop walks a copy of the action list, so deleting an action, which also takes it out of
    // the menu, does not shift the indexes.
    for (qsizetype i = items.indexOf(N10) + 1; i < items.size(); ++i)
        delete items[i];
    TForm2* active = ActiveDocument();
    for (TForm2* document : Documents()) {
        QAction* item = OKHA->addAction(document->windowTitle());
        item->setCheckable(true);
        item->setChecked(document == active);
        // The item can outlive its window until the menu is next opened; the pointer is null by
        // then and the click does nothing.
        QPointer<TForm2> target = document;
        connect(item, &QAction::triggered, this, [this, target] {
            if (target)
                MdiArea->setActiveSubWindow(target);
        });
    }
}
