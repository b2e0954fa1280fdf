// A document window: one test, its questions listed in a grid.

#include "editor/Unit2.h"

#include "common/TestModel.h"
#include "editor/LossWarnings.h"
#include "editor/Unit3.h"
#include "editor/Unit6.h"
#include "platform/NamedWidgets.h"
#include "platform/StringGrid.h"
#include "platform/Win1251.h"

#include <QCloseEvent>
#include <QMenu>
#include <QStyle>

namespace {

// Column 0 has no constant, as it gets neither a heading nor a text of its own. Row 0 holds the
// headings, so question i stands in row i + 1, and the methods below convert between the two.
constexpr int KindColumn = 1;
constexpr int TextColumn = 2;
constexpr int AnswerCountColumn = 3;

} // namespace

TForm2::TForm2(CloseCheck mayClose, QWidget* parent)
    : TestDocument(parent), mayClose_(std::move(mayClose)) {
    setObjectName(QStringLiteral("Form2"));
    // Closing deletes the window and the test in it, so other code must not keep a plain pointer
    // to it past that point.
    setAttribute(Qt::WA_DeleteOnClose);

    SG = Named(new StringGrid(4, this), "SG");
    SG->SetColWidth(0, 7);
    SG->SetColWidth(KindColumn, 67);
    SG->SetColWidth(TextColumn, 275);
    SG->SetColWidth(AnswerCountColumn, 147);
    SG->SetDefaultRowHeight(18);
    SG->SetRangeSelect(true);
    // The heading row and one empty row, the same shape FillQuestionGrid gives a test without
    // questions.
    SG->SetRowCount(2);
    setWidget(SG);
    resize(DefaultSize);

    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    N5 = Named(PopupMenu1->addAction(QStringLiteral("Добавить")), "N5");
    N1 = Named(PopupMenu1->addAction(QStringLiteral("Удалить")), "N1");
    N1->setEnabled(false);
    N2 = Named(PopupMenu1->addAction(QStringLiteral("Редактировать")), "N2");
    N2->setEnabled(false);
    N3 = Named(PopupMenu1->addSeparator(), "N3");
    N4 = Named(PopupMenu1->addAction(QStringLiteral("Настройка теста")), "N4");
    SG->SetPopupMenu(PopupMenu1);

    connect(PopupMenu1, &QMenu::aboutToShow, this, &TForm2::PopupMenu1Popup);
    connect(N5, &QAction::triggered, this, &TForm2::N5Click);
    connect(N1, &QAction::triggered, this, &TForm2::N1Click);
    connect(N2, &QAction::triggered, this, &TForm2::N2Click);
    connect(N4, &QAction::triggered, this, &TForm2::N4Click);
    connect(SG, &StringGrid::RowMoved, this, &TForm2::SGRowMoved);
    FormCreate();
}

void TForm2::FormCreate() {
    SG->SetCell(KindColumn, 0, QStringLiteral("Тип вопрса"));
    SG->SetCell(TextColumn, 0, QStringLiteral("Вопрос"));
    SG->SetCell(AnswerCountColumn, 0, QStringLiteral("Кол-во вариантов ответов"));
    // The grid fills the window within its frame.
    const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    // Works from DefaultSize, not the current size: with a frame 4 pixels wide, the columns get
    // 509 - 8 = 501.
    SG->FitHeaders(TextColumn, DefaultSize.width() - 2 * frame);
}

void TForm2::FillQuestionGrid() {
    // An empty test keeps one blank row below the headings; SelectedQuestion and SGRowMoved both
    // see that it holds no question.
    if (Test.QuestionCount() == 0) {
        SG->SetRowCount(2);
        SG->ClearRow(1);
        return;
    }
    const auto& questions = Test.Questions();
    SG->FillRows(int(questions.size()), [&](int col, int row) {
        const TestRec& question = questions[std::size_t(row - 1)];
        switch (col) {
        case KindColumn:
            return FromCp1251(KindMark(question.AnswerKind));
        case TextColumn:
            return toUi(question.Text);
        default:
            return QString::number(question.Answers.size());
        }
    });
}

int TForm2::SelectedQuestion() const {
    // With 3 questions, rows 1 to 3 give 0 to 2. In an empty test the blank row 1 gives 0, which
    // is not below the count, so the result is -1.
    const int index = SG->SelectionTop() - 1;
    return index < Test.QuestionCount() ? index : -1;
}

void TForm2::PopupMenu1Popup() {
    const bool hasQuestions = Test.QuestionCount() > 0;
    N1->setEnabled(hasQuestions);
    N2->setEnabled(hasQuestions);
}

void TForm2::N5Click() {
    // Index -1 opens the editor on a new question, which StoreQuestion then appends.
    Form3->Edit(*this, -1);
}

void TForm2::N2Click() {
    if (const int index = SelectedQuestion(); index >= 0)
        Form3->Edit(*this, index);
}

// Removing a question also empties the protocol, whose entries name
// questions by their place.
void TForm2::N1Click() {
    const int index = SelectedQuestion();
    // The author is asked before anything changes, so a refusal leaves both the questions and the
    // protocol as they were.
    if (index < 0 || !MayEmptyProtocol(this))
        return;
    Test.DeleteQuestion(std::uint16_t(index));
    EmptyProtocol();
    // With EditIndex 4, deleting question 2 makes it 3. Deleting question 4 makes it -1, so a
    // question still open in the editor is added on OK and does not overwrite its neighbour.
    if (EditIndex == index)
        EditIndex = -1;
    else if (EditIndex > index)
        --EditIndex;
    Modified = true;
    FillQuestionGrid();
}

void TForm2::N4Click() {
    Form6->Edit(this);
}

void TForm2::closeEvent(QCloseEvent* event) {
    // An unchanged test closes without a question.
    if (Modified && !mayClose_(*this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
    // N4Click handed this window to Form6. Now that it closes and will be deleted, Form6 has to
    // let go of it; a refused close returns earlier and keeps the tie.
    if (event->isAccepted() && Form6)
        Form6->Detach(this);
}

// The model moves nothing to or from a place past its questions.
void TForm2::SGRowMoved(int from, int to) {
    // Row 0 would wrap to 65535 here and fail the range check below, as the blank row of an empty
    // test does.
    const auto fromIndex = std::uint16_t(from - 1);
    const auto toIndex = std::uint16_t(to - 1);
    if (fromIndex < Test.QuestionCount() && toIndex < Test.QuestionCount()) {
        Test.MoveQuestion(fromIndex, toIndex);
        // Keeps the editor's target on the same question when that one, or one around it, moves.
        if (EditIndex >= 0)
            EditIndex = MovedIndex(std::uint16_t(EditIndex), fromIndex, toIndex);
        Modified = true;
    }
    // Runs even when the model refused the move, so the grid goes back to the order of the test.
    FillQuestionGrid();
}
