// The teacher's window: the class started and ended, and its pupils as they work.

#include "server/ServerWindow.h"

#include "desktop/ProgramIcon.h"
#include "platform/MessageBox.h"
#include "platform/Win1251.h"
#include "school/PupilNames.h"
#include "server/ClassServer.h"
#include "server/SchoolResultsWindow.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum Column {
    UserColumn,
    ComputerColumn,
    TestColumn,
    QuestionColumn,
    AnsweredColumn,
    TimeColumn,
    StateColumn,
    PointsColumn,
    ResultColumn,
    ColumnCount
};

QString StateText(const PupilRow& pupil) {
    if (pupil.MoveAllowed)
        return QStringLiteral("переходит на другой компьютер");
    switch (pupil.State) {
    case PupilState::Working:
        return QStringLiteral("работает");
    case PupilState::Finished:
        return QStringLiteral("завершил");
    case PupilState::NoConnection:
        return QStringLiteral("нет связи");
    case PupilState::Interrupted:
        break;
    }
    return QStringLiteral("прервано");
}

QString Countdown(std::int64_t seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QPushButton* CreateButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

ServerWindow::ServerWindow(const ServerSettings& settings, QWidget* parent)
    : QMainWindow(parent), server_(std::make_unique<ClassServer>(settings)) {
    setObjectName(QStringLiteral("ServerWindow"));
    setWindowTitle(QStringLiteral("Сервер тестирования"));
    QApplication::setWindowIcon(ProgramIcon(QStringLiteral("test-server")));

    auto* client = new QWidget(this);
    setCentralWidget(client);
    auto* layout = new QVBoxLayout(client);

    auto* top = new QHBoxLayout;
    auto* testsBox = new QVBoxLayout;
    testsBox->addWidget(new QLabel(QStringLiteral("Тесты класса:"), client));
    Tests = new QListWidget(client);
    Tests->setObjectName(QStringLiteral("Tests"));
    Tests->setMaximumHeight(90);
    testsBox->addWidget(Tests);
    auto* schoolClassRow = new QHBoxLayout;
    auto* schoolClassLabel = new QLabel(QStringLiteral("Класс:"), client);
    SchoolClass = new QLineEdit(client);
    SchoolClass->setObjectName(QStringLiteral("SchoolClass"));
    SchoolClass->setPlaceholderText(QStringLiteral("например, 7 Б"));
    schoolClassLabel->setBuddy(SchoolClass);
    schoolClassRow->addWidget(schoolClassLabel);
    schoolClassRow->addWidget(SchoolClass, 1);
    testsBox->addLayout(schoolClassRow);
    top->addLayout(testsBox, 1);

    auto* serving = new QVBoxLayout;
    AddressLabel = new QLabel(client);
    AddressLabel->setObjectName(QStringLiteral("AddressLabel"));
    AddressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    CodeLabel = new QLabel(client);
    CodeLabel->setObjectName(QStringLiteral("CodeLabel"));
    CodeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont large = CodeLabel->font();
    large.setPointSizeF(large.pointSizeF() * 1.8);
    large.setBold(true);
    CodeLabel->setFont(large);
    serving->addWidget(AddressLabel);
    serving->addWidget(CodeLabel);
    auto* buttons = new QHBoxLayout;
    StartButton = CreateButton(client, "StartButton", QStringLiteral("Начать"));
    EndButton = CreateButton(client, "EndButton", QStringLiteral("Завершить"));
    buttons->addWidget(StartButton);
    buttons->addWidget(EndButton);
    buttons->addStretch();
    serving->addLayout(buttons);
    top->addLayout(serving, 1);
    layout->addLayout(top);

    Notice = new QLabel(client);
    Notice->setObjectName(QStringLiteral("Notice"));
    Notice->setWordWrap(true);
    layout->addWidget(Notice);

    Pupils = new QTableWidget(0, ColumnCount, client);
    Pupils->setObjectName(QStringLiteral("Pupils"));
    Pupils->setHorizontalHeaderLabels(
        {QStringLiteral("Тестируемый"), QStringLiteral("Компьютер"), QStringLiteral("Тест"),
         QStringLiteral("Вопрос"), QStringLiteral("Отвечено"), QStringLiteral("Осталось"),
         QStringLiteral("Состояние"), QStringLiteral("Баллы"), QStringLiteral("Результат")});
    Pupils->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Pupils->setSelectionBehavior(QAbstractItemView::SelectRows);
    Pupils->verticalHeader()->hide();
    QHeaderView* header = Pupils->horizontalHeader();
    header->setStretchLastSection(true);
    // Every column as wide as what it shows; the formula's lines take the rest.
    for (int column = 0; column < ResultColumn; ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    layout->addWidget(Pupils, 1);

    AllowMove = new QAction(QStringLiteral("Разрешить продолжить на другом компьютере"), this);
    AllowMove->setObjectName(QStringLiteral("AllowMove"));
    AllowMove->setCheckable(true);
    AllowMove->setEnabled(false);
    Pupils->setContextMenuPolicy(Qt::ActionsContextMenu);
    Pupils->addAction(AllowMove);
    AllowMoveButton = CreateButton(client, "AllowMoveButton", AllowMove->text());
    AllowMoveButton->setCheckable(true);
    AllowMoveButton->setEnabled(false);
    AllowMoveButton->setToolTip(QStringLiteral(
        "Если компьютер ученика сломался: ученик подключается к классу с другого компьютера с "
        "теми же данными тестируемого и продолжает тест с данными ответами и оставшимся "
        "временем."));
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addStretch();
    rowButtons->addWidget(AllowMoveButton);
    layout->addLayout(rowButtons);

    Open = new QFileDialog(this);
    Open->setObjectName(QStringLiteral("Open"));
    Open->setAcceptMode(QFileDialog::AcceptOpen);
    Open->setFileMode(QFileDialog::ExistingFiles);
    Open->setDefaultSuffix(QStringLiteral("test"));
    Open->setNameFilter(QStringLiteral("Тесты (*.test)"));

    RefreshTimer = new QTimer(this);
    RefreshTimer->setObjectName(QStringLiteral("RefreshTimer"));
    RefreshTimer->setInterval(1000);
    connect(RefreshTimer, &QTimer::timeout, this, &ServerWindow::Refresh);
    connect(StartButton, &QPushButton::clicked, this, &ServerWindow::StartClick);
    connect(EndButton, &QPushButton::clicked, this, &ServerWindow::EndClick);
    connect(AllowMove, &QAction::triggered, this, &ServerWindow::AllowMoveClick);
    connect(AllowMoveButton, &QPushButton::clicked, this, [this](bool checked) {
        AllowMove->setChecked(checked);
        AllowMoveClick();
    });
    connect(Pupils, &QTableWidget::itemSelectionChanged, this, &ServerWindow::ShowAllowMove);

    CreateMenu();
    resize(980, 560);

    const std::vector<std::filesystem::path> open = server_->OpenClassTests();
    if (!open.empty()) {
        for (const std::filesystem::path& path : open)
            AddTests({QString::fromStdString(path.string())});
        StartClick();
    }
    ShowServing();
}

ServerWindow::~ServerWindow() = default;

void ServerWindow::CreateMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
    file->setObjectName(QStringLiteral("FileMenu"));
    QAction* open = file->addAction(QStringLiteral("Открыть тест"));
    open->setObjectName(QStringLiteral("OpenTests"));
    connect(open, &QAction::triggered, this, &ServerWindow::OpenTestsClick);
    QAction* school = file->addAction(QStringLiteral("Результаты школы…"));
    school->setObjectName(QStringLiteral("SchoolResultsAction"));
    school->setEnabled(server_->SchoolDatabase().has_value());
    school->setToolTip(QStringLiteral("Доступно, когда сервер запущен с базой данных школы "
                                      "(параметр --database)."));
    connect(school, &QAction::triggered, this, &ServerWindow::SchoolResultsClick);
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("Выход"));
    exit->setObjectName(QStringLiteral("Exit"));
    connect(exit, &QAction::triggered, this, &ServerWindow::ExitClick);
}

void ServerWindow::SchoolResultsClick() {
    if (!server_->SchoolDatabase())
        return;
    if (!SchoolResults)
        SchoolResults = new SchoolResultsWindow(*server_->SchoolDatabase(), this);
    SchoolResults->show();
    SchoolResults->raise();
    SchoolResults->ShowClick();
}

void ServerWindow::OpenTestsClick() {
    if (Open->exec() != QDialog::Accepted)
        return;
    AddTests(Open->selectedFiles());
}

void ServerWindow::AddTests(const QStringList& paths) {
    if (server_->Running())
        return;
    for (const QString& path : paths) {
        const std::filesystem::path test = std::filesystem::absolute(path.toStdString());
        if (std::find(tests_.begin(), tests_.end(), test) != tests_.end())
            continue;
        tests_.push_back(test);
        auto* item = new QListWidgetItem(QString::fromStdString(test.filename().string()), Tests);
        item->setToolTip(QString::fromStdString(test.string()));
    }
    ShowServing();
}

void ServerWindow::StartClick() {
    if (server_->Running())
        return;
    if (tests_.empty()) {
        ShowMessage(QStringLiteral("Откройте тест, который будет проходить класс."), this);
        return;
    }
    try {
        server_->Start(tests_, SchoolClass->text().simplified());
    } catch (const ServerError& error) {
        ShowError(QString::fromStdString(error.what()), this);
        return;
    }
    Notice->setText(server_->Continued()
                        ? QStringLiteral("Класс продолжен: сервер был остановлен, ответы и время "
                                         "учеников сохранены.")
                        : QStringLiteral("Сообщите ученикам адрес и код класса. В программе "
                                         "«Клиент тестирования» они выбирают «Файл» → "
                                         "«Подключиться к классу…»."));
    RefreshTimer->start();
    ShowServing();
    Refresh();
}

void ServerWindow::EndClick() {
    if (!server_->Running())
        return;
    if (!ConfirmYesNo(QStringLiteral("Завершить тестирование класса?\nНезавершённые попытки "
                                     "будут оценены по ответам, данным до этого момента."),
                      this))
        return;
    server_->EndClass();
    Notice->setText(QStringLiteral("Тестирование завершено. Результаты записываются в протоколы "
                                   "тестов."));
    ShowServing();
    Refresh();
}

void ServerWindow::ExitClick() {
    close();
}

int ServerWindow::ChosenRow() const {
    const int row = Pupils->currentRow();
    if (row < 0 || std::size_t(row) >= rows_.size() ||
        !Pupils->selectionModel()->isRowSelected(row))
        return -1;
    return row;
}

void ServerWindow::AllowMoveClick() {
    const int row = ChosenRow();
    if (row < 0)
        return;
    const PupilRow& pupil = rows_[std::size_t(row)];
    const bool allowed = AllowMove->isChecked();
    const QString user = toUi(pupil.User).simplified();
    if (!server_->AllowMove(pupil.AttemptId, allowed))
        Notice->setText(QStringLiteral("%1 уже завершил тест.").arg(user));
    else if (allowed)
        Notice->setText(QStringLiteral("%1 может продолжить тест на другом компьютере: пусть "
                                       "подключится к классу и укажет те же данные тестируемого. "
                                       "Данные ответы и оставшееся время сохранятся.")
                            .arg(user));
    else
        Notice->setText(QStringLiteral("%1 продолжает тест только на компьютере %2.")
                            .arg(user, pupil.Computer));
    Refresh();
}

void ServerWindow::closeEvent(QCloseEvent* event) {
    if (server_->Running() &&
        !ConfirmYesNo(QStringLiteral("Класс ещё проходит тестирование. Закрыть сервер?\nПока "
                                     "сервер не запущен снова, ответы учеников не принимаются; "
                                     "при следующем запуске класс продолжится."),
                      this)) {
        event->ignore();
        return;
    }
    RefreshTimer->stop();
    event->accept();
}

void ServerWindow::ShowServing() {
    const bool running = server_->Running();
    StartButton->setEnabled(!running && !tests_.empty());
    EndButton->setEnabled(running);
    Tests->setEnabled(!running);
    SchoolClass->setEnabled(!running);
    if (!running) {
        AddressLabel->clear();
        CodeLabel->clear();
        return;
    }
    AddressLabel->setText(QStringLiteral("Адрес сервера: ") +
                          server_->Addresses().join(QStringLiteral(", ")));
    CodeLabel->setText(QStringLiteral("Код класса: ") + server_->Code());
}

void ServerWindow::Refresh() {
    std::vector<PupilRow> pupils;
    try {
        pupils = server_->Pupils();
    } catch (const StoreError& error) {
        statusBar()->showMessage(QStringLiteral("База данных сервера недоступна: ") +
                                 QString::fromLocal8Bit(error.what()));
        return;
    }
    Pupils->setRowCount(int(pupils.size()));
    int unwritten = 0;
    for (std::size_t i = 0; i < pupils.size(); ++i) {
        ShowRow(int(i), pupils[i]);
        if (pupils[i].Result && pupils[i].Result->Fate == EntryFate::Waiting)
            ++unwritten;
    }
    rows_ = std::move(pupils);
    ShowAllowMove();
    ShowStatus(unwritten);
}

void ServerWindow::ShowStatus(int unwritten) {
    QStringList status;
    if (unwritten > 0)
        status << QStringLiteral("Ожидают записи в файлы тестов: %1").arg(unwritten);
    if (const std::optional<SchoolCopyState> school = server_->School();
        school && !school->Reachable)
        status << QStringLiteral("База данных школы недоступна: результаты сохраняются на этом "
                                 "компьютере и будут переданы в неё позже.");
    if (status.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(status.join(QStringLiteral(" ")));
}

void ServerWindow::ShowRow(int row, const PupilRow& pupil) {
    auto set = [&](int column, const QString& text) {
        QTableWidgetItem* item = Pupils->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            Pupils->setItem(row, column, item);
        }
        if (item->text() != text)
            item->setText(text);
    };
    set(UserColumn, toUi(pupil.User).simplified());
    set(ComputerColumn, pupil.Computer);
    set(TestColumn, pupil.Test);
    const int shown =
        pupil.Current ? *pupil.Current + 1 : std::min<int>(pupil.Answered + 1, pupil.Questions);
    set(QuestionColumn,
        pupil.State == PupilState::Working || pupil.State == PupilState::NoConnection
            ? QStringLiteral("%1 из %2").arg(shown).arg(pupil.Questions)
            : QString());
    set(AnsweredColumn, QString::number(pupil.Answered));
    set(TimeColumn, pupil.SecondsLeft ? Countdown(*pupil.SecondsLeft) : QString());
    set(StateColumn, StateText(pupil));
    if (pupil.Result) {
        set(PointsColumn,
            QStringLiteral("%1 из %2").arg(pupil.Result->Points).arg(pupil.Result->MaxPoints));
        set(ResultColumn, ResultText(pupil.Result->Lines));
        Pupils->item(row, ResultColumn)->setToolTip(pupil.Result->FateNote);
    } else {
        set(PointsColumn, QString());
        set(ResultColumn, QString());
    }
}

// Only a pupil still at work can move; the action says whether they may.
void ServerWindow::ShowAllowMove() {
    const int row = ChosenRow();
    const bool open = row >= 0 && (rows_[std::size_t(row)].State == PupilState::Working ||
                                   rows_[std::size_t(row)].State == PupilState::NoConnection);
    const bool allowed = open && rows_[std::size_t(row)].MoveAllowed;
    AllowMove->setEnabled(open);
    AllowMove->setChecked(allowed);
    AllowMoveButton->setEnabled(open);
    AllowMoveButton->setChecked(allowed);
}
