// The school's results in the server's window: filters, the table, joining, saving.

#include "server/SchoolResultsWindow.h"

#include "platform/MessageBox.h"
#include "school/SchoolResultsTable.h"

#include <atomic>

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Shows the school's results in a dialog and lets the user filter, join and save them. Ask is the
// one way to the database: it takes the filter on the window's thread and runs the query on a pool
// thread, and the watcher then calls Shown with the answer. Shown keeps the rows in shown_, whose
// order is that of the table; JoinClick finds pupils by row number in it, and SaveCsv writes it
// out. A join goes through Ask too, so the table is read again after it.
QPushButton* CreateButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // other than the default ShowButton.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* CreateEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QDateEdit* CreateDate(QWidget* parent, const char* name) {
    auto* date = new QDateEdit(QDate::currentDate(), parent);
    date->setObjectName(QLatin1String(name));
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Starts disabled to match its unticked box; the box's toggled signal enables it.
    date->setEnabled(false);
    return date;
}

QString NewConnectionName() {
    // Qt SQL keeps connections by name for the whole process, so each query needs a name of its
    // own. The counter is atomic because the name is made on pool threads.
    static std::atomic<int> count = 0;
    return QStringLiteral("school-results-%1").arg(++count);
}

} // namespace

SchoolResultsWindow::SchoolResultsWindow(SchoolAddress address, QWidget* parent)
    : QDialog(parent), address_(std::move(address)) {
    setObjectName(QStringLiteral("SchoolResultsWindow"));
    setWindowTitle(QStringLiteral("Результаты школы"));
    auto* layout = new QVBoxLayout(this);

    auto* filters = new QFormLayout;
    ClassFilter = CreateEdit(this, "ClassFilter");
    ClassFilter->setPlaceholderText(QStringLiteral("все классы"));
    PupilFilter = CreateEdit(this, "PupilFilter");
    PupilFilter->setPlaceholderText(QStringLiteral("все ученики"));
    TestFilter = CreateEdit(this, "TestFilter");
    TestFilter->setPlaceholderText(QStringLiteral("все тесты"));
    filters->addRow(QStringLiteral("Класс:"), ClassFilter);
    filters->addRow(QStringLiteral("Ученик:"), PupilFilter);
    filters->addRow(QStringLiteral("Тест:"), TestFilter);
    auto* days = new QHBoxLayout;
    FromBox = new QCheckBox(QStringLiteral("с"), this);
    FromBox->setObjectName(QStringLiteral("FromBox"));
    FromDate = CreateDate(this, "FromDate");
    ToBox = new QCheckBox(QStringLiteral("по"), this);
    ToBox->setObjectName(QStringLiteral("ToBox"));
    ToDate = CreateDate(this, "ToDate");
    connect(FromBox, &QCheckBox::toggled, FromDate, &QWidget::setEnabled);
    connect(ToBox, &QCheckBox::toggled, ToDate, &QWidget::setEnabled);
    for (QWidget* widget : std::initializer_list<QWidget*>{FromBox, FromDate, ToBox, ToDate})
        days->addWidget(widget);
    days->addStretch();
    filters->addRow(QStringLiteral("Дни:"), days);
    layout->addLayout(filters);

    auto* buttons = new QHBoxLayout;
    ShowButton = CreateButton(this, "ShowButton", QStringLiteral("Показать"));
    // Enter in a filter field runs the query.
    ShowButton->setDefault(true);
    JoinButton = CreateButton(this, "JoinButton", QStringLiteral("Объединить учеников"));
    JoinButton->setToolTip(QStringLiteral("Выберите две строки одного класса: ученик нижней "
                                          "строки будет считаться учеником верхней."));
    SaveButton = CreateButton(this, "SaveButton", QStringLiteral("Сохранить…"));
    buttons->addWidget(ShowButton);
    buttons->addWidget(JoinButton);
    buttons->addWidget(SaveButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    Notice = new QLabel(this);
    Notice->setObjectName(QStringLiteral("Notice"));
    Notice->setWordWrap(true);
    layout->addWidget(Notice);

    Results = new QTableWidget(0, int(ResultsHeader().size()), this);
    Results->setObjectName(QStringLiteral("Results"));
    QStringList titles;
    for (const std::string& title : ResultsHeader())
        titles << QString::fromStdString(title);
    Results->setHorizontalHeaderLabels(titles);
    Results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // JoinClick relies on this: selectedRows gives only rows that are selected in full.
    Results->setSelectionBehavior(QAbstractItemView::SelectRows);
    Results->verticalHeader()->hide();
    Results->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(Results, 1);

    connect(ShowButton, &QPushButton::clicked, this, &SchoolResultsWindow::ShowClick);
    connect(JoinButton, &QPushButton::clicked, this, &SchoolResultsWindow::JoinClick);
    connect(SaveButton, &QPushButton::clicked, this, &SchoolResultsWindow::SaveClick);
    // The watcher belongs to the window, so Shown runs on the window's thread and may touch
    // widgets.
    connect(&watcher_, &QFutureWatcher<Answer>::finished, this, &SchoolResultsWindow::Shown);
    resize(900, 520);
}

SchoolResultsWindow::~SchoolResultsWindow() {
    // A function started by QtConcurrent::run this way cannot be cancelled, so closing waits until
    // the query under way, perhaps a join, has ended.
    watcher_.waitForFinished();
}

ResultsFilter SchoolResultsWindow::Filter() const {
    ResultsFilter filter;
    filter.SchoolClass = ClassFilter->text();
    filter.Pupil = PupilFilter->text();
    filter.Test = TestFilter->text();
    // A day whose box is not ticked leaves its field as ResultsFilter made it, whatever the date
    // widget shows.
    if (FromBox->isChecked())
        filter.From = FromDate->date();
    if (ToBox->isChecked())
        filter.To = ToDate->date();
    return filter;
}

void SchoolResultsWindow::Ask(std::function<void(QSqlDatabase&)> work) {
    // One query at a time: a call during another is dropped, not queued. Only the window's thread
    // reads or sets the flag, so it needs no lock.
    if (asking_)
        return;
    asking_ = true;
    ShowButton->setEnabled(false);
    JoinButton->setEnabled(false);
    Notice->setText(QStringLiteral("Запрос к базе данных школы…"));
    // Widgets may be read only on the window's thread, so the filter is taken before the work is
    // handed over.
    const ResultsFilter filter = Filter();
    // The lambda holds copies and not the window itself, so nothing on the pool thread shares its
    // fields.
    watcher_.setFuture(QtConcurrent::run([address = address_, filter, work]() {
        Answer answer;
        const QString connection = NewConnectionName();
        try {
            // Opened on the pool thread because a Qt SQL connection may be used only by the thread
            // that made it.
            QSqlDatabase db = OpenSchoolDatabase(address, connection);
            try {
                // The work comes before the reading, so the rows already show its effect;
                // ShowClick passes an empty function and only reads.
                if (work)
                    work(db);
                answer.Results = ReadSchoolResults(db, filter);
            } catch (const SchoolDatabaseError& error) {
                answer.Problem = QString::fromStdString(error.what());
            }
        } catch (const SchoolDatabaseError& error) {
            answer.Problem = QString::fromStdString(error.what());
        }
        // By now db has gone out of scope, as removeDatabase needs: no QSqlDatabase object may
        // still hold the connection. Opening may have failed before the name was registered, hence
        // the check.
        if (QSqlDatabase::contains(connection))
            QSqlDatabase::removeDatabase(connection);
        return answer;
    }));
}

void SchoolResultsWindow::ShowClick() {
    Ask({});
}

void SchoolResultsWindow::Shown() {
    asking_ = false;
    ShowButton->setEnabled(true);
    JoinButton->setEnabled(true);
    const Answer answer = watcher_.result();
    if (!answer.Problem.isEmpty()) {
        // After a failure the table and shown_ both keep the previous rows, so they still match
        // and can be saved.
        Notice->setText(QStringLiteral("База данных школы недоступна: ") + answer.Problem);
        return;
    }
    shown_ = answer.Results;
    // A selection left from the old rows would point at other pupils in the new ones.
    Results->clearSelection();
    Results->setRowCount(int(shown_.size()));
    for (std::size_t row = 0; row < shown_.size(); ++row) {
        const std::vector<std::string> cells = ResultCells(shown_[row]);
        for (std::size_t column = 0; column < cells.size(); ++column)
            Results->setItem(int(row), int(column),
                             new QTableWidgetItem(QString::fromStdString(cells[column])));
    }
    Results->resizeColumnsToContents();
    Notice->setText(shown_.empty() ? QStringLiteral("Результатов не найдено.")
                                   : QStringLiteral("Строк: %1").arg(shown_.size()));
}

void SchoolResultsWindow::JoinClick() {
    std::vector<int> rows;
    for (const QModelIndex& index : Results->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection need not come in table order. Rows picked as 7 and then 2 become 2 and 7, so
    // the upper row is the pupil kept, as the button's tooltip says.
    std::sort(rows.begin(), rows.end());
    // The count is tested first, since the class keys are read by the first two indexes.
    if (rows.size() != 2 ||
        shown_[std::size_t(rows[0])].ClassKey != shown_[std::size_t(rows[1])].ClassKey) {
        ShowMessage(QStringLiteral("Выберите две строки одного класса: два написания имени "
                                   "одного ученика."),
                    this);
        return;
    }
    const SchoolResult& kept = shown_[std::size_t(rows[0])];
    const SchoolResult& joined = shown_[std::size_t(rows[1])];
    // Two results of one pupil: there is nothing to join.
    if (kept.PupilKey == joined.PupilKey)
        return;
    // The names go in with one arg call, so a "%2" inside a name is not taken for a placeholder.
    if (!ConfirmYesNo(QStringLiteral("Считать «%1» и «%2» одним учеником класса %3?\nЕго "
                                     "результаты будут показываться под именем «%1».")
                          .arg(kept.Pupil, joined.Pupil, kept.SchoolClass),
                      this))
        return;
    // The keys are copied because the work runs on another thread and Shown later replaces shown_,
    // which kept and joined refer to.
    Ask([classKey = kept.ClassKey, from = joined.PupilKey, into = kept.PupilKey](QSqlDatabase& db) {
        JoinPupils(db, classKey, from, into);
    });
}

void SchoolResultsWindow::SaveClick() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить результаты"),
                                                      QStringLiteral("результаты.csv"),
                                                      QStringLiteral("Таблица CSV (*.csv)"));
    // The path is empty when the user cancels the dialog.
    if (path.isEmpty())
        return;
    if (!SaveCsv(path))
        ShowError(QStringLiteral("Не удалось записать файл %1.").arg(path), this);
}

bool SchoolResultsWindow::SaveCsv(const QString& path) {
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed save leaves
    // an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Saves the rows of the last successful query; filter fields edited since then have no effect.
    const std::string csv = ResultsCsv(shown_);
    file.write(csv.data(), qint64(csv.size()));
    // A write that failed earlier makes commit return false, so its own result need not be
    // checked.
    return file.commit();
}
