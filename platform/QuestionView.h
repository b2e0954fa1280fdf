#pragma once

#include "common/AnswerLayout.h"
#include "common/TestModel.h"

#include <cstdint>
#include <vector>

#include <QRect>

class ImageBox;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
class TextScrollBox;

// A question as the test-taker sees it, laid out alike in the client and in
// the editor's preview: the question panel with the pictures along its top
// and the text below, and the answer controls under it.

// The object names of the panel's parts, as each window's designer named them.
struct QuestionPanelNames {
    const char* Panel;
    const char* Pictures;
    const char* Text;
};

class QuestionPanel {
public:
    // Builds the panel, a plain framed box, in `parent` at `place`; no
    // pictures, no text.
    QuestionPanel(QWidget* parent, const QRect& place, const QuestionPanelNames& names);

    // Shows the first picture when `pictureCount` is above 0, both when it
    // is above 1, and the text in the test's question font.
    void Show(int pictureCount, const Bitmap& picture1, const Bitmap& picture2, const QString& text,
              const ShrRec& font);

    QFrame* Panel;
    // Holds the pictures; shown when there are any.
    QFrame* Pictures;
    ImageBox* Picture1;
    ImageBox* Picture2;
    QLabel* Text;

private:
    void Arrange();

    // Holds Text, so that a question text too long for its place scrolls.
    TextScrollBox* textBox_;
};

// What the answer controls show of a question.
struct AnswerOptions {
    const std::vector<OTBRec>& Answers;
    int AnswerKind;
    int Numbering;
    // For each option, its place on screen (0 at the top); the place, not the
    // option's index, gives the number shown. Empty: the options' own order.
    std::vector<std::uint32_t> Places;
};

// Where a window keeps the answer controls it shows, in option order.
struct AnswerControls {
    std::vector<QRadioButton*>& RadioButtons;
    std::vector<QCheckBox*>& CheckBoxes;
    QLineEdit*& AnswerEdit;
};

// Creates the answer controls of a question in `area`, `width` wide, in the
// test's answer font: one numbered radio button or check box per option,
// named "Option1", "Option2"... in option order, or one line for a typed
// answer, named "AnswerEdit". A question without options gets none. Returns
// how high the controls are.
int AddAnswerControls(QWidget& area, int width, const AnswerOptions& question, const ShrRec& font,
                      const AnswerControls& controls);
