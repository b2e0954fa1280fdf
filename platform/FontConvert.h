#pragma once

#include "common/TestModel.h"

#include <QColor>
#include <QFont>

class QWidget;

// A model colour (red in the low byte) as a widget colour.
QColor ToQColor(std::int32_t colour);

// The family itself when the machine has it, otherwise the desktop's default.
QString AvailableFamily(const QString& family);

// A test's font for a widget whose font is `base`. An empty face name keeps
// the face of `base`; a face the machine lacks is drawn with the closest one
// it has, but keeps its name, so that storing the font back loses nothing.
// Size 0 gives the desktop's default size.
QFont ToQFont(const ShrRec& font, const QFont& base);

// A widget colour as a model colour.
std::int32_t ToModelColour(const QColor& colour);

// A font and colour as a test's font: size in points (one byte), style and face.
ShrRec ToFontRecord(const QFont& font, const QColor& colour);

// Font and text colour of a widget that shows a test's text, as ToQFont says.
void ApplyTestFont(QWidget& widget, const ShrRec& font);
