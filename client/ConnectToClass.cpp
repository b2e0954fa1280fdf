// The pupil's way into a class: the server and the class code, then the test.

#include "client/ConnectToClass.h"

#include "classroom/ClassApi.h"
#include "client/ServerBrowser.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString Duration(std::uint16_t seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// "Алгебра.test (вопросов: 20, время на тест 15:00)"
QString TestLine(const ClassTest& test) {
    QString time = QStringLiteral("без ограничения времени");
    if (test.Seconds > 0 && test.TimeMode == 1)
        time = QStringLiteral("время на тест ") + Duration(test.Seconds);
    else if (test.Seconds > 0 && test.TimeMode == 2)
        time = QStringLiteral("время на вопрос ") + Duration(test.Seconds);
    return QStringLiteral("%1 (вопросов: %2, %3)").arg(test.Name).arg(test.QuestionCount).arg(time);
}

QPushButton* CreateButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

ConnectToClassDialog::ConnectToClassDialog(QWidget* parent)
    : QDialog(parent), browser_(new ServerBrowser(this)) {
    setObjectName(QStringLiteral("ConnectToClass"));
    setWindowTitle(QStringLiteral("Подключиться к классу"));
    auto* layout = new QVBoxLayout(this);
    Steps = new QStackedWidget(this);
    Steps->setObjectName(QStringLiteral("Steps"));
    layout->addWidget(Steps);

    auto* server = new QWidget(Steps);
    auto* form = new QFormLayout(server);
    form->setContentsMargins(0, 0, 0, 0);
    auto* hint = new QLabel(QStringLiteral("Адрес сервера и код класса сообщает учитель."), server);
    hint->setWordWrap(true);
    form->addRow(hint);
    Address = new QComboBox(server);
    Address->setObjectName(QStringLiteral("Address"));
    Address->setEditable(true);
    Address->setInsertPolicy(QComboBox::NoInsert);
    Address->setMinimumContentsLength(28);
    Address->lineEdit()->setPlaceholderText(
        QStringLiteral("например, 192.168.1.10:%1").arg(ClassApi::DefaultPort));
    form->addRow(QStringLiteral("Адрес сервера:"), Address);
    Code = new QLineEdit(server);
    Code->setObjectName(QStringLiteral("Code"));
    Code->setPlaceholderText(QStringLiteral("например, 7K3M-QX9D-4TPA-H3ZB"));
    form->addRow(QStringLiteral("Код класса:"), Code);
    Steps->addWidget(server);

    auto* choice = new QWidget(Steps);
    auto* list = new QVBoxLayout(choice);
    list->setContentsMargins(0, 0, 0, 0);
    list->addWidget(new QLabel(QStringLiteral("Выберите тест:"), choice));
    Tests = new QListWidget(choice);
    Tests->setObjectName(QStringLiteral("Tests"));
    list->addWidget(Tests);
    Steps->addWidget(choice);

    Progress = new QLabel(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setWordWrap(true);
    layout->addWidget(Progress);

    auto* buttons = new QHBoxLayout;
    BackButton = CreateButton(this, "BackButton", QStringLiteral("< Назад"));
    BackButton->setAutoDefault(false);
    BackButton->hide();
    OkButton = CreateButton(this, "OkButton", QStringLiteral("ОК"));
    OkButton->setDefault(true);
    CancelButton = CreateButton(this, "CancelButton", QStringLiteral("Отмена"));
    CancelButton->setAutoDefault(false);
    buttons->addWidget(BackButton);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    connect(OkButton, &QPushButton::clicked, this, &ConnectToClassDialog::OkClick);
    connect(BackButton, &QPushButton::clicked, this, &ConnectToClassDialog::BackClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Tests, &QListWidget::itemDoubleClicked, this, &ConnectToClassDialog::OkClick);
    browser_->Found = [this](const QString& name, const QString& address) {
        AddServer(name, address);
    };
    browser_->Lost = [this](const QString& name) { RemoveServer(name); };
}

ConnectToClassDialog::~ConnectToClassDialog() = default;

void ConnectToClassDialog::AddServer(const QString& name, const QString& address) {
    RemoveServer(name);
    const bool typed = !Address->currentText().isEmpty();
    const QString text = Address->currentText();
    Address->addItem(QStringLiteral("%1 (%2)").arg(address, name), address);
    Address->setItemData(Address->count() - 1, name, Qt::ToolTipRole);
    // What the pupil typed stays; the first server found is offered.
    Address->setEditText(typed ? text : Address->itemText(0));
}

void ConnectToClassDialog::RemoveServer(const QString& name) {
    const QString text = Address->currentText();
    for (int i = Address->count() - 1; i >= 0; --i)
        if (Address->itemData(i, Qt::ToolTipRole).toString() == name)
            Address->removeItem(i);
    Address->setEditText(text);
}

QString ConnectToClassDialog::ChosenAddress() const {
    const int found = Address->findText(Address->currentText());
    if (found >= 0)
        return Address->itemData(found).toString();
    return Address->currentText();
}

void ConnectToClassDialog::OkClick() {
    if (Steps->currentIndex() == 0) {
        AskForTests();
        return;
    }
    const int row = Tests->currentRow();
    if (row < 0 || std::size_t(row) >= tests_.size()) {
        ShowMessage(QStringLiteral("Выберите тест."), this);
        return;
    }
    accept();
}

void ConnectToClassDialog::BackClick() {
    Steps->setCurrentIndex(0);
    BackButton->hide();
    Progress->clear();
}

void ConnectToClassDialog::AskForTests() {
    auto connection = std::make_unique<ClassConnection>();
    QString why;
    if (!connection->SetServer(ChosenAddress(), Code->text(), &why)) {
        ShowMessage(why, this);
        return;
    }
    connection_ = std::move(connection);
    Steps->setEnabled(false);
    OkButton->setEnabled(false);
    Progress->setText(QStringLiteral("Подключение к серверу %1…").arg(connection_->Address()));
    connection_->ListTests([this](const ClassOutcome<std::vector<ClassTest>>& listed) {
        Steps->setEnabled(true);
        OkButton->setEnabled(true);
        Progress->clear();
        if (!listed) {
            QString message = listed.Problem.Message;
            if (listed.Problem.What == ClassProblem::Unreachable)
                message = QStringLiteral("Нет связи с сервером тестирования по адресу %1. "
                                         "Проверьте адрес сервера и подключение к сети.")
                              .arg(connection_->Address());
            ShowMessage(message, this);
            return;
        }
        if (listed.Value->empty()) {
            ShowMessage(QStringLiteral("В классе нет тестов. Сообщите об этом учителю."), this);
            return;
        }
        ShowTests(*listed.Value);
    });
}

void ConnectToClassDialog::ShowTests(std::vector<ClassTest> tests) {
    tests_ = std::move(tests);
    Tests->clear();
    for (const ClassTest& test : tests_)
        Tests->addItem(TestLine(test));
    Tests->setCurrentRow(0);
    // Every test's line whole, however long its name.
    Tests->setMinimumWidth(Tests->sizeHintForColumn(0) + 2 * Tests->frameWidth() +
                           Tests->verticalScrollBar()->sizeHint().width());
    Steps->setCurrentIndex(1);
    BackButton->show();
    Progress->setText(QStringLiteral("Сервер %1, код класса %2")
                          .arg(connection_->Address(), connection_->Code()));
    Tests->setFocus();
    adjustSize();
}

std::optional<ClassChoice> ConnectToClassDialog::TakeChoice() {
    const int row = Tests->currentRow();
    if (result() != Accepted || !connection_ || row < 0 || std::size_t(row) >= tests_.size())
        return std::nullopt;
    return ClassChoice{std::move(connection_), tests_[std::size_t(row)]};
}

std::optional<ClassChoice> ConnectToClass(QWidget* parent) {
    ConnectToClassDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.TakeChoice();
}
