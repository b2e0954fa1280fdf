// The main window's session: opening a test, moving between its questions,
// the countdown and the finish.

#include "client/Unit1_2.h"
#include "common/FileIO.h"
#include "common/TestFile.h"
#include "common/ui/Password.h"
#include "common/ui/QtLoadTestUi.h"
#include "grading/GradeSession.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "platform/UiPause.h"
#include "protocol/AttemptDelivery.h"
#include "protocol/SessionPlan.h"

#include <optional>

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

const QColor CountdownWarning = Qt::red;
const QColor CountdownPlain = Qt::black;

void SetTextColour(QLabel& label, const QColor& colour) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

} // namespace

void TForm1::N2Click() {
    if (!MayLeaveAttempt())
        return;
    resultUnsaved_ = false; // the student agreed to leave it
    TestLoaded = false;
    if (Open->exec() != QDialog::Accepted || Open->selectedFiles().isEmpty())
        return;
    OpenTest(Open->selectedFiles().constFirst());
}

void TForm1::OpenTest(const QString& path) {
    if (!MayLeaveAttempt())
        return;
    resultUnsaved_ = false;
    TestLoaded = false;
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    if (!OpenChosenTest(fullPath.toStdString()))
        return;
    setWindowTitle(fullPath);
    // A session under way is dropped; its journal stays for a later open.
    journalOn_ = false;
    if (const std::optional<AttemptRecord> journal = ContinuableAttempt()) {
        if (journal->Finished)
            DeliverFinishedAttempt(*journal);
        else
            ResumeAttempt(*journal);
    } else {
        StartSession();
    }
}

void TForm1::OpenCommandLine(const QStringList& parameters) {
    for (const QString& parameter : parameters)
        if (!parameter.startsWith(QLatin1Char('-'))) {
            OpenTest(parameter);
            return;
        }
}

// Loads into a fresh test, so that a file that is refused or asks nothing
// leaves the test of a session under way as it was.
bool TForm1::OpenChosenTest(const std::filesystem::path& path) {
    CTest opened;
    QtLoadTestUi ui(*PasswordDlg, this);
    if (LoadTest(opened, path, false, ui))
        return false;
    FitAskCount(opened);
    if (opened.Options.AskCount == 0)
        return false;
    Test = std::move(opened);
    TestPath = path;
    return true;
}

void TForm1::StartSession() {
    Session.Points = 0;
    const std::vector<std::uint16_t> order = QuestionOrder(Test, random_);
    Session.Answers.clear();
    for (std::size_t i = 0; i < Test.Options.AskCount; ++i) {
        AnswerRec answer;
        answer.Question = i < order.size() ? order[i] : 0;
        Session.Answers.push_back(answer);
    }
    attempt_ = AttemptRecord{};
    attempt_.Id = NewAttemptId();
    attempt_.TestPath = TestPath;
    attempt_.TestFingerprint = TestFingerprint(Test);
    PrepareSession(0, Test.Options.Seconds);

    // A countdown left running by the session this open dropped goes on under
    // the prompt, now for this session; when it runs out there, the session is
    // finished there, the timer stopped, and nothing is left to start.
    const bool counting = T1->isActive();
    // The last word is written in Cyrillic letters.
    if (!ConfirmOkCancel(QStringLiteral("Как будете готовы к тестированию нажмите ОК"), this))
        return;
    if (counting && !T1->isActive())
        return;
    BeginSession();
}

// Shows the session's entry `current` with the countdown at `secondsLeft`.
void TForm1::PrepareSession(std::uint16_t current, std::uint16_t secondsLeft) {
    const bool timed = Test.Options.TimeMode != NoTimeLimit;
    B2->setVisible(!timed);
    Lt->setVisible(timed);
    SecondsLeft = secondsLeft;
    ShowTime();

    ShowEntry(current);
    UpdateNavigation();
    TestLoaded = true;
}

// From here on the journal follows every move of the attempt.
void TForm1::BeginSession() {
    P1->show();
    if (Lt->isHidden())
        T1->stop();
    else
        T1->start();
    journalOn_ = true;
    journalFailed_ = false;
    RecordAttempt();
}

// Shows the question of the session's entry `index` in place of the one shown.
void TForm1::ShowEntry(std::uint16_t index) {
    Current = index;
    ClearAnswerControls();
    TestRec question;
    Test.GetQuestion(Session.Answers[Current].Question, question);
    ShowQuestion(question);
}

std::optional<std::uint16_t> TForm1::OpenEntryAfter(std::uint16_t index) const {
    std::size_t i = std::size_t(index) + 1;
    for (auto answer = Session.Answers.From(i); answer != Session.Answers.end(); ++answer, ++i)
        if (!(*answer).Done)
            return std::uint16_t(i);
    return std::nullopt;
}

std::optional<std::uint16_t> TForm1::OpenEntryBefore(std::uint16_t index) const {
    for (std::size_t i = std::min<std::size_t>(index, Session.Answers.size()); i-- > 0;)
        if (!Session.Answers[i].Done)
            return std::uint16_t(i);
    return std::nullopt;
}

void TForm1::B1Click() {
    TakeAnswer();
    if (const std::optional<std::uint16_t> next = OpenEntryAfter(Current)) {
        ShowEntry(*next);
        if (Test.Options.TimeMode == TimeForEachQuestion) {
            SecondsLeft = Test.Options.Seconds;
            ShowTime();
        }
    }
    UpdateNavigation();
    RecordAttempt();
}

void TForm1::B2Click() {
    TakeAnswer();
    if (const std::optional<std::uint16_t> previous = OpenEntryBefore(Current))
        ShowEntry(*previous);
    UpdateNavigation();
    RecordAttempt();
}

void TForm1::UpdateNavigation() {
    B1->setEnabled(OpenEntryAfter(Current).has_value());
    if (!B2->isHidden())
        B2->setEnabled(OpenEntryBefore(Current).has_value());
}

void TForm1::ShowTime() {
    if (SecondsLeft < 30) {
        const bool red = Lt->palette().color(QPalette::WindowText) == CountdownWarning;
        SetTextColour(*Lt, red ? CountdownPlain : CountdownWarning);
    }
    Lt->setText(QStringLiteral("%1:%2").arg(SecondsLeft / 60).arg(SecondsLeft % 60));
    Lt->adjustSize();
}

void TForm1::T1Timer() {
    if (SecondsLeft == 0)
        return;
    --SecondsLeft;
    ShowTime();
    RecordAttempt();
    if (SecondsLeft != 0)
        return;
    SetTextColour(*Lt, CountdownPlain);
    if (Test.Options.TimeMode == TimeForTest)
        B3Click();
    else if (Test.Options.TimeMode == TimeForEachQuestion)
        B1Click();
}

void TForm1::B3Click() {
    if (Session.Answers.empty())
        return;
    TakeAnswer();
    ClearAnswerControls();
    T1->stop();
    if (FinishSession())
        P1->hide();
}

// Grades the attempt and enters it in the protocol of the file as it is now.
// Returns false when the entry did not get in but may at another try, which
// "Готово" makes.
bool TForm1::FinishSession() {
    RecordAttempt(); // with the answer just taken
    journalOn_ = false;
    GradeSession(Test, Session, *resultWindow_);
    attempt_.Entry = Session;
    DeliveryResult delivered;
    try {
        const BusyCursor busy;
        delivered = DeliverAttempt(TestPath, Test, attempt_,
                                   LockWaiting{PauseWithWindowsAlive, LockGiveUpAfter});
    } catch (const FileError& error) {
        // A test that keeps no protocol has no outbox.
        ShowError(ErrorText(error), this);
        return false;
    }
    return ReportDelivery(delivered);
}
