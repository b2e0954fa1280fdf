#include "Unit3_2.h"

#include "GradeSession.h"
#include "MessageBox.h"
#include "Password.h"
#include "ProtocolUpdate.h"
#include "RowSizing.h"
#include "TestFile.h"
#include "Unit1_2.h"
#include "Win1251.h"

#include <algorithm>

#include <QHeaderView>
#include <QMenu>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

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
    SG->setContextMenuPolicy(Qt::CustomContextMenu);
    AllowRowSizing(*SG);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SG);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("Посмотреть оценку"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addAction(QStringLiteral("Очистить протокол"));
    N2->setObjectName(QStringLiteral("N2"));
    connect(N1, &QAction::triggered, this, &TForm3::N1Click);
    connect(N2, &QAction::triggered, this, &TForm3::N2Click);
    connect(SG, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(SG->viewport()->mapToGlobal(at)); });
    FormCreate();
}

void TForm3::FormCreate() {
    SG->setHorizontalHeaderLabels({QStringLiteral("Данные тестируемых"), QStringLiteral("Баллы")});
}

void TForm3::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm3::FormShow() {
    const CTest& test = mainWindow_.Test;
    if (test.ProtocolCount() == 0) {
        SG->hide();
        SG->setRowCount(0);
        ShowMessage(QStringLiteral("Протокол пуст"), this);
        return;
    }
    SG->show();
    SG->setRowCount(test.ProtocolCount());
    for (std::uint16_t i = 0; i < test.ProtocolCount(); ++i) {
        PlpRec entry;
        test.GetProtocolEntry(i, entry);
        SG->setItem(i, 0, new QTableWidgetItem(toUi(entry.User)));
        SG->setItem(i, 1, new QTableWidgetItem(QString::number(entry.Points)));
    }
}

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
    const CTest& test = mainWindow_.Test;
    if (row >= SG->rowCount() || row >= test.ProtocolCount())
        return;
    PlpRec entry;
    test.GetProtocolEntry(std::uint16_t(row), entry);
    GradeSession(test, entry, resultWindow_);
}

void TForm3::N2Click() {
    if (!mainWindow_.Test.Options.EditPassword.empty()) {
        const std::optional<std::string> typed = PasswordDlg->Ask();
        if (!typed)
            return;
        // The main window may have opened another test meanwhile.
        if (!PasswordMatches(*typed, mainWindow_.Test.Options.EditPassword)) {
            ShowMessage(QStringLiteral("Пароль введен не верно!!!"), this);
            return;
        }
    }
    ClearTestProtocol();
}

void TForm3::ClearTestProtocol() {
    if (ClearFileProtocol(mainWindow_.TestPath, mainWindow_.Test) == ProtocolUpdate::TestChanged) {
        ShowMessage(QStringLiteral("Тест изменён после открытия: протокол не очищен"), this);
        return;
    }
    close();
}
