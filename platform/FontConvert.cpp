// A test's fonts and colours for widgets, and back.

#include "platform/FontConvert.h"

#include "platform/Win1251.h"

#include <algorithm>

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

QColor ToQColor(std::int32_t colour) {
    const auto value = std::uint32_t(colour);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

std::int32_t ToModelColour(const QColor& colour) {
    return std::int32_t(std::uint32_t(colour.red()) | (std::uint32_t(colour.green()) << 8) |
                        (std::uint32_t(colour.blue()) << 16));
}

ShrRec ToFontRecord(const QFont& font, const QColor& colour) {
    ShrRec record;
    record.Size = std::uint8_t(std::clamp(font.pointSize(), 0, 255));
    record.Color = ToModelColour(colour);
    record.Name = ToCp1251(font.family());
    record.Style = std::uint8_t((font.bold() ? StyleBold : 0) | (font.italic() ? StyleItalic : 0) |
                                (font.underline() ? StyleUnderline : 0) |
                                (font.strikeOut() ? StyleStrikeOut : 0));
    return record;
}

QString AvailableFamily(const QString& family) {
    if (!family.isEmpty() && QFontDatabase::hasFamily(family))
        return family;
    return QApplication::font().family();
}

QFont ToQFont(const ShrRec& font, const QFont& base) {
    QFont result = base;
    if (!font.Name.empty())
        result.setFamily(FromCp1251(font.Name));
    if (font.Size > 0)
        result.setPointSize(font.Size);
    else if (QApplication::font().pointSize() > 0)
        result.setPointSize(QApplication::font().pointSize());
    result.setBold(font.Style & StyleBold);
    result.setItalic(font.Style & StyleItalic);
    result.setUnderline(font.Style & StyleUnderline);
    result.setStrikeOut(font.Style & StyleStrikeOut);
    return result;
}

void ApplyTestFont(QWidget& widget, const ShrRec& font) {
    widget.setFont(ToQFont(font, widget.font()));
    QPalette palette = widget.palette();
    const QColor colour = ToQColor(font.Color);
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget.setPalette(palette);
}
