// The main window: its layout and menu, and the commands that lead elsewhere.

#include "client/Unit1_2.h"

#include "common/ui/Password.h"
#include "desktop/ProgramIcon.h"
#include "platform/FitText.h"
#include "platform/FontConvert.h"
#include "platform/MessageBox.h"
#include "platform/ShowInFront.h"
#include "platform/UiPause.h"
#include "platform/Win1251.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>

namespace {

constexpr int ClientWidth = 862;
constexpr int ClientHeight = 586;
constexpr int BarHeight = 41;
constexpr int QuestionAreaHeight = 291;
// The bar's buttons: their least size, their place and the gap between them.
constexpr QSize ButtonSize(75, 25);
constexpr int ButtonTop = 10;
constexpr int ButtonsRight = 855;
constexpr int ButtonGap = 5;

QPushButton* CreateButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

// The least size that shows a button's caption whole in its font, with the
// style's margin beside it.
QSize CaptionSize(const QPushButton& button) {
    const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
    return CaptionNeeds(button) + QSize(margin, 0);
}

// Lines the buttons up from the right end of the bar, the first given
// rightmost. Each is as large as before unless its caption needs more.
void LineUpButtons(std::initializer_list<QPushButton*> fromTheRight, int barHeight) {
    int right = ButtonsRight;
    for (QPushButton* button : fromTheRight) {
        const QSize size = ButtonSize.expandedTo(CaptionSize(*button));
        const int top = size.height() == ButtonSize.height()
                            ? ButtonTop
                            : std::max(0, (barHeight - size.height()) / 2);
        button->setGeometry(QRect(QPoint(right - size.width(), top), size));
        right -= size.width() + ButtonGap;
    }
}

} // namespace

TForm1::TForm1(Random random, QWidget* parent)
    : QMainWindow(parent), random_(std::move(random)), attempt_(random_) {
    setObjectName(QStringLiteral("Form1"));
    attempt_.SetLockPause(PauseWithWindowsAlive);
    attempt_.OnJournalLost([this](const FileError& error) { ReportJournalLost(error); });
    // Every window of the program and every box shows it, not Qt's own.
    QApplication::setWindowIcon(ProgramIcon(QStringLiteral("test-client")));
    auto* client = new QWidget(this);
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);

    P1 = new QWidget(client);
    P1->setObjectName(QStringLiteral("P1"));
    P1->setGeometry(0, 0, ClientWidth, ClientHeight);
    P1->hide();
    CreateSessionPanel();
    CreateQuestionArea();

    Open = new QFileDialog(this);
    Open->setObjectName(QStringLiteral("Open"));
    Open->setAcceptMode(QFileDialog::AcceptOpen);
    Open->setFileMode(QFileDialog::ExistingFile);
    Open->setDefaultSuffix(QStringLiteral("test"));
    Open->setNameFilter(QStringLiteral("Тесты (*.test)"));

    T1 = new QTimer(this);
    T1->setObjectName(QStringLiteral("T1"));
    T1->setInterval(1000);
    connect(T1, &QTimer::timeout, this, &TForm1::T1Timer);

    ClassStatus = new QTimer(this);
    ClassStatus->setObjectName(QStringLiteral("ClassStatus"));
    ClassStatus->setInterval(5000);
    connect(ClassStatus, &QTimer::timeout, this, &TForm1::SendClassStatus);

    CreateMenu();
    setFixedSize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
    move(192, 140);
}

void TForm1::SetCompanions(ResultOutput& resultWindow, QWidget& protocolWindow) {
    resultWindow_ = &resultWindow;
    protocolWindow_ = &protocolWindow;
}

void TForm1::CreateMenu() {
    auto addItem = [this](QMenu* menu, const char* name, const QString& caption,
                          void (TForm1::*handler)()) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this, handler);
        return item;
    };
    QMenuBar* mainMenu = menuBar();
    mainMenu->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = mainMenu->addMenu(QStringLiteral("Файл"));
    file->setObjectName(QStringLiteral("N1"));
    N2 = addItem(file, "N2", QStringLiteral("Открыть тест"), &TForm1::N2Click);
    N8 = addItem(file, "N8", QStringLiteral("Подключиться к классу…"), &TForm1::N8Click);
    file->addSeparator()->setObjectName(QStringLiteral("N3"));
    N4 = addItem(file, "N4", QStringLiteral("Выход"), &TForm1::N4Click);
    QMenu* settings = mainMenu->addMenu(QStringLiteral("Настройка"));
    settings->setObjectName(QStringLiteral("N5"));
    N6 = addItem(settings, "N6", QStringLiteral("Пользователь"), &TForm1::N6Click);
    N7 = addItem(settings, "N7", QStringLiteral("Протокол"), &TForm1::N7Click);
}

void TForm1::CreateSessionPanel() {
    P2 = new QFrame(P1);
    P2->setObjectName(QStringLiteral("P2"));
    P2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    P2->setGeometry(0, ClientHeight - BarHeight, ClientWidth, BarHeight);

    Lt = new QLabel(QStringLiteral("0:0"), P2);
    Lt->setObjectName(QStringLiteral("Lt"));
    Lt->move(10, 10);
    QFont countdownFont = Lt->font();
    countdownFont.setFamily(AvailableFamily(QStringLiteral("Jokerman")));
    countdownFont.setPixelSize(19);
    Lt->setFont(countdownFont);
    Lt->adjustSize();

    B2 = CreateButton(P2, "B2", QStringLiteral("<<  Назад"));
    B1 = CreateButton(P2, "B1", QStringLiteral("Дальше  >>"));
    B3 = CreateButton(P2, "B3", QStringLiteral("Готово"));
    LineUpButtons({B3, B1, B2}, BarHeight);
    connect(B1, &QPushButton::clicked, this, &TForm1::B1Click);
    connect(B2, &QPushButton::clicked, this, &TForm1::B2Click);
    connect(B3, &QPushButton::clicked, this, &TForm1::B3Click);

    SBox1 = new QScrollArea(P1);
    SBox1->setObjectName(QStringLiteral("SBox1"));
    SBox1->setGeometry(0, QuestionAreaHeight, ClientWidth,
                       ClientHeight - QuestionAreaHeight - BarHeight);
    SBox1->setWidgetResizable(true);
    answerArea_ = new QWidget;
    answerArea_->setObjectName(QStringLiteral("AnswerArea"));
    SBox1->setWidget(answerArea_);
}

void TForm1::CreateQuestionArea() {
    question_.emplace(P1, QRect(0, 0, ClientWidth, QuestionAreaHeight),
                      QuestionPanelNames{"P3", "P4", "L"});
    P3 = question_->Panel;
    P4 = question_->Pictures;
    I1 = question_->Picture1;
    I2 = question_->Picture2;
    L = question_->Text;
}

void TForm1::N4Click() {
    close();
}

// Ending the program ends a wait on the password prompt as a cancel; the
// prompt would otherwise outlive the main window.
void TForm1::closeEvent(QCloseEvent* event) {
    if (!MayLeaveAttempt()) {
        event->ignore();
        return;
    }
    if (PasswordDlg)
        PasswordDlg->reject();
    QMainWindow::closeEvent(event);
}

void TForm1::N6Click() {
    attempt_.SetUser(fromUi(
        InputBox(QStringLiteral("Пользователь"), QStringLiteral("введите ваши данные"), {}, this)));
}

void TForm1::N7Click() {
    if (!TestLoaded)
        return;
    ShowInFront(*protocolWindow_);
}
