// The question editor.

#include "editor/Unit3.h"

#include "editor/LossWarnings.h"
#include "editor/TestDocument.h"
#include "editor/Unit4.h"
#include "editor/Unit5.h"
#include "platform/FitText.h"
#include "platform/ImageBox.h"
#include "platform/MessageBox.h"
#include "platform/NamedWidgets.h"
#include "platform/PictureFile.h"
#include "platform/RadioGroup.h"
#include "platform/ShowInFront.h"
#include "platform/StringGrid.h"
#include "platform/WaitWhile.h"
#include "platform/Win1251.h"
#include "platform/WindowPlacement.h"

#include <algorithm>
#include <memory>

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

// Edits a copy of one question and puts it into the active test on OK. Edit fills edited_ and the
// controls; changes to answers go straight into edited_, while text, lists and pictures stay in
// the controls until Button2Click gathers them. An answer is edited in OKDlg, which is waited for
// while events go on, so another question may be loaded meanwhile. The counter loads_ tells the
// waiting method that this happened, and it then drops its result.
TForm3* Form3 = nullptr;

namespace {

constexpr int AnswerColumn = 1;
constexpr int PointsColumn = 2;
constexpr int CorrectColumn = 3;

// Codes as the grid's KeyDown signal passes them; they are not the values of Qt::Key_Return and
// Qt::Key_Delete.
constexpr int EnterKey = 13;
constexpr int DeleteKey = 46;

// The position in this list is the value stored in Numbering: 2 stands for "А, Б, В, ...".
// Reordering the items or inserting one would change the numbering of questions already stored.
const char* const NumberingItems[] = {
    "(Без нумерования)",
    "1, 2, 3, ...",
    "А, Б, В, ...",
    "а, б, в, ...",
    "A, B, C, ...",
    "a, b, c, ...",
    "I, II, III, ...",
    "i, ii, iii, ...",
    "·",
    "-",
    "*",
    "•",
    "¤",
};

// As with the numbering, the position is the stored value: AnswerKind 2 asks for a typed answer.
const char* const AnswerKindItems[] = {
    "можно выбрать только 1 ответ",
    "можно выбрать несколько ответов",
    "нужно ввысти ответ",
};

// A chosen item as a field value; with nothing chosen the field keeps its value.
void TakeChoice(const QComboBox* box, std::uint8_t& field) {
    if (box->currentIndex() >= 0)
        field = std::uint8_t(box->currentIndex());
}

// Makes a separate copy, so that drawing into the source later does not reach a stored question.
PictureRef NewPicture(const Bitmap& picture) {
    return std::make_shared<Bitmap>(picture);
}

} // namespace

Bitmap PlaceholderPicture() {
    constexpr std::uint32_t Side = 20;
    constexpr std::uint32_t White = 0xFFFFFF;
    constexpr std::uint32_t DarkRed = 0x000080; // red in the low byte
    Bitmap picture(Side, Side, Pixel24Bit, White);
    // Draws both diagonals of a cross: step 0 sets (0, 0) and (19, 0), step 19 sets (19, 19) and
    // (0, 19).
    for (std::uint32_t i = 0; i < Side; ++i) {
        picture.SetPixel(i, i, DarkRed);
        picture.SetPixel(Side - 1 - i, i, DarkRed);
    }
    return picture;
}

// AddAnswer and ChangeAnswer go on after this call, so they must check again whatever may have
// changed while the dialog was up.
void WaitAnswerDialog() {
    WaitWhileOpen(*OKDlg, OKDlg->IsOpen);
}

TForm3::TForm3(const QMdiArea& frame, QWidget* parent)
    : QWidget(parent, Qt::Window), frame_(frame) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QString());
    resize(446, 504);
    move(309, 142);
    // The controls have to exist before FormCreate writes the headings and FitToText measures
    // them.
    CreateControls();
    FormCreate();
    FitToText();
}

void TForm3::CreateControls() {
    Img1 = Place(new ImageBox(ImageBox::Fit::Stretch, this), "Img1", 10, 10, 131, 131);
    Img1->hide();

    Img2 = Place(new ImageBox(ImageBox::Fit::Stretch, this), "Img2", 150, 10, 141, 131);
    Img2->hide();

    RG = Place(new RadioGroup(QStringLiteral("Картинки"),
                              {QStringLiteral("Без картинок"), QStringLiteral("1 картинка"),
                               QStringLiteral("2 картинки")},
                              this),
               "RG", 300, 10, 131, 131);
    RG->SetItemIndex(0);

    Label1 = Place(new QLabel(QStringLiteral("Вопрос:"), this), "Label1", 10, 140);
    Label1->adjustSize();

    // Stays hidden: it only keeps the placeholder picture that Edit and ShowEditedQuestion copy
    // for questions without one.
    Img = Place(new ImageBox(ImageBox::Fit::Stretch, this), "Img", 390, 140, 21, 21);
    Img->SetPicture(PlaceholderPicture());
    Img->hide();

    M = Place(new QPlainTextEdit(this), "M", 10, 160, 425, 71);
    M->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    CB1 = Place(new QComboBox(this), "CB1", 10, 240, 191, 21);
    for (const char* item : NumberingItems)
        CB1->addItem(QString::fromUtf8(item));

    CB2 = Place(new QComboBox(this), "CB2", 210, 240, 221, 21);
    for (const char* item : AnswerKindItems)
        CB2->addItem(QString::fromUtf8(item));

    SG = Place(new StringGrid(4, this), "SG", 10, 262, 421, 171);
    SG->SetColWidth(0, 8);
    SG->SetColWidth(AnswerColumn, 305);
    SG->SetColWidth(PointsColumn, 52);
    SG->SetColWidth(CorrectColumn, 47);
    SG->SetDefaultRowHeight(18);

    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    N1 = Named(PopupMenu1->addAction(QStringLiteral("Добавить")), "N1");
    N3 = Named(PopupMenu1->addAction(QStringLiteral("Изменить")), "N3");
    N2 = Named(PopupMenu1->addAction(QStringLiteral("Удалить")), "N2");
    SG->SetPopupMenu(PopupMenu1);

    Button1 = Place(new QPushButton(QStringLiteral("Просмотр"), this), "Button1", 10, 440, 75, 25);
    Button2 = Place(new QPushButton(QStringLiteral("OK"), this), "Button2", 100, 440, 75, 25);
    Button3 = Place(new QPushButton(QStringLiteral("Cancel"), this), "Button3", 190, 440, 75, 25);

    const QString pictureFiles =
        QStringLiteral("Картинки (*.jpg *.jpeg *.ico *.emf *.wmf *.bmp *.png);;Все файлы (*)");
    OpenP = Named(new QFileDialog(this, QString(), QString(), pictureFiles), "OpenP");
    OpenP->setFileMode(QFileDialog::ExistingFile);

    connect(RG, &RadioGroup::ItemChosen, this, &TForm3::RGClick);
    connect(Img1, &ImageBox::clicked, this, [this] { Img1Click(Img1); });
    connect(Img2, &ImageBox::clicked, this, [this] { Img1Click(Img2); });
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm3::Button3Click);
    connect(N1, &QAction::triggered, this, &TForm3::N1Click);
    connect(N3, &QAction::triggered, this, &TForm3::N3Click);
    connect(N2, &QAction::triggered, this, &TForm3::N2Click);
    connect(SG, &StringGrid::DblClick, this, &TForm3::SGDblClick);
    connect(SG, &StringGrid::SelectCell, this, &TForm3::SGSelectCell);
    connect(SG, &StringGrid::KeyDown, this, &TForm3::SGKeyDown);
    connect(SG, &StringGrid::RowMoved, this, &TForm3::SGRowMoved);
}

// Where the desktop's font is larger than the designed one, the controls
// whose captions need it grow, the ones beside and below make room, and the
// window grows with them. The numbering list gives the kind list what room
// it can spare.
void TForm3::FitToText() {
    // Works from top to bottom, as each row is placed against the one above after that one has its
    // final size. The gaps are those of the designed layout, so where nothing grows the controls
    // stay put.
    FitToCaption(*RG);
    KeepBelow(*Label1, *RG, -1);
    KeepBelow(*M, *Label1, 0);
    // Measured before CB2 grows, or the difference would be lost. If CB2 needs 250 instead of 221,
    // CB1 gives up 29 of its 191, though not below its own size hint.
    const int kindsWider = std::max(0, CB2->sizeHint().width() - CB2->width());
    FitToCaption(*CB2);
    CB1->resize(std::max(CB1->sizeHint().width(), CB1->width() - kindsWider), CB1->height());
    FitToCaption(*CB1);
    for (QComboBox* list : {CB1, CB2})
        KeepBelow(*list, *M, 9);
    // right() is the last pixel inside the control, hence the + 1. In the designed layout this
    // gives 200 + 1 + 9 = 210, where CB2 already stands.
    CB2->move(CB1->geometry().right() + 1 + 9, CB2->y());
    KeepBelow(*SG, *CB1, 1);
    QPushButton* const buttons[] = {Button1, Button2, Button3};
    for (QPushButton* button : buttons) {
        FitToCaption(*button);
        KeepBelow(*button, *SG, 7);
    }
    KeepRightOf(*Button2, *Button1, 15);
    KeepRightOf(*Button3, *Button2, 15);
    // The memo follows the window's width; the others set it.
    int right = 0;
    int bottom = 0;
    for (const QWidget* control : std::initializer_list<const QWidget*>{RG, CB2, SG, Button3}) {
        right = std::max(right, control->geometry().right() + 1);
        bottom = std::max(bottom, control->geometry().bottom() + 1);
    }
    // The margins reproduce the designed window: 431 + 15 = 446 wide and 465 + 39 = 504 high. The
    // window can grow here but not shrink.
    resize(std::max(width(), right + 15), std::max(height(), bottom + 39));
}

void TForm3::FormCreate() {
    SG->SetCell(AnswerColumn, 0, QStringLiteral("Ответ"));
    SG->SetCell(PointsColumn, 0, QStringLiteral("Баллы"));
    SG->SetCell(CorrectColumn, 0, QStringLiteral("Правильный"));
    SG->FitHeaders(AnswerColumn, SG->width());
}

void TForm3::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At the designed width of 446 this gives the memo its 425 pixels; a very narrow window still
    // leaves it 50.
    M->resize(std::max(50, width() - 21), M->height()); // the memo follows the window's width
}

void TForm3::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    StopAnswerDialog();
}

void TForm3::Edit(TestDocument& document, int index) {
    // StoreQuestion later reads this index to decide between adding and replacing; the document
    // corrects it when questions are moved or deleted meanwhile.
    document.EditIndex = index;
    if (index < 0) {
        edited_ = TestRec{};
        // A new question starts with two separate placeholder pictures, so neither pointer is
        // null.
        edited_.Picture1 = NewPicture(Img->Picture());
        edited_.Picture2 = NewPicture(Img->Picture());
    } else {
        // Fills the working copy; the test itself stays unchanged until OK.
        document.Test.GetQuestion(std::uint16_t(index), edited_);
    }
    ShowEditedQuestion();
    // Button2Click compares this with the active document to see whether EditIndex still speaks of
    // the question being edited.
    origin_ = &document;
    ShowInFront(*this);
}

void TForm3::ShowEditedQuestion() {
    // Ends a pending answer dialog first, then counts the load, so the method still waiting for it
    // cannot put its answer into the new question.
    StopAnswerDialog();
    ++loads_;
    DblClicked = false;
    LastCol = -1;
    LastRow = -1;
    const TestRec& question = edited_;
    Img1->SetPicture(question.Picture1 ? *question.Picture1 : Img->Picture());
    Img2->SetPicture(question.Picture2 ? *question.Picture2 : Img->Picture());
    // A stored value the list does not know shows as no choice, and TakeChoice then leaves the
    // field alone. An AnswerKind of 7 survives an edit this way.
    CB2->setCurrentIndex(question.AnswerKind < CB2->count() ? question.AnswerKind : -1);
    CB1->setCurrentIndex(question.Numbering < CB1->count() ? question.Numbering : -1);
    RG->SetItemIndex(question.PictureCount);
    M->setPlainText(toUi(question.Text));
    // Called directly, so the boxes match the loaded picture count without relying on a signal
    // from the group.
    ShowPictureBoxes();
    // Room for the headings, the answers and the blank row that takes a new one: 3 answers make 5
    // rows.
    SG->SetRowCount(NewAnswerRow() + 1);
    FillAnswerGrid();
}

void TForm3::FillAnswerGrid() {
    const std::vector<OTBRec>& answers = edited_.Answers;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const int row = int(i) + 1;
        SG->SetCell(AnswerColumn, row, toUi(answers[i].Text));
        SG->SetCell(PointsColumn, row, QString::number(answers[i].Points));
        SG->SetCell(CorrectColumn, row,
                    answers[i].Correct ? QStringLiteral("V") : QStringLiteral("X"));
    }
    // The row may still show an answer that was moved or deleted, or one from the question shown
    // before.
    SG->ClearRow(NewAnswerRow());
}

void TForm3::ShowPictureBoxes() {
    Img1->setVisible(RG->ItemIndex() == 1 || RG->ItemIndex() == 2);
    Img2->setVisible(RG->ItemIndex() == 2);
}

void TForm3::RGClick() {
    ShowPictureBoxes();
}

// Serves both picture boxes. The picture goes into the box alone; edited_ receives it on OK, and
// then only if the box is shown.
void TForm3::Img1Click(ImageBox* box) {
    if (!OpenP->exec() || OpenP->selectedFiles().isEmpty())
        return;
    const QString fileName = OpenP->selectedFiles().first();
    const PictureKind kind = PictureKindOf(fileName.toStdString());
    if (kind == PictureKind::None)
        return;
    // The box is disabled while an icon is drawn, whatever way the drawing ends.
    const bool icon = kind == PictureKind::Icon;
    box->setEnabled(!icon);
    // Enables the box again on leaving the method, also when loading the picture throws.
    const std::unique_ptr<ImageBox, void (*)(ImageBox*)> enableAgain(
        box, [](ImageBox* target) { target->setEnabled(true); });
    box->SetPicture(LoadPictureFile(fileName.toStdString(), kind));
}

// Shows the question as it stands in the editor, unsaved changes included: answers from edited_,
// the rest from the controls. The test's options come from the active document, or are null when
// none is open.
void TForm3::Button1Click() {
    PreviewQuestion question;
    question.Answers = edited_.Answers;
    question.AnswerKind = CB2->currentIndex();
    question.Numbering = CB1->currentIndex();
    question.PictureCount = RG->ItemIndex();
    question.Picture1 = Img1->Picture();
    question.Picture2 = Img2->Picture();
    question.Text = M->toPlainText();
    const TestDocument* document = ActiveDocument(frame_);
    // A preview that is already open stays where the author put it.
    if (Form5->isHidden()) // it opens clear of the lists, so that they stay in reach
        Form5->move(
            PlaceClearOf(Form5->frameGeometry(), ListsOnScreen(), screen()->availableGeometry()));
    Form5->BuildPreview(question, document ? &document->Test.Options : nullptr);
}

QRect TForm3::ListsOnScreen() const {
    // Spans from the top left corner of CB1 to the bottom right corner of CB2, in screen
    // coordinates, as PlaceClearOf compares it with a window's frame.
    return QRect(CB1->mapToGlobal(QPoint(0, 0)), CB2->mapToGlobal(CB2->rect().bottomRight()));
}

void TForm3::Button2Click() {
    // The question goes to the document active now, which need not be the one it was opened from.
    TestDocument* document = ActiveDocument(frame_);
    if (!document) {
        ShowMessage(QStringLiteral("Нет открытого теста"), this);
        return;
    }
    StopAnswerDialog();
    // Both questions come before the first change, so declining either leaves the test, its
    // EditIndex and the editor as they are.
    if (!ConfirmTextLoss(M->toPlainText(), this) || !document->MayEmptyProtocol(this))
        return;
    // A question from another window, or one deleted meanwhile, is added:
    // it never takes the place of a question other than the one edited.
    if (document != origin_)
        document->EditIndex = -1;
    // A shown picture goes into a new picture object, so that nothing already
    // stored (in this test or another one) is drawn over.
    if (!Img1->isHidden())
        edited_.Picture1 = NewPicture(Img1->Picture());
    if (!Img2->isHidden())
        edited_.Picture2 = NewPicture(Img2->Picture());
    TakeChoice(CB1, edited_.Numbering);
    TakeChoice(CB2, edited_.AnswerKind);
    if (RG->ItemIndex() >= 0)
        edited_.PictureCount = std::uint8_t(RG->ItemIndex());
    edited_.Text = fromUi(M->toPlainText());
    // StoreQuestion does not touch the protocol, so EmptyProtocol has to follow, as agreed to
    // above.
    document->StoreQuestion(edited_);
    document->EmptyProtocol();
    close();
}

void TForm3::Button3Click() {
    // Drops the changes: the answers were altered only in the copy edited_, and the next Edit
    // overwrites it.
    close();
}

void TForm3::N1Click() {
    AddAnswer();
}

void TForm3::N3Click() {
    AddOrChangeAnswer(SG->Row());
}

void TForm3::N2Click() {
    DeleteAnswer(SG->Row());
}

void TForm3::SGDblClick() {
    DblClicked = true;
}

void TForm3::SGSelectCell(int col, int row, bool& canSelect) {
    // While an answer is in the dialog, the selection stays on its row.
    canSelect = !OKDlg->IsOpen;
    if (!canSelect)
        return;
    // A double click acts when the same cell is selected again after SGDblClick set the flag. The
    // first click has recorded the cell in LastCol and LastRow by then.
    if (DblClicked && col == LastCol && row == LastRow) {
        if (row == NewAnswerRow())
            AddAnswer();
        else if (col == CorrectColumn)
            ToggleCorrect(row);
        else
            ChangeAnswer(row);
        // Reached only after the answer dialog has closed, since AddAnswer and ChangeAnswer wait
        // for it. This also clears a double click made in the grid meanwhile.
        DblClicked = false;
        LastCol = -1;
        LastRow = -1;
    } else {
        LastCol = col;
        LastRow = row;
    }
}

void TForm3::SGKeyDown(int key) {
    if (key == EnterKey)
        AddOrChangeAnswer(SG->Row());
    else if (key == DeleteKey)
        DeleteAnswer(SG->Row());
    setWindowTitle(QString::number(key));
}

void TForm3::SGRowMoved(int from, int to) {
    std::vector<OTBRec>& answers = edited_.Answers;
    // Worked out before an answer is appended, because that shifts the new-answer row down by one.
    const bool involvesNewRow = from == NewAnswerRow() || to == NewAnswerRow();
    if (involvesNewRow && AnswersAreFull()) {
        FillAnswerGrid(); // the answers stay; the grid shows them as they are
        return;
    }
    if (involvesNewRow) {
        // Dragging the blank row, or an answer onto it, makes it a real but empty answer. With A
        // and B, moving row 3 to row 1 gives empty, A, B.
        answers.push_back(OTBRec{});
        SG->SetRowCount(SG->RowCount() + 1);
    }
    // Taken after push_back, which may move the vector's storage and invalidate earlier iterators.
    const auto first = answers.begin();
    // Shifts the answers between the two rows by one place. From A, B, C, D, moving row 1 to 3
    // gives B, C, A, D, and moving row 3 to 1 gives C, A, B, D.
    if (from < to)
        std::rotate(first + (from - 1), first + from, first + to);
    else
        std::rotate(first + (to - 1), first + (from - 1), first + from);
    FillAnswerGrid();
}

void TForm3::AddAnswer() {
    // Checks the open dialog first, so the message about too many answers does not come up over
    // it.
    if (OKDlg->IsOpen || AnswersAreFull())
        return;
    OKDlg->show();
    OKDlg->ResetAnswer();
    // Remembered before the wait; a different value afterwards means that another question has
    // been loaded, and the answer is not meant for it.
    const unsigned load = loads_;
    WaitForAnswer();
    if (OKDlg->Accepted && load == loads_) {
        edited_.Answers.push_back(OKDlg->Answer);
        SG->SetRowCount(SG->RowCount() + 1);
    }
    FillAnswerGrid();
}

// On the new-answer row there is nothing to change: it adds.
void TForm3::AddOrChangeAnswer(int row) {
    if (row == NewAnswerRow())
        AddAnswer();
    else
        ChangeAnswer(row);
}

void TForm3::ChangeAnswer(int row) {
    if (OKDlg->IsOpen || !HoldsAnswer(row))
        return;
    // The dialog works on its own copy, so cancelling leaves the answer in edited_ as it was.
    OKDlg->Answer = edited_.Answers[std::size_t(row - 1)];
    OKDlg->show();
    const unsigned load = loads_;
    WaitForAnswer();
    // The row is checked again, since the list of answers may have changed during the wait.
    if (OKDlg->Accepted && load == loads_ && HoldsAnswer(row))
        edited_.Answers[std::size_t(row - 1)] = OKDlg->Answer;
    FillAnswerGrid();
}

// The answers keep their places while one of them is in the dialog.
void TForm3::WaitForAnswer() {
    // ChangeAnswer keeps a row number across the wait, and a moved row would send the result to
    // another answer.
    SG->SetRowMoving(false);
    WaitAnswerDialog();
    SG->SetRowMoving(true);
}

void TForm3::DeleteAnswer(int row) {
    if (OKDlg->IsOpen || !HoldsAnswer(row))
        return;
    // The confirmation is a wait as well, so the load and the row are checked again before
    // anything is erased. The blank row holds no answer and is refused.
    const unsigned load = loads_;
    if (!ConfirmYesNo(QStringLiteral("Вы уверены что хотите удалить выделенный ответ?"), this) ||
        load != loads_ || !HoldsAnswer(row))
        return;
    edited_.Answers.erase(edited_.Answers.begin() + (row - 1));
    SG->SetRowCount(SG->RowCount() - 1);
    SG->ClearRow(SG->RowCount() - 1);
    FillAnswerGrid();
}

// Needs no check for an open dialog: its caller SGSelectCell has already returned in that case.
void TForm3::ToggleCorrect(int row) {
    if (!HoldsAnswer(row))
        return;
    OTBRec& answer = edited_.Answers[std::size_t(row - 1)];
    answer.Correct = !answer.Correct;
    FillAnswerGrid();
}

// The answer being edited belongs to the question shown: loading another one,
// or leaving the editor, cancels it.
void TForm3::StopAnswerDialog() {
    if (OKDlg && OKDlg->IsOpen)
        OKDlg->reject();
}

// Tells the author when the limit is reached, so call it only when an answer is about to be added.
bool TForm3::AnswersAreFull() {
    if (edited_.Answers.size() < MaxAnswerOptions)
        return false;
    ShowMessage(QStringLiteral("В вопросе не может быть больше %1 ответов").arg(MaxAnswerOptions),
                this);
    return true;
}
