/*
 * Exercises a test taker's session in the main window, from opening a test file to the entry
 * written into its protocol. ClientWindows opens a saved test and confirms or cancels the
 * readiness prompt; clicks, direct calls of the button handlers and calls of T1Timer then drive
 * the session. Its state is read through Attempt() and the widgets, and the finished result by
 * loading the file again. Calling T1Timer stands for one second passing, so most countdowns are
 * stepped by hand; the cases with a prompt on screen let the timer itself run. Shuffling and
 * random choice depend on the seed given to ClientWindows, which keeps those cases repeatable.
 */
#include "common/AnswerLayout.h"
#include "common/Cp1251Literal.h"
#include "common/FileIO.h"
#include "common/TestFile.h"
#include "common/ui/Password.h"
#include "platform/ImageBox.h"
#include "platform/MessageBox.h"
#include "platform/Win1251.h"
#include "tests/client/ClientTestData.h"
#include "tests/client/ClientWindows.h"
#include "tests/support/DialogScript.h"
#include "tests/support/IconCheck.h"

#include <algorithm>
#include <set>

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace fs = std::filesystem;

namespace {

std::string TypedText(const AnswerRec& answer) {
    // The leading :: is needed: plain lookup would stop at this function, which takes a whole
    // AnswerRec and not its data.
    return std::string(::TypedText(answer.Data));
}

// The answer controls from the top of the answer area down.
template <class Button>
std::vector<Button*> ByPlace(const std::vector<Button*>& buttons) {
    // Sorts a copy. The form's own vector stays in option order, so comparing the two shows
    // whether the options were shuffled, and a button's index in the form's vector is its option's
    // index.
    std::vector<Button*> placed = buttons;
    std::sort(placed.begin(), placed.end(),
              [](const Button* a, const Button* b) { return a->y() < b->y(); });
    return placed;
}

QString Red() {
    return QColor(Qt::red).name();
}
QString Black() {
    return QColor(Qt::black).name();
}
// Colours are compared by name, such as "#ff0000", so that a failed check prints something
// readable.
QString LabelColour(const QLabel& label) {
    return label.palette().color(QPalette::WindowText).name();
}

// The result window is shown as a dialog of the main window, which window
// managers keep in front of it, also when a box over the main window closes.
bool ResultInFront(const ClientWindows& w) {
    // The handle may be null for a window not yet shown. It is used only after isVisible() has
    // held, so the order of the conditions matters.
    const QWindow* result = w.form2.windowHandle();
    return w.form2.isVisible() && result->type() == Qt::Dialog &&
           result->transientParent() == w.form1.windowHandle();
}

CTest TimedSample(std::uint8_t mode, std::uint16_t seconds) {
    CTest sample = MakeSampleTest();
    sample.Options.TimeMode = mode;
    sample.Options.Seconds = seconds;
    return sample;
}

// Words enough to fill `lines` lines of the question area, or to wrap an
// option at 12 points onto a second line.
std::string LongText(int lines) {
    // Each line ends in a line break, the last one too, so text added by the caller starts a new
    // line: LongText(1) + "and on" takes at least two.
    std::string text;
    for (int line = 0; line < lines; ++line)
        text += "Line " + std::to_string(line + 1) +
                " of a long text that runs on and on across the window from side to side\r\n";
    return text;
}

// Options are named "a", "b" and so on, so an option's index can be read back from its text, and
// the first one is the right one. With Numbering 1 they are shown as "1. ", "2. ".
TestRec OneChoiceQuestion(const std::string& text, int options) {
    TestRec question;
    question.Text = text;
    question.Numbering = 1;
    for (int i = 0; i < options; ++i)
        question.Answers.push_back({std::string(1, char('a' + i)), std::uint8_t(i), i == 0});
    return question;
}

} // namespace

// Cases share nothing but folder_, which init() renews before each case and each data row; every
// case builds its own windows.
class SessionTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void wholeSessionWithoutTimeLimit();
    void untouchedQuestionsAreOfferedAgain();
    void countdownForTheWholeTest();
    void countdownForEachQuestion();
    void countdownCaptions_data();
    void countdownCaptions();
    void barButtonsShowTheirCaptionsWhole_data();
    void barButtonsShowTheirCaptionsWhole();
    void shuffledOptionsRecordOptionOrder();
    void typedAnswersAreNormalised_data();
    void typedAnswersAreNormalised();
    void questionWithoutOptionsHasNoControls();
    void longTextsCanBeReadWhole_data();
    void longTextsCanBeReadWhole();
    void picturesAndFonts();
    void refusedOpenLeavesTheSessionUnderWay_data();
    void refusedOpenLeavesTheSessionUnderWay();
    void randomSubset_data();
    void randomSubset();
    void randomSubsetDiffersFromSessionToSession_data();
    void randomSubsetDiffersFromSessionToSession();
    void cancelledReadinessKeepsPanelAndTimer();
    void countdownRunsOutUnderTheReadinessPrompt_data();
    void countdownRunsOutUnderTheReadinessPrompt();
    void countdownRunsOutUnderTheTestTakerBox();
    void testTakerData();
    void finishIntoAChangedTestWritesNothing();
    void commandsWithoutATestDoNothing();
    void testGivenOnTheCommandLine();
    void everyWindowShowsTheClientsIcon();

private:
    std::unique_ptr<TestFolder> folder_;
};

void SessionTest::init() {
    folder_ = std::make_unique<TestFolder>();
}

void SessionTest::wholeSessionWithoutTimeLimit() {
    const fs::path path = folder_->Save(MakeSampleTest());
    ClientWindows w;
    TForm1& f = w.form1;

    QCOMPARE(w.Open(path), QString("Как будете готовы к тестированию нажмите ОК"));
    QVERIFY(f.TestLoaded);
    QCOMPARE(f.windowTitle(), ToQString(path));
    QVERIFY(f.P1->isVisible());
    // Without a time limit the button back to skipped questions is offered and the countdown is
    // hidden; a timed test has it the other way round.
    QVERIFY(f.B2->isVisible());
    QVERIFY(!f.Lt->isVisible());
    QVERIFY(!f.T1->isActive());

    QCOMPARE(f.L->text(), QString("Сколько будет 2 + 3?"));
    QCOMPARE(f.RadioButtons.size(), std::size_t(3));
    QCOMPARE(f.RadioButtons[1]->text(), QString("2. 5"));
    QVERIFY(f.B1->isEnabled());
    // On the first question there is nothing to go back to.
    QVERIFY(!f.B2->isEnabled());
    QTest::mouseClick(f.RadioButtons[1], Qt::LeftButton);
    QTest::mouseClick(f.B1, Qt::LeftButton);

    QCOMPARE(f.CheckBoxes.size(), std::size_t(4));
    QCOMPARE(f.CheckBoxes[0]->text(), QString("А. 2"));
    QVERIFY(f.RadioButtons.empty());
    // Boxes 0 and 2 set bits 0 and 2 of the answer byte: 1 + 4 = 0b0101, as checked in the file
    // below.
    QTest::mouseClick(f.CheckBoxes[0], Qt::LeftButton);
    QTest::mouseClick(f.CheckBoxes[2], Qt::LeftButton);
    QTest::mouseClick(f.B1, Qt::LeftButton);

    QVERIFY(f.AnswerEdit);
    QVERIFY(!f.B1->isEnabled());
    // Finished straight from the last question without B1: B3 has to take the typed text itself,
    // and the spaces and capitals are gone from what is stored.
    TypeInto(*f.AnswerEdit, "  МОСКВА ");
    QTest::mouseClick(f.B3, Qt::LeftButton);

    QVERIFY(!f.P1->isVisible());
    QVERIFY(!f.T1->isActive());
    QVERIFY(w.form2.isVisible());
    // The right one-choice answer is worth 5, both right boxes 4 and the typed word 3: 12 in all.
    QCOMPARE(w.form2.M->toPlainText(), QString("points 12"));

    const CTest onDisk = FileTest(path);
    QCOMPARE(onDisk.ProtocolCount(), std::uint16_t(1));
    const PlpRec& entry = onDisk.Protocol()[0];
    QCOMPARE(entry.Points, std::uint16_t(12));
    QCOMPARE(entry.Answers[0].Data[0], std::uint8_t(2));
    QCOMPARE(entry.Answers[1].Data[0], std::uint8_t(0b0101));
    QCOMPARE(TypedText(entry.Answers[2]), Cp1251("москва"));
    // The finished entry also goes into the test in memory, so the protocol window can show it
    // without opening the file again.
    QCOMPARE(f.Attempt().Test().ProtocolCount(), std::uint16_t(1));
}

void SessionTest::untouchedQuestionsAreOfferedAgain() {
    const fs::path path = folder_->Save(MakeSampleTest());
    ClientWindows w;
    TForm1& f = w.form1;
    w.Open(path);

    f.B1Click(); // the first question passed untouched
    QCOMPARE(f.Attempt().Current(), std::uint16_t(1));
    QVERIFY(f.B2->isEnabled());
    // Checked and unchecked again: answered, with nothing chosen.
    QTest::mouseClick(f.CheckBoxes[1], Qt::LeftButton);
    QTest::mouseClick(f.CheckBoxes[1], Qt::LeftButton);
    f.B1Click();
    QCOMPARE(f.Attempt().Current(), std::uint16_t(2));
    // Done records that the question was touched, not that something is chosen. That is why this
    // question is not offered again although its byte is 0.
    QVERIFY(f.Attempt().Entry().Answers[1].Done);
    QCOMPARE(f.Attempt().Entry().Answers[1].Data[0], std::uint8_t(0));

    f.B2Click(); // passes over the answered second question
    QCOMPARE(f.Attempt().Current(), std::uint16_t(0));
    QCOMPARE(f.RadioButtons.size(), std::size_t(3));
    // No unanswered question lies before this one, so the way back is closed; the way forward
    // stays open because question 2 is still unanswered.
    QVERIFY(!f.B2->isEnabled());
    QVERIFY(f.B1->isEnabled());
    f.B1Click();
    // Going forward also skips the answered question: from 0 straight to 2.
    QCOMPARE(f.Attempt().Current(), std::uint16_t(2));
    QVERIFY(!f.Attempt().Entry().Answers[0].Done);
    QVERIFY(!f.Attempt().Entry().Answers[2].Done);
    QVERIFY(f.B2->isEnabled());
    QVERIFY(!f.B1->isEnabled());

    f.B3Click();
    const CTest onDisk = FileTest(path);
    const PlpRec& entry = onDisk.Protocol().at(0);
    // Questions left untouched are still written, with 0 for no answer.
    QCOMPARE(entry.Answers[0].Data[0], std::uint8_t(0));
    QCOMPARE(entry.Answers[2].Data[0], std::uint8_t(0));
}

void SessionTest::countdownForTheWholeTest() {
    const fs::path path = folder_->Save(TimedSample(TimeForTest, 3));
    ClientWindows w;
    TForm1& f = w.form1;
    w.Open(path);

    QVERIFY(f.Lt->isVisible());
    QVERIFY(!f.B2->isVisible());
    QVERIFY(f.T1->isActive());
    QCOMPARE(f.Lt->text(), QString("0:3"));
    // The colour changes with each second: 3 is red, 2 black, 1 red and 0 black, so the countdown
    // does not end on red.
    QCOMPARE(LabelColour(*f.Lt), Red()); // the last 29 seconds blink
    f.T1Timer();
    QCOMPARE(f.Lt->text(), QString("0:2"));
    QCOMPARE(LabelColour(*f.Lt), Black());
    QTest::mouseClick(f.RadioButtons[0], Qt::LeftButton);
    f.T1Timer();
    QCOMPARE(LabelColour(*f.Lt), Red());
    QVERIFY(f.P1->isVisible());
    // The third tick brings the 3 seconds to 0 and finishes the session by itself.
    f.T1Timer();

    QCOMPARE(f.Lt->text(), QString("0:0"));
    QCOMPARE(LabelColour(*f.Lt), Black());
    QVERIFY(!f.P1->isVisible());
    QVERIFY(!f.T1->isActive());
    const CTest onDisk = FileTest(path);
    const PlpRec& entry = onDisk.Protocol().at(0);
    // No button was pressed after the choice: running out of time takes the answer on the screen.
    // Option 1 is wrong, hence no points.
    QCOMPARE(entry.Answers[0].Data[0], std::uint8_t(1));
    QCOMPARE(entry.Points, std::uint16_t(0));
}

void SessionTest::countdownForEachQuestion() {
    const fs::path path = folder_->Save(TimedSample(TimeForEachQuestion, 2));
    ClientWindows w;
    TForm1& f = w.form1;
    w.Open(path);

    f.T1Timer();
    f.T1Timer();
    QCOMPARE(f.Attempt().Current(), std::uint16_t(1));
    // The next question starts with its full 2 seconds again.
    QCOMPARE(f.Attempt().SecondsLeft(), std::uint16_t(2));
    QCOMPARE(f.Lt->text(), QString("0:2"));
    QTest::mouseClick(f.CheckBoxes[3], Qt::LeftButton);
    f.T1Timer();
    f.T1Timer();
    QCOMPARE(f.Attempt().Current(), std::uint16_t(2));
    // Moving on when time runs out takes the answer on the screen, just as B1 does; box 3 gives
    // 0b1000 in the file.
    QVERIFY(f.Attempt().Entry().Answers[1].Done);

    // Time runs out on the last open question: the session goes on.
    f.T1Timer();
    f.T1Timer();
    f.T1Timer();
    QCOMPARE(f.Attempt().Current(), std::uint16_t(2));
    // Three ticks for 2 seconds: the count has to stop at 0. The seconds are an unsigned 16-bit
    // number, and one step below 0 would wrap to 65535 and show as 1092:15.
    QCOMPARE(f.Lt->text(), QString("0:0"));
    QVERIFY(f.P1->isVisible());
    QVERIFY(f.T1->isActive());
    TypeInto(*f.AnswerEdit, "Moscow");
    f.B3Click();

    const CTest onDisk = FileTest(path);
    const PlpRec& entry = onDisk.Protocol().at(0);
    QCOMPARE(entry.Answers[1].Data[0], std::uint8_t(0b1000));
    QCOMPARE(TypedText(entry.Answers[2]), std::string("moscow"));
}

void SessionTest::countdownCaptions_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("caption");
    // Minutes and seconds are written without leading zeros: 65 is 1 * 60 + 5, so "1:5"; 9999 is
    // 166 * 60 + 39.
    QTest::newRow("65") << 65 << "1:5";
    QTest::newRow("600") << 600 << "10:0";
    QTest::newRow("9999") << 9999 << "166:39";
}

void SessionTest::countdownCaptions() {
    QFETCH(int, seconds);
    QFETCH(QString, caption);
    ClientWindows w;
    w.form1.Attempt().SetSecondsLeft(std::uint16_t(seconds));
    w.form1.ShowTime();
    QCOMPARE(w.form1.Lt->text(), caption);
    // Each of these times is above 29 seconds, where the red blinking has not begun.
    QVERIFY(LabelColour(*w.form1.Lt) != Red());
}

void SessionTest::barButtonsShowTheirCaptionsWhole_data() {
    QTest::addColumn<int>("pointSize");
    QTest::newRow("the desktop's size") << 0;
    QTest::newRow("a large desktop font") << 14;
}

// The buttons keep their row at the right end of the bar, 75 x 25 or larger
// where the desktop's font needs it.
void SessionTest::barButtonsShowTheirCaptionsWhole() {
    QFETCH(int, pointSize);
    const QFont desktop = QApplication::font();
    QFont font = desktop;
    if (pointSize > 0)
        font.setPointSize(pointSize);
    // The font is in force while the windows are built and is put back at once. A failed check
    // returns from the function, so restoring it at the end could leave the large font to later
    // cases.
    QApplication::setFont(font);
    ClientWindows w;
    QApplication::setFont(desktop);

    int right = 855; // where "Готово" ends, at 780 + 75
    // From right to left, each button fixing where the next must end. At 75 pixels wide B3 starts
    // at 780, B1 ends at 775 and starts at 700, and B2 ends at 695; wider buttons push the others
    // left.
    for (const QPushButton* button : {w.form1.B3, w.form1.B1, w.form1.B2}) {
        QStyleOptionButton option;
        option.initFrom(button);
        // The caption has just the area inside the button's frame, so that is what its text is
        // measured against.
        const QRect text =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        QVERIFY2(text.width() >= button->fontMetrics().horizontalAdvance(button->text()),
                 qPrintable(button->text()));
        QVERIFY(text.height() >= button->fontMetrics().height());
        QVERIFY(button->width() >= 75 && button->height() >= 25);
        // `right` is the first pixel past the button, while QRect::right() is the last one inside
        // it, hence the 1.
        QCOMPARE(button->geometry().right(), right - 1);
        QVERIFY(button->geometry().bottom() < w.form1.P2->height());
        right = button->x() - 5;
    }
}

void SessionTest::shuffledOptionsRecordOptionOrder() {
    CTest test;
    test.Options.ShuffleAnswers = true;
    test.Options.KeepProtocol = true;
    test.AddQuestion(OneChoiceQuestion("one", 6));
    TestRec several = OneChoiceQuestion("several", 6);
    several.AnswerKind = SeveralChoices;
    test.AddQuestion(several);
    const fs::path path = folder_->Save(test);
    // The seed makes the shuffle repeatable. It has to be one that moves the options of both
    // questions, which the two comparisons with the form's vectors check.
    ClientWindows w(7);
    TForm1& f = w.form1;
    w.Open(path);

    const std::vector<QRadioButton*> radios = ByPlace(f.RadioButtons);
    QVERIFY(radios != f.RadioButtons);
    // The numbers belong to the places and not to the options: whatever option comes first is
    // shown as "1. ".
    for (std::size_t place = 0; place < radios.size(); ++place)
        QVERIFY(radios[place]->text().startsWith(QString("%1. ").arg(place + 1)));
    // The top button's position in the form's vector is its option's index in the test, which the
    // letter at the end of its text confirms.
    const auto topOption =
        std::size_t(std::find(f.RadioButtons.begin(), f.RadioButtons.end(), radios[0]) -
                    f.RadioButtons.begin());
    QVERIFY(radios[0]->text().endsWith(QChar('a' + int(topOption))));
    QTest::mouseClick(radios[0], Qt::LeftButton);
    f.B1Click();

    const std::vector<QCheckBox*> boxes = ByPlace(f.CheckBoxes);
    QVERIFY(boxes != f.CheckBoxes);
    const auto topBox = std::size_t(std::find(f.CheckBoxes.begin(), f.CheckBoxes.end(), boxes[0]) -
                                    f.CheckBoxes.begin());
    QTest::mouseClick(boxes[0], Qt::LeftButton);
    f.B3Click();

    const CTest onDisk = FileTest(path);
    const PlpRec& entry = onDisk.Protocol().at(0);
    // The file records the option and not the place on the screen. If option index 3 came out on
    // top, the one-choice answer is 4 and the several-choices byte is 1 << 3 = 8.
    QCOMPARE(entry.Answers[0].Data[0], std::uint8_t(topOption + 1));
    QCOMPARE(entry.Answers[1].Data[0], std::uint8_t(1u << topBox));
}

void SessionTest::typedAnswersAreNormalised_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken");
    // Outer spaces are dropped, runs of spaces inside become one, and letters are made small,
    // Cyrillic and Latin alike.
    QTest::newRow("case and spaces") << "  Москва   ГОРОД  "
                                     << "москва город";
    QTest::newRow("latin") << "New  York"
                           << "new york";
    // Nothing is left of this text, yet the question counts as answered.
    QTest::newRow("only spaces") << "    "
                                 << "";
}

void SessionTest::typedAnswersAreNormalised() {
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    CTest test;
    TestRec question;
    question.AnswerKind = TypedAnswer;
    question.Answers = {{"x", 1, true}};
    test.AddQuestion(question);
    const fs::path path = folder_->Save(test);
    ClientWindows w;
    TForm1& f = w.form1;
    w.Open(path);

    TypeInto(*f.AnswerEdit, typed);
    f.B1Click(); // no question follows: the answer is taken and the question stays
    QVERIFY(f.AnswerEdit);
    QVERIFY(f.Attempt().Entry().Answers[0].Done);
    // Answers are stored in the test's own encoding, so the expected text is converted before
    // comparing.
    QCOMPARE(TypedText(f.Attempt().Entry().Answers[0]), fromUi(taken));
}

void SessionTest::questionWithoutOptionsHasNoControls() {
    CTest test = MakeSampleTest();
    TestRec bare;
    bare.Text = "no options";
    bare.AnswerKind = SeveralChoices;
    // Takes the place of the first question, so the session has to start on a question with
    // nothing to choose from.
    test.ReplaceQuestion(0, bare);
    const fs::path path = folder_->Save(test);
    ClientWindows w;
    TForm1& f = w.form1;
    w.Open(path);

    QCOMPARE(f.L->text(), QString("no options"));
    QVERIFY(f.SBox1->widget()->findChildren<QWidget*>().isEmpty());
    f.B1Click();
    QCOMPARE(f.Attempt().Current(), std::uint16_t(1));
    // With nothing to touch, the question can be passed but does not count as answered.
    QVERIFY(!f.Attempt().Entry().Answers[0].Done);
}

void SessionTest::longTextsCanBeReadWhole_data() {
    QTest::addColumn<bool>("shuffled");
    QTest::newRow("in option order") << false;
    QTest::newRow("shuffled") << true;
}

// Options of two lines at 12 points move the rows below them down, and a
// question text too long for its place scrolls to its end.
void SessionTest::longTextsCanBeReadWhole() {
    QFETCH(bool, shuffled);
    CTest test;
    test.Options.ShuffleAnswers = shuffled;
    test.Options.AnswerFont.Size = 12;
    TestRec question = OneChoiceQuestion(LongText(30), 5);
    question.Answers[1].Text = LongText(1) + "and on";
    question.Answers[3].Text = LongText(1) + "and on";
    test.AddQuestion(question);
    test.AddQuestion(OneChoiceQuestion("short", 2));
    const fs::path path = folder_->Save(test);
    ClientWindows w(5);
    TForm1& f = w.form1;
    w.Open(path);
    // Qt lays widgets out through posted events; they have to be delivered before positions and
    // scroll bars are read.
    QCoreApplication::sendPostedEvents();

    const std::vector<QRadioButton*> rows = ByPlace(f.RadioButtons);
    QCOMPARE(rows != f.RadioButtons, shuffled);
    // The first row starts at 4 and each next one exactly where the one above ends. bottom() is
    // the last pixel inside a row, hence the 1 added; a fixed row spacing would make the two-line
    // options overlap their neighbours.
    int top = 4;
    for (const QRadioButton* row : rows) {
        QCOMPARE(row->y(), top);
        // Of the five options just the two long ones may be taller than 30 pixels, wherever the
        // shuffle put them.
        QCOMPARE(row->height() > 30, row->text().endsWith("and on"));
        top = row->geometry().bottom() + 1;
    }
    // The area has to reach past the last row, or its end could not be scrolled into view.
    QVERIFY(f.SBox1->widget()->height() > top);

    const auto* text = f.findChild<QScrollArea*>("QuestionText");
    QVERIFY(text);
    QCOMPARE(text->widget(), f.L);
    QVERIFY(f.L->height() >= f.L->heightForWidth(f.L->width()));
    QVERIFY(text->verticalScrollBar()->isVisible());
    // The range must equal what does not fit: less would cut off the end of the text, more would
    // scroll into empty space.
    QCOMPARE(text->verticalScrollBar()->maximum(), f.L->height() - text->viewport()->height());

    f.B1Click();
    QCoreApplication::sendPostedEvents();
    // The scroll bar must go again with the next, short question.
    QVERIFY(!text->verticalScrollBar()->isVisible());
}

void SessionTest::picturesAndFonts() {
    CTest test = MakeSampleTest();
    // Colours are stored with red in the lowest byte, so 0x0000FF is red and 0xFF0000 in the
    // answer font is blue. The face does not exist: size and style have to apply even when Qt
    // substitutes another.
    test.Options.QuestionFont = {16, 0x0000FF, "No Such Face", StyleItalic};
    test.Options.AnswerFont = {12, 0xFF0000, "", StyleBold};
    TestRec question;
    test.GetQuestion(0, question);
    question.PictureCount = 1;
    question.Picture1 = MakePicture(1200, 600, 0x00FF00); // larger than its box
    test.ReplaceQuestion(0, question);
    test.GetQuestion(1, question);
    question.PictureCount = 2;
    question.Picture1 = MakePicture(40, 30, 0x00FF00);
    question.Picture2 = MakePicture(50, 20, 0xFF0000);
    test.ReplaceQuestion(1, question);
    const fs::path path = folder_->Save(test);
    ClientWindows w;
    TForm1& f = w.form1;
    w.Open(path);

    QVERIFY(f.P4->isVisible());
    QVERIFY(!f.I2->isVisible());
    QCOMPARE(f.I1->Picture().Width(), 1200u);
    QCOMPARE(f.I1->ShownPart().size(), f.I1->size()); // unscaled: cut by its box
    QVERIFY(f.I1->width() > 800 && f.I1->width() < 1200);
    QCOMPARE(f.L->font().pointSize(), 16);
    QVERIFY(f.L->font().italic());
    QCOMPARE(f.L->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(f.RadioButtons[0]->font().pointSize(), 12);
    QVERIFY(f.RadioButtons[0]->font().bold());
    QCOMPARE(f.RadioButtons[0]->palette().color(QPalette::WindowText), QColor(Qt::blue));

    f.B1Click();
    QVERIFY(f.I2->isVisible());
    // Pictures smaller than their boxes keep their own size; they are not stretched to fill them.
    QCOMPARE(f.I1->ShownPart().size(), QSize(40, 30));
    QCOMPARE(f.I2->ShownPart().size(), QSize(50, 20));
    QCOMPARE(f.I2->width(), 434);
    QVERIFY(f.I2->x() > f.I1->x());

    f.B1Click();
    // The third question has no pictures, so the panel left by the second must disappear.
    QVERIFY(!f.P4->isVisible());
    QCOMPARE(f.AnswerEdit->font().pointSize(), 12);
}

void SessionTest::refusedOpenLeavesTheSessionUnderWay_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a test") << QByteArray("hello, world") << "Файл не опознан";
    // Empty content stands for the damaged file and the word "empty" for a test without questions;
    // the case builds both itself. Other content is written as it is.
    QTest::newRow("damaged") << QByteArray() << "Файл повреждён";
    QTest::newRow("asks nothing") << QByteArray("empty") << "";
}

void SessionTest::refusedOpenLeavesTheSessionUnderWay() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const fs::path path = folder_->Save(MakeSampleTest());
    const fs::path other = folder_->Path("other.test");
    if (content.isEmpty()) { // a test cut short after its marker
        std::vector<std::uint8_t> bytes = ReadWholeFile(path);
        bytes.resize(bytes.size() / 2);
        WriteFileAtomically(other, bytes);
    } else if (content == "empty") {
        folder_->Save(CTest{}, "other.test");
    } else {
        WriteFileAtomically(other, std::vector<std::uint8_t>(content.begin(), content.end()));
    }
    ClientWindows w;
    TForm1& f = w.form1;
    w.Open(path);
    QTest::mouseClick(f.RadioButtons[1], Qt::LeftButton);
    f.B1Click();
    // Copies, so that the session after the refused open can be compared with it as a whole.
    const CTest testBefore = f.Attempt().Test();
    const PlpRec sessionBefore = f.Attempt().Entry();

    QString said;
    {
        DialogScript script;
        // The box step comes after the file choice; for the test that asks nothing no box appears
        // and `said` stays empty.
        script.ChooseFile(ToQString(other)).PressInBox(QMessageBox::Ok, &said);
        f.N2Click();
    }

    QCOMPARE(said, message);
    // The flag tells how the last open went, not whether a session is running: it is false here
    // while the earlier session goes on.
    QVERIFY(!f.TestLoaded);
    QCOMPARE(f.windowTitle(), ToQString(path));
    QVERIFY(f.Attempt().Test() == testBefore);
    QVERIFY(f.Attempt().Entry() == sessionBefore);
    QVERIFY(f.P1->isVisible());
    QCOMPARE(f.CheckBoxes.size(), std::size_t(4));
    // The session can still be finished into its own file, with the 5 points of the answer given
    // before the refused open.
    f.B3Click();
    QCOMPARE(FileTest(path).ProtocolCount(), std::uint16_t(1));
    QCOMPARE(FileTest(path).Protocol()[0].Points, std::uint16_t(5));
}

void SessionTest::randomSubset_data() {
    QTest::addColumn<int>("askCount");
    QTest::addColumn<int>("asked");
    QTest::newRow("two of three") << 2 << 2;
    QTest::newRow("all three") << 3 << 3;
    // The number asked is cut down to the questions there are: 10 of 3 gives 3.
    QTest::newRow("more than the test holds") << 10 << 3;
}

void SessionTest::randomSubset() {
    QFETCH(int, askCount);
    QFETCH(int, asked);
    CTest test = MakeSampleTest();
    test.Options.RandomSubset = true;
    test.Options.AskCount = std::uint16_t(askCount);
    const fs::path path = folder_->Save(test);
    ClientWindows w(3);
    TForm1& f = w.form1;
    w.Open(path);

    QCOMPARE(f.Attempt().Entry().Answers.size(), std::size_t(asked));
    // A set drops duplicates, so an equal size proves that no question was drawn twice. Its
    // largest element, checked next, has to be an index within the test.
    std::set<std::uint16_t> questions;
    for (const AnswerRec& answer : f.Attempt().Entry().Answers)
        questions.insert(answer.Question);
    QCOMPARE(questions.size(), std::size_t(asked));
    QVERIFY(*questions.rbegin() < 3);

    f.B3Click();
    const CTest onDisk = FileTest(path);
    QCOMPARE(onDisk.ProtocolCount(), std::uint16_t(1));
    QCOMPARE(onDisk.Protocol()[0].Answers.size(), std::size_t(asked));
}

void SessionTest::randomSubsetDiffersFromSessionToSession_data() {
    QTest::addColumn<int>("askCount");
    QTest::newRow("three of six") << 3;
    QTest::newRow("all six") << 6;
}

// Neither the first questions of the file nor the file's order each time:
// sessions under different seeds ask different questions in different orders,
// and each question of the test comes up in some session.
void SessionTest::randomSubsetDiffersFromSessionToSession() {
    QFETCH(int, askCount);
    constexpr int questionCount = 6;
    CTest test;
    for (int i = 0; i < questionCount; ++i)
        test.AddQuestion(OneChoiceQuestion("question " + std::to_string(i), 2));
    test.Options.RandomSubset = true;
    test.Options.AskCount = std::uint16_t(askCount);
    const fs::path path = folder_->Save(test);

    std::set<std::vector<std::uint16_t>> orders;
    std::set<std::set<std::uint16_t>> subsets;
    std::set<std::uint16_t> everAsked;
    // Fixed seeds keep the outcome the same from run to run, so the checks on variety below cannot
    // fail by chance.
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        ClientWindows w(seed);
        w.Open(path);
        std::vector<std::uint16_t> order;
        for (const AnswerRec& answer : w.form1.Attempt().Entry().Answers)
            order.push_back(answer.Question);
        const std::set<std::uint16_t> subset(order.begin(), order.end());
        QCOMPARE(subset.size(), std::size_t(askCount));
        QVERIFY(*subset.rbegin() < questionCount);
        // The window must start with the first question of the drawn order; each question's text
        // carries its index in the file.
        QCOMPARE(w.form1.L->text(), QString("question %1").arg(order[0]));
        orders.insert(order);
        subsets.insert(subset);
        everAsked.insert(order.begin(), order.end());
    }

    // Three of six can be chosen in different ways, so more than one subset must turn up. With all
    // six there is one possible subset, and the comparison expects false on both sides.
    QCOMPARE(subsets.size() > 1, askCount < questionCount);
    QVERIFY(std::any_of(orders.begin(), orders.end(), [](const std::vector<std::uint16_t>& order) {
        return !std::is_sorted(order.begin(), order.end());
    }));
    QCOMPARE(everAsked.size(), std::size_t(questionCount));
}

void SessionTest::cancelledReadinessKeepsPanelAndTimer() {
    const fs::path first = folder_->Save(MakeSampleTest(), "first.test");
    CTest timed = TimedSample(TimeForTest, 100);
    TestRec question;
    timed.GetQuestion(2, question);
    // The second test now begins with the typed question. The edit box then shows that its first
    // question is on the screen, since the first test begins with radio buttons.
    timed.ReplaceQuestion(0, question);
    const fs::path second = folder_->Save(timed, "second.test");
    ClientWindows w;
    TForm1& f = w.form1;

    w.Open(first, false); // opened, not started
    QVERIFY(f.TestLoaded);
    QVERIFY(!f.P1->isVisible());

    w.Open(first);
    QVERIFY(f.P1->isVisible());
    w.Open(second, false); // the session under way is dropped
    QVERIFY(f.TestLoaded);
    QVERIFY(f.P1->isVisible());
    // Cancelling leaves the panel and timer as they were: the panel was showing and the untimed
    // first session had no timer running, so the second test's 100 seconds do not start.
    QVERIFY(!f.T1->isActive());
    QVERIFY(f.AnswerEdit);
    QVERIFY(f.RadioButtons.empty());
    // A session dropped by opening another test leaves no entry in its file.
    QCOMPARE(FileTest(first).ProtocolCount(), std::uint16_t(0));
}

void SessionTest::countdownRunsOutUnderTheReadinessPrompt_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("time for the test: finished there") << int(TimeForTest);
    QTest::newRow("time for each question: moved on there") << int(TimeForEachQuestion);
}

// A second open while a timed session is under way: the countdown goes on
// under the readiness prompt, now for the new session.
void SessionTest::countdownRunsOutUnderTheReadinessPrompt() {
    QFETCH(int, mode);
    // The first session has so much time that it cannot run out here; what runs out is the 2
    // seconds of the second test.
    const fs::path first = folder_->Save(TimedSample(TimeForTest, 9999), "first.test");
    const fs::path second = folder_->Save(TimedSample(std::uint8_t(mode), 2), "second.test");
    ClientWindows w;
    TForm1& f = w.form1;
    HurryCountdown(f);
    w.Open(first);

    // What running out looks like depends on the mode: time for the whole test stops the timer,
    // time for each question moves to a later one.
    const auto ranOut = [&] {
        return mode == TimeForTest ? !f.T1->isActive() : f.Attempt().Current() > 0;
    };
    {
        DialogScript script;
        // OK is clicked only when ranOut holds, so the prompt stays up for the whole countdown.
        script.ChooseFile(ToQString(second))
            .OnModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); },
                                  ranOut);
        f.N2Click();
        QVERIFY(script.Done());
    }

    QCOMPARE(FileTest(first).ProtocolCount(), std::uint16_t(0));
    if (mode == TimeForTest) { // finished: nothing left to start
        QVERIFY(!f.P1->isVisible());
        QVERIFY(!f.T1->isActive());
        QVERIFY(ResultInFront(w));
        QCOMPARE(FileTest(second).ProtocolCount(), std::uint16_t(1));
    } else {
        QVERIFY(f.P1->isVisible());
        QVERIFY(f.T1->isActive());
        // The countdown may have moved on more than once by now, so the text is compared with
        // whatever question is current.
        QCOMPARE(f.L->text(), toUi(f.Attempt().Test().Questions()[f.Attempt().Current()].Text));
        QCOMPARE(FileTest(second).ProtocolCount(), std::uint16_t(0));
    }
}

void SessionTest::countdownRunsOutUnderTheTestTakerBox() {
    const fs::path path = folder_->Save(TimedSample(TimeForTest, 2));
    ClientWindows w;
    TForm1& f = w.form1;
    HurryCountdown(f);
    w.Open(path);
    {
        DialogScript script;
        // The box is answered once the question panel has gone, so the session has already
        // finished and been written when the name arrives.
        script.OnModal<QInputDialog>(
            [](QInputDialog* box) {
                box->setTextValue("Петров");
                box->accept();
            },
            [&] { return !f.P1->isVisible(); });
        f.N6Click();
        QVERIFY(script.Done());
    }

    QVERIFY(!f.T1->isActive());
    QVERIFY(ResultInFront(w));
    QCOMPARE(w.form2.M->toPlainText(), QString("points 0"));
    QCOMPARE(FileTest(path).ProtocolCount(), std::uint16_t(1));
    QVERIFY(FileTest(path).Protocol()[0].User.empty()); // the data came after the finish
    // The name still reaches the attempt in memory, though the entry in the file was written
    // without it.
    QCOMPARE(f.Attempt().Entry().User, Cp1251("Петров"));
}

void SessionTest::testTakerData() {
    const fs::path path = folder_->Save(MakeSampleTest());
    ClientWindows w;
    TForm1& f = w.form1;
    {
        DialogScript script;
        // Entered before any test is open; opening and starting one must keep it, as the entry in
        // the file shows.
        script.EnterText("Иванов, 9 «Б»");
        f.N6Click();
    }
    QCOMPARE(f.Attempt().Entry().User, Cp1251("Иванов, 9 «Б»"));

    w.Open(path);
    f.B3Click();
    QCOMPARE(FileTest(path).Protocol().at(0).User, Cp1251("Иванов, 9 «Б»"));

    {
        DialogScript script;
        script.OnModal<QInputDialog>([](QInputDialog* box) { box->reject(); });
        f.N6Click();
    }
    // Cancelling the box empties the name, it does not keep the earlier one.
    QVERIFY(f.Attempt().Entry().User.empty());
}

void SessionTest::finishIntoAChangedTestWritesNothing() {
    const fs::path path = folder_->Save(MakeSampleTest());
    ClientWindows w;
    TForm1& f = w.form1;
    w.Open(path);
    CTest edited = MakeSampleTest();
    // One changed option is enough for the file to hold another test than the one being taken. It
    // is saved under the same path while the session is under way.
    edited.Options.ScoringMode = 2;
    SaveTest(edited, path);
    const std::vector<std::uint8_t> before = ReadWholeFile(path);

    QString said;
    {
        DialogScript script;
        script.PressInBox(QMessageBox::Ok, &said);
        f.B3Click();
    }

    // The entry is kept in the outbox; the message says where.
    QVERIFY2(said.startsWith("Тест изменён после открытия: результат не записан в протокол\n\n"
                             "Результат сохранён в файле\n"),
             qPrintable(said));
    // Compared byte for byte: the edited test must stay untouched, not merely free of a new entry.
    QVERIFY(ReadWholeFile(path) == before);
    QVERIFY(!f.P1->isVisible());
    QVERIFY(ResultInFront(w));
}

void SessionTest::commandsWithoutATestDoNothing() {
    ClientWindows w;
    TForm1& f = w.form1;
    {
        DialogScript script;
        script.CancelFileDialog();
        f.N2Click();
    }
    QVERIFY(!f.TestLoaded);
    f.N7Click();
    QVERIFY(!w.form3.isVisible());
    // The handlers are called directly, so each has to cope by itself with there being no test and
    // no question.
    f.B1Click();
    f.B2Click();
    f.T1Timer();
    f.TakeAnswer();
    f.B3Click();
    QVERIFY(!w.form2.isVisible());
    QVERIFY(f.windowTitle().isEmpty());
}

// A file manager starts the client with the test as its parameter: it opens as
// if chosen in the menu, under its full path.
void SessionTest::testGivenOnTheCommandLine() {
    const fs::path path = folder_->Save(MakeSampleTest());
    const QString previous = QDir::currentPath();
    // The client is given a bare file name, which can be found only from the test's own folder.
    QDir::setCurrent(ToQString(path.parent_path()));
    ClientWindows w;
    TForm1& f = w.form1;
    f.show();
    QString said;
    {
        DialogScript script;
        script.PressInBox(QMessageBox::Ok, &said);
        // The argument beginning with a dash is passed over, the first file name is opened and the
        // one after it is ignored.
        f.OpenCommandLine({"-style=fusion", ToQString(path.filename()), "other.test"});
    }
    // Put back before the checks, because a failed check returns from the function and would leave
    // later cases in this folder.
    QDir::setCurrent(previous);

    QCOMPARE(said, QString("Как будете готовы к тестированию нажмите ОК"));
    QVERIFY(f.TestLoaded);
    QVERIFY(f.P1->isVisible());
    QCOMPARE(f.windowTitle(), ToQString(path));
    QCOMPARE(f.Attempt().TestPath(), path);
}

// The windows and boxes, also those without a parent window, show the
// client's icon, not Qt's.
void SessionTest::everyWindowShowsTheClientsIcon() {
    ClientWindows w;
    const QString client = QStringLiteral("test-client");
    for (const QWidget* window : std::initializer_list<const QWidget*>{&w.form1, &w.form2, &w.form3,
                                                                       w.form1.Open, PasswordDlg})
        QVERIFY2(IsProgramIcon(window->windowIcon(), client), qPrintable(window->objectName()));
    QIcon boxIcon;
    DialogScript script;
    script.OnModal<QMessageBox>([&](QMessageBox* box) {
        // The icon is copied while the box is on the screen, since ShowError has closed it by the
        // time it returns.
        boxIcon = box->windowIcon();
        box->accept();
    });
    ShowError(QStringLiteral("Ошибка"));
    QVERIFY(IsProgramIcon(boxIcon, client));
}

QTEST_MAIN(SessionTest)
#include "tst_session.moc"
