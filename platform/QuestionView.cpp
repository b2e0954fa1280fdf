// A question as the test-taker sees it, in the client and the editor's preview.

#include "platform/QuestionView.h"

#include "common/Numbering.h"
#include "platform/ChoiceButtons.h"
#include "platform/FontConvert.h"
#include "platform/ImageBox.h"
#include "platform/TextScrollBox.h"
#include "platform/Win1251.h"

#include <algorithm>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int PicturesHeight = 240;
constexpr int SecondPictureWidth = 434;
// Between the panel's frame and the text.
constexpr int TextMargin = 2;
// Where the answer rows begin, and the line for a typed answer.
constexpr int RowsLeft = 4;
constexpr int RowsTop = 4;
constexpr int BelowControls = 4;
constexpr QRect TypedAnswerLine(8, 8, 0, 20);

// Centred and unscaled: a larger picture is cut, not stretched.
ImageBox* CreatePictureBox(QWidget* parent, const char* name) {
    auto* box = new ImageBox(ImageBox::Fit::Centre, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

template <class Button>
Button* CreateChoice(QWidget& area, const AnswerOptions& question, std::size_t option,
                     std::uint32_t place) {
    auto* button = new Button(&area);
    button->setObjectName(QStringLiteral("Option%1").arg(option + 1));
    button->setText(
        PlainCaption(FromCp1251(NumberPrefix(std::uint16_t(place + 1), question.Numbering)) +
                     toUi(question.Answers[option].Text)));
    return button;
}

} // namespace

QuestionPanel::QuestionPanel(QWidget* parent, const QRect& place, const QuestionPanelNames& names) {
    Panel = new QFrame(parent);
    Panel->setObjectName(QLatin1String(names.Panel));
    Panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel->setGeometry(place);

    Pictures = new QFrame(Panel);
    Pictures->setObjectName(QLatin1String(names.Pictures));
    Pictures->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Pictures->hide();
    Picture1 = CreatePictureBox(Pictures, "I1");
    Picture2 = CreatePictureBox(Pictures, "I2");
    Picture2->hide();

    Text = new QLabel;
    Text->setObjectName(QLatin1String(names.Text));
    textBox_ = new TextScrollBox(Text, Panel);
    textBox_->setObjectName(QStringLiteral("QuestionText"));
    Arrange();
}

void QuestionPanel::Show(int pictureCount, const Bitmap& picture1, const Bitmap& picture2,
                         const QString& text, const ShrRec& font) {
    Pictures->setVisible(pictureCount > 0);
    Picture2->setVisible(pictureCount > 1);
    Picture1->SetPicture(picture1);
    Picture2->SetPicture(picture2);
    Text->setText(text);
    ApplyTestFont(*Text, font);
    Arrange();
}

// The panel keeps its size: the pictures take a band along its top, the
// second one along the band's right side, and the text the room below.
void QuestionPanel::Arrange() {
    const QRect inner = Panel->contentsRect();
    Pictures->setGeometry(inner.left(), inner.top(), inner.width(), PicturesHeight);
    QRect textRoom = inner;
    if (!Pictures->isHidden())
        textRoom.setTop(inner.top() + PicturesHeight);
    const QRect band = Pictures->contentsRect();
    const int secondWidth = Picture2->isHidden() ? 0 : SecondPictureWidth;
    Picture1->setGeometry(band.adjusted(0, 0, -secondWidth, 0));
    Picture2->setGeometry(band.adjusted(band.width() - secondWidth, 0, 0, 0));
    textBox_->setGeometry(textRoom.adjusted(TextMargin, TextMargin, -TextMargin, -TextMargin));
}

int AddAnswerControls(QWidget& area, int width, const AnswerOptions& question, const ShrRec& font,
                      const AnswerControls& controls) {
    // The first options, as many as the answer data has bits for.
    const std::size_t optionCount = std::min(question.Answers.size(), MaxTickableOptions);
    if (optionCount == 0)
        return 0;
    switch (question.AnswerKind) {
    case OneChoice:
    case SeveralChoices: {
        std::vector<QAbstractButton*> onScreen(optionCount);
        for (std::size_t i = 0; i < optionCount; ++i) {
            const std::uint32_t place =
                question.Places.empty() ? std::uint32_t(i) : question.Places[i];
            QAbstractButton* button =
                question.AnswerKind == OneChoice
                    ? static_cast<QAbstractButton*>(controls.RadioButtons.emplace_back(
                          CreateChoice<WrappingRadioButton>(area, question, i, place)))
                    : controls.CheckBoxes.emplace_back(
                          CreateChoice<WrappingCheckBox>(area, question, i, place));
            ApplyTestFont(*button, font);
            button->show();
            onScreen[place] = button;
        }
        return StackAnswerRows(onScreen, RowsLeft, RowsTop, width) + BelowControls;
    }
    case TypedAnswer: {
        auto* edit = new QLineEdit(&area);
        edit->setObjectName(QStringLiteral("AnswerEdit"));
        edit->setGeometry(TypedAnswerLine.adjusted(0, 0, width, 0));
        edit->setMaxLength(int(MaxTypedLength));
        ApplyTestFont(*edit, font);
        edit->show();
        controls.AnswerEdit = edit;
        return edit->geometry().bottom() + 1 + BelowControls;
    }
    default:
        return 0;
    }
}
