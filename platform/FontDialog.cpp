// The font dialog: face, style, size, colour, underline and strike-out.

#include "platform/FontDialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>

namespace {

struct NamedColour {
    const char* name;
    QRgb rgb;
};

const NamedColour Colours[] = {
    {"Черный", 0x000000},    {"Бордовый", 0x800000},    {"Зеленый", 0x008000},
    {"Оливковый", 0x808000}, {"Темно-синий", 0x000080}, {"Фиолетовый", 0x800080},
    {"Сизый", 0x008080},     {"Серый", 0x808080},       {"Серебряный", 0xC0C0C0},
    {"Красный", 0xFF0000},   {"Лайм", 0x00FF00},        {"Желтый", 0xFFFF00},
    {"Синий", 0x0000FF},     {"Фуксия", 0xFF00FF},      {"Голубой", 0x00FFFF},
    {"Белый", 0xFFFFFF},
};

enum StyleItem { Regular, Italic, Bold, BoldItalic };

} // namespace

FontDialog::FontDialog(int smallestSize, int largestSize, QWidget* parent)
    : QDialog(parent), smallestSize_(smallestSize) {
    setWindowTitle(QStringLiteral("Шрифт"));
    Face = new QFontComboBox(this);
    FontStyle = new QComboBox(this);
    FontStyle->addItems({QStringLiteral("Обычный"), QStringLiteral("Курсив"),
                         QStringLiteral("Жирный"), QStringLiteral("Жирный курсив")});
    Size = new QComboBox(this);
    for (int size = smallestSize; size <= largestSize; ++size)
        Size->addItem(QString::number(size), size);
    Colour = new QComboBox(this);
    for (const NamedColour& colour : Colours)
        Colour->addItem(QString::fromUtf8(colour.name), QColor(colour.rgb));
    Underline = new QCheckBox(QStringLiteral("Подчёркнутый"), this);
    StrikeOut = new QCheckBox(QStringLiteral("Зачёркнутый"), this);
    Sample = new QLabel(QStringLiteral("АаБбВв AaBbCc"), this);
    Sample->setMinimumHeight(40);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Шрифт:"), Face);
    form->addRow(QStringLiteral("Начертание:"), FontStyle);
    form->addRow(QStringLiteral("Размер:"), Size);
    form->addRow(QStringLiteral("Цвет:"), Colour);
    form->addRow(Underline);
    form->addRow(StrikeOut);
    form->addRow(Sample);
    form->addRow(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Face, &QFontComboBox::currentFontChanged, this, &FontDialog::ShowSample);
    for (QComboBox* box : {FontStyle, Size, Colour})
        connect(box, &QComboBox::currentIndexChanged, this, &FontDialog::ShowSample);
    for (QCheckBox* box : {Underline, StrikeOut})
        connect(box, &QCheckBox::toggled, this, &FontDialog::ShowSample);
}

void FontDialog::SetChoice(const QFont& font, const QColor& colour) {
    Face->setCurrentFont(font);
    FontStyle->setCurrentIndex(font.bold() ? (font.italic() ? BoldItalic : Bold)
                                           : (font.italic() ? Italic : Regular));
    const int size = std::clamp(font.pointSize(), smallestSize_, smallestSize_ + Size->count() - 1);
    Size->setCurrentIndex(size - smallestSize_);
    int colourItem = Colour->findData(QColor(colour.rgb()));
    if (colourItem < 0) {
        Colour->addItem(colour.name(), QColor(colour.rgb()));
        colourItem = Colour->count() - 1;
    }
    Colour->setCurrentIndex(colourItem);
    Underline->setChecked(font.underline());
    StrikeOut->setChecked(font.strikeOut());
    ShowSample();
}

QFont FontDialog::ChosenFont() const {
    QFont font = Face->currentFont();
    font.setPointSize(Size->currentData().toInt());
    font.setBold(FontStyle->currentIndex() == Bold || FontStyle->currentIndex() == BoldItalic);
    font.setItalic(FontStyle->currentIndex() == Italic || FontStyle->currentIndex() == BoldItalic);
    font.setUnderline(Underline->isChecked());
    font.setStrikeOut(StrikeOut->isChecked());
    return font;
}

QColor FontDialog::ChosenColour() const {
    return Colour->currentData().value<QColor>();
}

void FontDialog::ShowSample() {
    Sample->setFont(ChosenFont());
    QPalette palette = Sample->palette();
    palette.setColor(QPalette::WindowText, ChosenColour());
    Sample->setPalette(palette);
}
