#include "Unit5.h"

#include "ChoiceButtons.h"
#include "FontConvert.h"
#include "ImageBox.h"
#include "NamedWidgets.h"
#include "Numbering.h"
#include "ShowInFront.h"
#include "TextScrollBox.h"
#include "Win1251.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

TForm5* Form5 = nullptr;

namespace {

constexpr int PicturePanelHeight = 240;
constexpr int SecondPictureWidth = 434;

} // namespace

TForm5::TForm5(QWidget* parent) : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QString());
    setFixedSize(862, 460);
    move(241, 325);

    Panel1 = Place(new QFrame(this), "Panel1", 0, 0, 862, 291);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel2 = Named(new QFrame(Panel1), "Panel2");
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->hide();
    I1 = Named(new ImageBox(ImageBox::Fit::Centre, Panel2), "I1");
    I2 = Named(new ImageBox(ImageBox::Fit::Centre, Panel2), "I2");
    I2->hide();
    Label1 = Named(new QLabel, "Label1");
    questionText_ = Named(new TextScrollBox(Label1, Panel1), "QuestionText");

    ScrollBox1 = Place(new QScrollArea(this), "ScrollBox1", 0, 290, 861, 131);
    ScrollBox1->setWidget(new QWidget);
    ScrollBox1->setWidgetResizable(false);

    Button2 = Place(new QPushButton(QStringLiteral("Закрыть"), this), "Button2", 10, 430, 845, 25);
    connect(Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
    LayOutQuestionArea();
}

void TForm5::BuildPreview(const PreviewQuestion& question, const OptRec* options) {
    if (question.Answers.empty())
        return;
    FormClose();
    const OptRec defaults;
    const OptRec& fonts = options ? *options : defaults;
    CreateAnswerControls(question, fonts.AnswerFont);
    Panel2->setVisible(question.PictureCount == 1 || question.PictureCount == 2);
    I2->setVisible(question.PictureCount == 2);
    I1->SetPicture(question.Picture1);
    I2->SetPicture(question.Picture2);
    Label1->setText(question.Text);
    ApplyTestFont(*Label1, fonts.QuestionFont);
    LayOutQuestionArea();
    ShowInFront(*this);
}

void TForm5::CreateAnswerControls(const PreviewQuestion& question, const ShrRec& font) {
    QWidget* box = ScrollBox1->widget();
    const int width = ScrollBox1->width() - 16;
    const auto caption = [&](std::size_t i) {
        return PlainCaption(toUi(NumberPrefix(std::uint16_t(i + 1), question.Numbering) +
                                 question.Answers[i].Text));
    };
    std::vector<QAbstractButton*> buttons;
    for (std::size_t i = 0; i < question.Answers.size(); ++i) {
        if (question.AnswerKind == OneChoice)
            buttons.push_back(RadioButtons.emplace_back(new WrappingRadioButton(caption(i), box)));
        else if (question.AnswerKind == SeveralChoices)
            buttons.push_back(CheckBoxes.emplace_back(new WrappingCheckBox(caption(i), box)));
    }
    if (question.AnswerKind == TypedAnswer) {
        AnswerEdit = new QLineEdit(box);
        AnswerEdit->setGeometry(8, 8, width, 20);
    }
    for (QWidget* control : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        ApplyTestFont(*control, font);
        control->show();
    }
    int bottom = 0;
    if (!buttons.empty())
        bottom = StackAnswerRows(buttons, 4, 4, width) + 4;
    else if (AnswerEdit)
        bottom = AnswerEdit->geometry().bottom() + 5;
    box->resize(ScrollBox1->width() - 2 * ScrollBox1->frameWidth(), bottom);
}

// Panel2 along the top of Panel1, I2 along its right side; the text below.
void TForm5::LayOutQuestionArea() {
    const QRect inner = Panel1->contentsRect();
    int textTop = inner.top();
    if (!Panel2->isHidden()) {
        Panel2->setGeometry(inner.left(), inner.top(), inner.width(), PicturePanelHeight);
        const QRect pictures = Panel2->contentsRect();
        const int secondWidth = I2->isHidden() ? 0 : SecondPictureWidth;
        I2->setGeometry(pictures.right() + 1 - secondWidth, pictures.top(), secondWidth,
                        pictures.height());
        I1->setGeometry(pictures.left(), pictures.top(), pictures.width() - secondWidth,
                        pictures.height());
        textTop += PicturePanelHeight;
    }
    questionText_->setGeometry(inner.left() + 2, textTop + 2, inner.width() - 4,
                               inner.bottom() - textTop - 2);
}

void TForm5::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    FormClose();
}

void TForm5::FormClose() {
    DestroyAnswerControls(RadioButtons, CheckBoxes, AnswerEdit);
}

void TForm5::Button2Click() {
    close();
}
