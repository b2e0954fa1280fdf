// The test settings dialog.

#include "editor/Unit6.h"

#include "common/ui/Password.h"
#include "editor/LossWarnings.h"
#include "editor/TestDocument.h"
#include "editor/Unit6Texts.h"
#include "grading/FormulaCheck.h"
#include "platform/ClickLabel.h"
#include "platform/FontConvert.h"
#include "platform/FontDialog.h"
#include "platform/MessageBox.h"
#include "platform/NamedWidgets.h"
#include "platform/ShowInFront.h"
#include "platform/SpinEdit.h"
#include "platform/Win1251.h"
#include "platform/WrapPushButton.h"

#include <optional>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

// Edits the options of the test whose document was last passed to Edit. Edit sets the document and
// the bound for the number of questions, then shows the dialog, and the first show event loads the
// controls from the options. OK gathers the controls into a copy of the options and stores it once
// the user has agreed to any losses; Cancel stores nothing. The password is the exception, as
// CBox3Click writes it to the test at once. Detach can take the document away while the dialog is
// open, so the handlers reach the options through EditedOptions and check it for null.
TForm6* Form6 = nullptr;

namespace {

// The index of the last entry of CB3, as CreateAnswerControls fills it; the two must change
// together.
constexpr int OwnFormula = 2;

const QString ShowHelp = QStringLiteral("> > > >");
const QString HideHelp = QStringLiteral("< < < <");

// "Fixedsys" where the machine has it, otherwise its fixed-pitch font.
QFont FixedFont() {
    const QString family = QStringLiteral("Fixedsys");
    return QFontDatabase::hasFamily(family) ? QFont(family)
                                            : QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

} // namespace

TForm6::TForm6(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QString());
    setModal(false);
    move(190, 138);
    CreateTimeControls();
    CreateQuestionControls();
    CreateAnswerControls();
    CreateOtherControls();
    // Connected after the controls have their first values, so that filling M and checking RB2
    // during construction runs no handlers.
    Connect();
    ArrangeControls();
}

void TForm6::CreateTimeControls() {
    GroupBox1 = Place(new QGroupBox(QStringLiteral("Время"), this), "GroupBox1", 0, 0, 181, 81);
    CB1 = Place(new QComboBox(GroupBox1), "CB1", 10, 20);
    CB1->resize(161, CB1->sizeHint().height());
    // The position of an entry is the number stored as TimeMode, so reordering the entries would
    // change the meaning of saved options.
    CB1->addItems({QStringLiteral("Без времени"), QStringLiteral("Время на весь тест"),
                   QStringLiteral("Время на каждый вопрос")});
    SE1 = Place(new SpinEdit(GroupBox1), "SE1", 10, 50, 121, 22);
    SE1->setRange(10, 9999);
    SE1->setValue(10);
    // The first entry, without a time limit, is current at the start; CB1Change keeps the same
    // rule afterwards.
    SE1->setEnabled(false);
    Label1 = Place(new QLabel(QStringLiteral("Секунд"), GroupBox1), "Label1", 130, 50);
}

void TForm6::CreateQuestionControls() {
    GroupBox2 = Place(new QGroupBox(QStringLiteral("Вопросы"), this), "GroupBox2", 0, 80, 181, 81);
    RB2 = Place(new QRadioButton(QStringLiteral("Все вопросы"), GroupBox2), "RB2", 14, 18);
    RB2->setChecked(true);
    RB1 = Place(new QRadioButton(QStringLiteral("Случайный набор вопросов"), GroupBox2), "RB1", 14,
                38);
    SE2 = Place(new SpinEdit(GroupBox2), "SE2", 14, 53, 161, 22);
    // Only 0 is possible until Edit sets the upper bound to the number of questions in the test.
    SE2->setRange(0, 0);
    SE2->setEnabled(false);
}

void TForm6::CreateAnswerControls() {
    GroupBox3 = Place(new QGroupBox(QStringLiteral("Ответы"), this), "GroupBox3", 190, 0, 281, 161);
    CB2 = Place(new QComboBox(GroupBox3), "CB2", 10, 20);
    CB2->resize(261, CB2->sizeHint().height());
    // As with CB1, the position is what gets stored, here as ScoringMode. The choice in CB3 is not
    // stored itself; just the text of the formula in M is.
    CB2->addItems({QStringLiteral("Каждый ответ добавляет баллы"),
                   QStringLiteral("Только правильный ответ добавляет баллы"),
                   QStringLiteral("Кажный правильный ответ =  1 баллу"),
                   QStringLiteral("Кажный неправильный ответ =  1 баллу")});
    CB3 = Place(new QComboBox(GroupBox3), "CB3", 10, 50);
    CB3->resize(261, CB3->sizeHint().height());
    CB3->addItems({QStringLiteral("Процентное соотношение ответов"),
                   QStringLiteral("н-Балльная шкала"), QStringLiteral("Своя формула")});
    M = Place(new QPlainTextEdit(GroupBox3), "M", 10, 80, 241, 61);
    M->setFont(FixedFont());
    M->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    M->setPlainText(FormulaPreset(0).join(QLatin1Char('\n')));
    CB3->setCurrentIndex(0);
    Button4 = Place(new WrapPushButton(ShowHelp, GroupBox3), "Button4", 250, 80, 21, 61);
    Button3 = Place(new QPushButton(QStringLiteral("П р о в е р и т ь   ф о р м у л у"), GroupBox3),
                    "Button3", 10, 140, 261, 11);
    QFont small(QStringLiteral("MS Serif"));
    small.setStyleHint(QFont::Serif);
    // The button is only 11 pixels high, so its caption needs a font this small.
    small.setPixelSize(8);
    Button3->setFont(small);
}

void TForm6::CreateOtherControls() {
    L2 = Place(new ClickLabel(QStringLiteral("Шрифт ответа"), this), "L2", 20, 170);
    L1 = Place(new ClickLabel(QStringLiteral("Шрифт вопроса"), this), "L1", 20, 200);
    for (QLabel* label : {L1, L2}) {
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setCursor(Qt::PointingHandCursor);
    }
    CBox2 = Place(new QCheckBox(QStringLiteral("Не фиксировать ответы"), this), "CBox2", 190, 170);
    CBox1 = Place(new QCheckBox(QStringLiteral("Вести протокол тестирования"), this), "CBox1", 190,
                  190);
    CBox3 = Place(new QCheckBox(QStringLiteral("Пароль на изменение"), this), "CBox3", 190, 210);
    Button2 = Place(new QPushButton(QStringLiteral("Отмена"), this), "Button2", 380, 170, 91, 25);
    Button2->setAutoDefault(false);
    Button1 = Place(new QPushButton(QStringLiteral("ОК"), this), "Button1", 380, 200, 91, 25);
    Button1->setAutoDefault(false);
    MH = Place(new QPlainTextEdit(this), "MH", 480, 0, 315, 221);
    MH->setFont(FixedFont());
    MH->setReadOnly(true);
    MH->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MH->setPlainText(FormulaHelp().join(QLatin1Char('\n')));
    MH->hide();
    FDlg = Named(new FontDialog(8, 18, this), "FDlg");
}

void TForm6::Connect() {
    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm6::Button2Click);
    // The signal activated comes from the user's choice and not from setCurrentIndex. That is why
    // LoadControls calls CB1Change itself, and why MChange can switch CB3 without a preset
    // replacing the text in M.
    connect(CB1, &QComboBox::activated, this, &TForm6::CB1Change);
    // A switch from RB2 to RB1 makes both buttons emit toggled, RB2 with false and RB1 with true;
    // the test for on lets just the newly chosen one act.
    connect(RB1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RB1Click();
    });
    connect(RB2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RB2Click();
    });
    connect(CB3, &QComboBox::activated, this, &TForm6::CB3Change);
    connect(M, &QPlainTextEdit::textChanged, this, &TForm6::MChange);
    connect(Button3, &QPushButton::clicked, this, &TForm6::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm6::Button4Click);
    connect(L1, &ClickLabel::clicked, this, [this] { L1Click(L1); });
    connect(L2, &ClickLabel::clicked, this, [this] { L1Click(L2); });
    // Toggled, not clicked: the keyboard and screen readers work the box too.
    connect(CBox3, &QCheckBox::toggled, this, &TForm6::CBox3Click);
}

// With no questions the bound is 0, not what another test left there.
void TForm6::Edit(TestDocument* document) {
    // The bound must be set before the dialog is shown, because LoadControls puts AskCount into
    // SE2 and the box limits it to the range. With 12 questions, a stored 20 shows as 12.
    SE2->setRange(0, document->Test.QuestionCount());
    document_ = document;
    ShowInFront(*this);
}

void TForm6::Detach(const TestDocument* document) {
    // The comparison keeps the dialog working on its own document when a different one is
    // detached. After a match, OK stores nothing and just closes.
    if (document_ == document)
        document_ = nullptr;
}

// Points into the document itself, so a write through it changes the test immediately. Null when
// no document is attached.
OptRec* TForm6::EditedOptions() const {
    return document_ ? &document_->Test.Options : nullptr;
}

void TForm6::done(int result) {
    // The close calls of both buttons end up here too, since QDialog turns a close into a reject.
    // Clearing IsOpen makes the next show load the options afresh, which also discards what a
    // cancelled session left in the controls.
    IsOpen = false;
    QDialog::done(result);
}

void TForm6::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TForm6::FormShow() {
    // Show events also come when a minimised window is restored; the flag keeps them from
    // overwriting unsaved changes.
    if (IsOpen)
        return;
    IsOpen = true;
    if (const OptRec* options = EditedOptions())
        LoadControls(*options);
}

void TForm6::LoadControls(const OptRec& options) {
    // A stored mode beyond the list, such as 3 with the three entries here, leaves the box without
    // a selection. StoreControls skips an index of -1, so such a value survives OK unchanged.
    CB1->setCurrentIndex(options.TimeMode < CB1->count() ? options.TimeMode : -1);
    CB1Change();
    CB2->setCurrentIndex(options.ScoringMode < CB2->count() ? options.ScoringMode : -1);
    // Setting the text runs MChange, which turns CB3 to the own formula. Skipping an equal text
    // lets CB3 keep its entry.
    if (const QString formula = toUi(options.Formula); M->toPlainText() != formula)
        M->setPlainText(formula);
    (options.RandomSubset ? RB1 : RB2)->setChecked(true);
    CBox2->setChecked(options.ShuffleAnswers);
    CBox1->setChecked(options.KeepProtocol);
    SE1->setValue(options.Seconds);
    SE2->setValue(options.AskCount);
    // Only the user's ticking the box asks for a password.
    const QSignalBlocker quiet(CBox3);
    CBox3->setChecked(!options.EditPassword.empty());
    ApplyTestFont(*L1, options.QuestionFont);
    ApplyTestFont(*L2, options.AnswerFont);
    ArrangeControls();
}

void TForm6::StoreControls(OptRec& options) const {
    options.Formula = fromUi(M->toPlainText());
    // Without a selection the mode already in options stays.
    if (CB1->currentIndex() >= 0)
        options.TimeMode = std::uint8_t(CB1->currentIndex());
    if (CB2->currentIndex() >= 0)
        options.ScoringMode = std::uint8_t(CB2->currentIndex());
    options.RandomSubset = RB1->isChecked();
    options.ShuffleAnswers = CBox2->isChecked();
    options.KeepProtocol = CBox1->isChecked();
    options.Seconds = std::uint16_t(SE1->value());
    options.AskCount = std::uint16_t(SE2->value());
    // A ticked box needs no action: SetPassword has already put the password into the options that
    // were copied.
    if (!CBox3->isChecked())
        options.EditPassword.clear();
    options.QuestionFont = ToFontRecord(L1->font(), L1->palette().color(QPalette::WindowText));
    options.AnswerFont = ToFontRecord(L2->font(), L2->palette().color(QPalette::WindowText));
}

// Another choice of questions makes the protocol's entries, which hold one
// answer per question asked, unreadable: it is emptied, if the author agrees.
void TForm6::Button1Click() {
    // Takes over a number still being typed, so that value() returns what the user sees.
    SE1->interpretText();
    SE2->interpretText();
    if (OptRec* options = EditedOptions()) {
        // All changes go into a copy first, so a refusal below leaves the test as it was and the
        // dialog open.
        OptRec stored = *options;
        StoreControls(stored);
        // The number asked matters just while a random set is chosen: going from 10 to 15 then
        // empties the protocol, but with all questions asked a different AskCount does not.
        const bool emptiesProtocol = options->RandomSubset != stored.RandomSubset ||
                                     (stored.RandomSubset && options->AskCount != stored.AskCount);
        if (!ConfirmTextLoss(M->toPlainText(), this) ||
            (emptiesProtocol && !document_->MayEmptyProtocol(this)))
            return;
        // Compared before the assignment, which would make both equal; pressing OK without a
        // change does not mark the document as modified.
        if (stored != *options)
            document_->Modified = true;
        *options = stored;
        if (emptiesProtocol)
            document_->EmptyProtocol();
    }
    close();
}

void TForm6::Button2Click() {
    close();
}

void TForm6::CB1Change() {
    SE1->setEnabled(CB1->currentIndex() != 0);
}

void TForm6::RB1Click() {
    // LoadControls gets here as well, through toggled, when it checks RB1; so SE2 follows the
    // loaded options without a separate call.
    SE2->setEnabled(true);
}

void TForm6::RB2Click() {
    SE2->setEnabled(false);
}

void TForm6::CB3Change() {
    M->setPlainText(FormulaPreset(CB3->currentIndex()).join('\n'));
}

void TForm6::MChange() {
    CB3->setCurrentIndex(OwnFormula);
}

void TForm6::Button3Click() {
    // Checks the text as it stands in M, before anything is stored; the result code selects the
    // message.
    const std::uint8_t result = CheckFormula(fromUi(M->toPlainText()));
    ShowMessage(toUi(FormulaErrorText(result)), this);
}

void TForm6::Button4Click() {
    // isHidden tells whether the help itself was hidden, whatever the state of the dialog around
    // it.
    const bool show = MH->isHidden();
    MH->setVisible(show);
    Button4->setText(show ? HideHelp : ShowHelp);
    FitToControls();
}

// Serves both font labels. The label itself holds the chosen font and colour until StoreControls
// reads them back on OK; a cancelled font dialog leaves it alone.
void TForm6::L1Click(QLabel* label) {
    FDlg->SetChoice(label->font(), label->palette().color(QPalette::WindowText));
    if (FDlg->exec() != QDialog::Accepted)
        return;
    label->setFont(FDlg->ChosenFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, FDlg->ChosenColour());
    label->setPalette(palette);
    ArrangeControls();
}

// The password changes at once, whatever closes the dialog afterwards. The
// box then shows whether the test has a password, also when the prompt was
// cancelled.
void TForm6::CBox3Click() {
    // Clearing the box removes the password. Ticking it asks for one, and a cancelled prompt gives
    // no value, so the password stays as it was.
    if (!CBox3->isChecked())
        SetPassword({});
    else if (const std::optional<std::string> typed = PasswordDlg->Ask())
        SetPassword(*typed);
    const OptRec* options = EditedOptions();
    // Without the blocker, correcting the box after a cancelled prompt would emit toggled and run
    // this method again.
    const QSignalBlocker quiet(CBox3);
    CBox3->setChecked(options && !options->EditPassword.empty());
}

void TForm6::SetPassword(const std::string& password) {
    OptRec* options = EditedOptions();
    // Setting the same password again does not mark the document as modified.
    if (!options || options->EditPassword == password)
        return;
    options->EditPassword = password;
    document_->Modified = true;
}

// The dialog is as large as its visible controls.
void TForm6::FitToControls() {
    QRect area;
    // Child windows are left out because their geometry is in screen coordinates, and hidden
    // controls because they need no room. With MH shown at its initial place, 480 plus 315 wide,
    // right() is 794 and the dialog becomes 795 wide; hence the + 1.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !child->isHidden())
            area = area.united(child->geometry());
    setFixedSize(area.right() + 1, area.bottom() + 1);
}
