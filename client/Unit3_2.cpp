/*
 * Lists the open test's protocol in a two-column table and runs the commands of its context menu.
 * The test is reached through the main window's attempt when a command runs, so the command works
 * on the test open at that moment, while the table is a copy made by FormShow that can lag behind.
 * Rows of the file come first and waiting entries after them, which makes a row number below the
 * protocol count the entry's index too. Clearing and merging change the test through the attempt
 * and turn its ProtocolUpdate into a message; success closes the window or refills the table.
 */
#include "client/Unit3_2.h"

#include "client/Unit1_2.h"
#include "common/TestFile.h"
#include "common/ui/Password.h"
#include "grading/GradeSession.h"
#include "platform/MessageBox.h"
#include "platform/RowSizing.h"
#include "platform/UiPause.h"
#include "platform/Win1251.h"
#include "protocol/AttemptStore.h"
#include "protocol/OutboxMerge.h"
#include "reports/ProtocolWorkbook.h"
#include "reports/StatisticsWindow.h"
#include "reports/WorkbookFile.h"

#include <algorithm>
#include <iterator>

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

// Both references are kept but not owned, so the main window and the result window must outlive
// this one. The widgets and the menu are children of this window and are deleted with it.
TForm3::TForm3(TForm1& mainWindow, ResultOutput& resultWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), mainWindow_(mainWindow), resultWindow_(resultWindow) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Протокол Теста"));
    resize(376, 288);
    move(551, 367);

    SG = new QTableWidget(0, 2, this);
    SG->setObjectName(QStringLiteral("SG"));
    SG->verticalHeader()->hide();
    SG->setColumnWidth(0, 307);
    SG->setColumnWidth(1, 64);
    SG->setShowGrid(false);
    SG->setStyleSheet(
        QStringLiteral("QTableWidget::item { border-bottom: 1px solid palette(mid); }"));
    SG->setSelectionBehavior(QAbstractItemView::SelectRows);
    SG->setSelectionMode(QAbstractItemView::ContiguousSelection);
    SG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this policy Qt emits customContextMenuRequested, connected below, instead of handling
    // the right click itself.
    SG->setContextMenuPolicy(Qt::CustomContextMenu);
    AllowRowSizing(*SG);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SG);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("Посмотреть оценку"));
    N1->setObjectName(QStringLiteral("N1"));
    StatisticsItem = PopupMenu1->addAction(QStringLiteral("Статистика"));
    StatisticsItem->setObjectName(QStringLiteral("StatisticsItem"));
    SaveExcel = PopupMenu1->addAction(QStringLiteral("Сохранить в Excel…"));
    SaveExcel->setObjectName(QStringLiteral("SaveExcel"));
    N2 = PopupMenu1->addAction(QStringLiteral("Очистить протокол"));
    N2->setObjectName(QStringLiteral("N2"));
    MergeOutbox = PopupMenu1->addAction(QStringLiteral("Добавить неотправленные результаты..."));
    MergeOutbox->setObjectName(QStringLiteral("MergeOutbox"));
    connect(N1, &QAction::triggered, this, &TForm3::N1Click);
    connect(StatisticsItem, &QAction::triggered, this, &TForm3::StatisticsItemClick);
    connect(SaveExcel, &QAction::triggered, this, &TForm3::SaveExcelClick);
    connect(N2, &QAction::triggered, this, &TForm3::N2Click);
    connect(MergeOutbox, &QAction::triggered, this, &TForm3::MergeOutboxClick);
    Statistics = new StatisticsWindow(mainWindow_.Attempt().Test(), this);
    // For a scrolling widget the signal gives the point in viewport coordinates. Mapping it from
    // the table itself would shift the menu by the height of the header.
    connect(SG, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(SG->viewport()->mapToGlobal(at)); });
    FormCreate();
}

void TForm3::FormCreate() {
    SG->setHorizontalHeaderLabels({QStringLiteral("Данные тестируемых"), QStringLiteral("Баллы")});
}

void TForm3::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored.
    // Skipping it keeps the table and the selection, and the "empty" message does not pop up
    // again.
    if (!event->spontaneous())
        FormShow();
}

void TForm3::FormShow() {
    const CTest& test = mainWindow_.Attempt().Test();
    // Shown after the file's entries; they have no row of the file to grade.
    const std::vector<PlpRec> waiting = mainWindow_.Attempt().WaitingEntries();
    if (test.ProtocolCount() == 0 && waiting.empty()) {
        SG->hide();
        // The rows go as well as the table, so N1Click finds nothing left from the test shown
        // before.
        SG->setRowCount(0);
        ShowMessage(QStringLiteral("Протокол пуст"), this);
        return;
    }
    SG->show();
    // With 3 entries in the file and 2 waiting there are 5 rows: 0 to 2 come from the file, 3 and
    // 4 are waiting.
    SG->setRowCount(int(test.ProtocolCount() + waiting.size()));
    const auto addRow = [this](int row, const QString& user, std::uint16_t points) {
        SG->setItem(row, 0, new QTableWidgetItem(user));
        // The table owns the items; setting a new one in a filled cell deletes the old one, so a
        // refill needs no clearing first.
        SG->setItem(row, 1, new QTableWidgetItem(QString::number(points)));
    };
    for (std::uint16_t i = 0; i < test.ProtocolCount(); ++i) {
        PlpRec entry;
        test.GetProtocolEntry(i, entry);
        addRow(i, toUi(entry.User), entry.Points);
    }
    int row = test.ProtocolCount();
    for (const PlpRec& entry : waiting)
        addRow(row++, QStringLiteral("%1 (ожидает записи в файл теста)").arg(toUi(entry.User)),
               entry.Points);
}

// Without a selection the current row counts, and Qt's -1 for no current row becomes 0. An empty
// table thus also gives 0, so the caller must check the row against the counts.
int TForm3::TopSelectedRow() const {
    const QList<QTableWidgetSelectionRange> ranges = SG->selectedRanges();
    if (ranges.isEmpty())
        return std::max(SG->currentRow(), 0);
    int top = ranges.constFirst().topRow();
    for (const QTableWidgetSelectionRange& range : ranges)
        top = std::min(top, range.topRow());
    return top;
}

// A row left from another test that had more entries has nothing to grade.
void TForm3::N1Click() {
    const int row = TopSelectedRow();
    const CTest& test = mainWindow_.Attempt().Test();
    // With 3 entries in the file, row 3 is the first waiting one and is passed over here. The
    // check also keeps the index given to GetProtocolEntry within the protocol.
    if (row >= SG->rowCount() || row >= test.ProtocolCount())
        return;
    PlpRec entry;
    test.GetProtocolEntry(std::uint16_t(row), entry);
    GradeSession(test, entry, resultWindow_);
}

void TForm3::StatisticsItemClick() {
    Statistics->ShowFor(QFile::decodeName(mainWindow_.Attempt().TestPath().c_str()));
}

// Beside the test: "class 7 - протокол.xlsx".
void TForm3::SaveExcelClick() {
    const QFileInfo test(QFile::decodeName(mainWindow_.Attempt().TestPath().c_str()));
    // completeBaseName drops just the last extension, so a test named "class.7.tst" suggests
    // "class.7 - протокол". The lambda looks up the test when it is run, not when it is made.
    AskAndSaveWorkbook(this,
                       test.dir().filePath(test.completeBaseName() + QStringLiteral(" - протокол")),
                       [this] { return ProtocolWorkbook(mainWindow_.Attempt().Test()); });
}

void TForm3::SaveProtocolWorkbook(const QString& fileName) {
    SaveWorkbook(this, fileName, [this] { return ProtocolWorkbook(mainWindow_.Attempt().Test()); });
}

// A test without an edit password is cleared at once, with no question asked. When the prompt
// returns no password, nothing is changed.
void TForm3::N2Click() {
    if (!mainWindow_.Attempt().Test().Options.EditPassword.empty()) {
        const std::optional<std::string> typed = PasswordDlg->Ask();
        if (!typed)
            return;
        // The main window may have opened another test meanwhile.
        if (!PasswordMatches(*typed, mainWindow_.Attempt().Test().Options.EditPassword)) {
            ShowMessage(QStringLiteral("Пароль введен не верно!!!"), this);
            return;
        }
    }
    ClearTestProtocol();
}

// Checks no password itself; a new caller has to do that first, as N2Click does.
void TForm3::ClearTestProtocol() {
    ProtocolUpdate result;
    {
        // The inner block ends the wait cursor before a message box opens; the same holds for the
        // merge.
        const BusyCursor busy;
        result = mainWindow_.Attempt().ClearProtocol();
    }
    if (result == ProtocolUpdate::TestChanged) {
        ShowMessage(QStringLiteral("Тест изменён после открытия: протокол не очищен"), this);
        return;
    }
    if (result == ProtocolUpdate::LockStuck) {
        ShowMessage(QStringLiteral("Файл теста слишком долго занят другой программой: протокол не "
                                   "очищен"),
                    this);
        return;
    }
    // The old rows stay in the closed window, and showEvent refills them when it is opened again.
    close();
}

// Entries that clients kept in their outbox because the test file could not
// take them (on this computer, or brought from another) come into the test.
void TForm3::MergeOutboxClick() {
    const QStringList files =
        QFileDialog::getOpenFileNames(this, QStringLiteral("Неотправленные результаты"),
                                      QString::fromStdString(OutboxFolder().string()),
                                      QStringLiteral("Неотправленные результаты (*.attempt)"));
    if (!files.isEmpty())
        MergeKeptEntries(files);
}

// Sorts the files into fitting, other version, misfit and unreadable, then merges in one call what
// is accepted.
void TForm3::MergeKeptEntries(const QStringList& files) {
    const CTest& test = mainWindow_.Attempt().Test();
    if (!test.Options.KeepProtocol) {
        ShowMessage(QStringLiteral("Тест не ведёт протокол: результаты добавить некуда"), this);
        return;
    }
    std::vector<AttemptRecord> fitting, otherVersion;
    int unreadable = 0, misfits = 0;
    const std::string fingerprint = TestFingerprint(test);
    for (const QString& file : files) {
        // The try is inside the loop, so a file that cannot be read is counted and the rest still
        // go in.
        try {
            AttemptRecord record = ReadOutboxFile(file.toStdString());
            // Tested before the fingerprint, so the question below is not asked about entries that
            // could not go in anyway.
            if (EntryMisfit(test, record.Entry))
                ++misfits;
            else if (record.TestFingerprint != fingerprint)
                otherVersion.push_back(std::move(record));
            else
                fitting.push_back(std::move(record));
        } catch (const std::runtime_error&) { // FileError or AttemptFormatError
            ++unreadable;
        }
    }
    // One question covers the whole group. With 2 fitting, 3 of another version and 1 misfit,
    // "yes" merges 5 and reports 1 misfit; "no" merges 2 and reports 4.
    if (!otherVersion.empty()) {
        if (ConfirmYesNo(QStringLiteral("Результатов, полученных на другой версии этого теста или "
                                        "на другом тесте: %1. Добавить их в протокол?")
                             .arg(otherVersion.size()),
                         this))
            std::ranges::move(otherVersion, std::back_inserter(fitting));
        else
            misfits += int(otherVersion.size());
    }
    MergeCount count;
    ProtocolUpdate result;
    {
        const BusyCursor busy;
        // Called even when nothing fits; the counts of misfits and unreadable files are shown
        // after Written alone.
        result = mainWindow_.Attempt().Merge(fitting, count);
    }
    switch (result) {
    case ProtocolUpdate::Written:
        ShowMessage(QStringLiteral("Добавлено в протокол: %1\nУже были в протоколе: %2\n"
                                   "Не подходят к этому тесту: %3\nНе удалось прочитать: %4")
                            .arg(count.Added)
                            .arg(count.AlreadyThere)
                            .arg(misfits)
                            .arg(unreadable) +
                        (count.Regraded == 0
                             ? QString()
                             : QStringLiteral("\nБаллы пересчитаны по ответам (в файле были "
                                              "другие): %1")
                                   .arg(count.Regraded)),
                    this);
        // The window is still open, so no show event will refill the table; the new entries and
        // the waiting list are read again here.
        FormShow();
        return;
    case ProtocolUpdate::TestChanged:
        ShowMessage(QStringLiteral("Тест изменён после открытия: результаты не добавлены"), this);
        return;
    case ProtocolUpdate::ProtocolFull:
        ShowMessage(QStringLiteral("В протоколе теста нет места: результаты не добавлены"), this);
        return;
    case ProtocolUpdate::LockStuck:
    case ProtocolUpdate::AlreadyRecorded:
        break;
    }
    ShowMessage(
        QStringLiteral("Файл теста слишком долго занят другой программой: результаты не добавлены"),
        this);
}
