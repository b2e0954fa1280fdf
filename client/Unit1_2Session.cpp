// The main window's attempt: opening a test, moving between its questions,
// the countdown and the finish, each shown as the attempt goes.

#include "client/Unit1_2.h"
#include "common/ui/Password.h"
#include "common/ui/QtLoadTestUi.h"
#include "platform/MessageBox.h"
#include "platform/UiPause.h"
#include "protocol/AttemptDelivery.h"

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
    QtLoadTestUi ui(*PasswordDlg, this);
    if (!attempt_.Open(fullPath.toStdString(), ui))
        return;
    // A class's attempt left here goes on at the next start.
    ClassStatus->stop();
    classAttempt_.clear();
    setWindowTitle(fullPath);
    GoOnOrStart();
}

void TForm1::OpenCommandLine(const QStringList& parameters) {
    for (const QString& parameter : parameters)
        if (!parameter.startsWith(QLatin1Char('-'))) {
            OpenTest(parameter);
            return;
        }
}

void TForm1::StartSession() {
    attempt_.Start();
    PrepareSession();
    AskReadyThenBegin();
}

void TForm1::AskReadyThenBegin() {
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

// Shows the attempt's question and countdown as the attempt stands.
void TForm1::PrepareSession() {
    const bool timed = attempt_.Test().Options.TimeMode != NoTimeLimit;
    B2->setVisible(!timed);
    Lt->setVisible(timed);
    ShowTime();

    ShowEntry();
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
    attempt_.Begin();
    if (!classAttempt_.empty()) {
        SendClassStatus();
        ClassStatus->start();
    }
}

// Shows the attempt's current question in place of the one shown.
void TForm1::ShowEntry() {
    ClearAnswerControls();
    ShowQuestion(attempt_.CurrentQuestion());
}

void TForm1::B1Click() {
    TakeAnswer();
    if (attempt_.GoForward()) {
        ShowEntry();
        if (attempt_.Test().Options.TimeMode == TimeForEachQuestion)
            ShowTime();
    }
    UpdateNavigation();
}

void TForm1::B2Click() {
    TakeAnswer();
    if (attempt_.GoBack())
        ShowEntry();
    UpdateNavigation();
}

void TForm1::UpdateNavigation() {
    B1->setEnabled(attempt_.CanGoForward());
    if (!B2->isHidden())
        B2->setEnabled(attempt_.CanGoBack());
}

void TForm1::ShowTime() {
    const std::uint16_t seconds = attempt_.SecondsLeft();
    if (seconds < 30) {
        const bool red = Lt->palette().color(QPalette::WindowText) == CountdownWarning;
        SetTextColour(*Lt, red ? CountdownPlain : CountdownWarning);
    }
    Lt->setText(QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60));
    Lt->adjustSize();
}

void TForm1::T1Timer() {
    const Tick tick = attempt_.CountDown();
    if (tick == Tick::Idle)
        return;
    ShowTime();
    if (attempt_.SecondsLeft() != 0)
        return;
    SetTextColour(*Lt, CountdownPlain);
    if (tick == Tick::TestTimeUp)
        B3Click();
    else if (tick == Tick::QuestionTimeUp)
        B1Click();
}

void TForm1::B3Click() {
    if (!attempt_.HasQuestion())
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
    FinishOutcome outcome;
    {
        const BusyCursor busy;
        outcome = attempt_.Finish(*resultWindow_);
    }
    ClassStatus->stop();
    classAttempt_.clear();
    return ReportDelivery(outcome.Delivered);
}
