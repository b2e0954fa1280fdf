// The question preview: a question as a test-taker will see it.

#include "editor/Unit5.h"

#include "platform/ChoiceButtons.h"
#include "platform/NamedWidgets.h"
#include "platform/ShowInFront.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QScrollArea>

// Shows one question in a window of fixed size, its pictures and text in a panel above and its
// answer controls in a scroll box below. The panel lives as long as the window and is refilled by
// BuildPreview, while the answer controls are built anew for each question and destroyed when the
// window closes.
TForm5* Form5 = nullptr;

TForm5::TForm5(QWidget* parent) : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QString());
    setFixedSize(862, 460);
    move(241, 325);

    question_.emplace(this, QRect(0, 0, 862, 291),
                      QuestionPanelNames{"Panel1", "Panel2", "Label1"});
    Panel1 = question_->Panel;
    Panel2 = question_->Pictures;
    I1 = question_->Picture1;
    I2 = question_->Picture2;
    Label1 = question_->Text;

    ScrollBox1 = Place(new QScrollArea(this), "ScrollBox1", 0, 290, 861, 131);
    ScrollBox1->setWidget(new QWidget);
    ScrollBox1->setWidgetResizable(false);

    Button2 = Place(new QPushButton(QStringLiteral("Закрыть"), this), "Button2", 10, 430, 845, 25);
    connect(Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
}

void TForm5::BuildPreview(const PreviewQuestion& question, const OptRec* options) {
    // Returns before anything is touched, so a preview already open keeps its question.
    if (question.Answers.empty())
        return;
    // The window may still be open with another question, whose answer controls must go before new
    // ones are added. On the first call the lists are empty and AnswerEdit is null.
    FormClose();
    // A named local, because fonts may refer to it until the end of the method.
    const OptRec defaults;
    const OptRec& fonts = options ? *options : defaults;
    CreateAnswerControls(question, fonts.AnswerFont);
    question_->Show(question.PictureCount, question.Picture1, question.Picture2, question.Text,
                    fonts.QuestionFont);
    ShowInFront(*this);
}

// The box keeps its width; the rows leave room for the scroll bar.
void TForm5::CreateAnswerControls(const PreviewQuestion& question, const ShrRec& font) {
    QWidget* box = ScrollBox1->widget();
    const int bottom =
        AddAnswerControls(*box, ScrollBox1->width() - 16,
                          {question.Answers, question.AnswerKind, question.Numbering, {}}, font,
                          {RadioButtons, CheckBoxes, AnswerEdit});
    // The scroll area does not resize its widget, so the height is set here from the end of the
    // last row; a box taller than the view makes it scroll.
    box->resize(ScrollBox1->width() - 2 * ScrollBox1->frameWidth(), bottom);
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
