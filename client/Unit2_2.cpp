#include "client/Unit2_2.h"

#include "platform/Win1251.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

// A window of the dialog kind, so that window managers keep it in front of the
// window it belongs to.
TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Результат"));
    resize(445, 253);
    move(358, 251);
    M = new QPlainTextEdit(this);
    M->setObjectName(QStringLiteral("M"));
    M->setReadOnly(true);
    M->setLineWrapMode(QPlainTextEdit::NoWrap);
    M->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    M->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(M);
}

void TForm2::Clear() {
    M->clear();
}

void TForm2::AddLine(const std::string& line) {
    M->appendPlainText(toUi(line));
}

void TForm2::Show() {
    show();
    raise();
}
