#include "FontConvert.h"

#include "Win1251.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

QColor ToQColor(std::int32_t colour) {
    const auto value = std::uint32_t(colour);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QString AvailableFamily(const QString& family) {
    if (!family.isEmpty() && QFontDatabase::hasFamily(family))
        return family;
    return QApplication::font().family();
}

QFont ToQFont(const ShrRec& font) {
    QFont result = QApplication::font();
    result.setFamily(AvailableFamily(FromCp1251(font.Name)));
    if (font.Size > 0)
        result.setPointSize(font.Size);
    result.setBold(font.Style & StyleBold);
    result.setItalic(font.Style & StyleItalic);
    result.setUnderline(font.Style & StyleUnderline);
    result.setStrikeOut(font.Style & StyleStrikeOut);
    return result;
}

void ApplyTestFont(QWidget& widget, const ShrRec& font) {
    widget.setFont(ToQFont(font));
    QPalette palette = widget.palette();
    const QColor colour = ToQColor(font.Color);
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget.setPalette(palette);
}
