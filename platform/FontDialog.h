#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;

// Choosing a font: face, style, size from a fixed range, colour, underline
// and strike-out.
class FontDialog : public QDialog {
    Q_OBJECT

public:
    FontDialog(int smallestSize, int largestSize, QWidget* parent = nullptr);

    // Starts from this font and colour; a size out of the range is brought into it.
    void SetChoice(const QFont& font, const QColor& colour);
    QFont ChosenFont() const;
    QColor ChosenColour() const;

    QFontComboBox* Face;
    QComboBox* FontStyle;
    QComboBox* Size;
    QComboBox* Colour;
    QCheckBox* Underline;
    QCheckBox* StrikeOut;
    QLabel* Sample;

private:
    void ShowSample();

    int smallestSize_;
};
