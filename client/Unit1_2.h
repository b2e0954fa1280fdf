#pragma once

#include "common/AnswerRec.h"
#include "common/Random.h"
#include "common/TestModel.h"
#include "platform/QuestionView.h"
#include "protocol/AttemptSession.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMainWindow>

class ImageBox;
class QAction;
class QCheckBox;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;
class ResultOutput;
class ClassConnection;
struct ClassProblem;
struct AttemptStatus;
struct JoinedAttempt;
template <class T>
struct ClassOutcome;

// The client's main window: the attempt's question, its answer controls, the
// countdown and the buttons, over the attempt that Attempt() holds.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(Random random, QWidget* parent = nullptr);

    // The windows created after this one, the result window that grading
    // writes to and the protocol window; set before the window is shown.
    // Opening a test also uses the program's PasswordDlg.
    void SetCompanions(ResultOutput& resultWindow, QWidget& protocolWindow);

    AttemptSession& Attempt() { return attempt_; }
    const AttemptSession& Attempt() const { return attempt_; }

    // Handlers.
    void N2Click();
    void N4Click();
    void N6Click();
    void N7Click();
    void N8Click();
    void B1Click();
    void B2Click();
    void B3Click();
    void T1Timer();

    void ShowTime();
    void UpdateNavigation();

    // Opens the test at `path` as if it had been chosen in "Открыть тест".
    void OpenTest(const QString& path);
    // A class's attempt an earlier run left: offered to go on with, or its
    // finish sent.
    void OfferClassAttempt();

    // A file manager hands a test over as the first parameter that is not a
    // switch.
    void OpenCommandLine(const QStringList& parameters);

    // Question presentation and answer capture.
    void ShowQuestion(const TestRec& question);
    void TakeAnswer();
    // What the answer controls show, as TakeAnswer takes it or, for a typed
    // answer, as typed.
    AnswerData ShownAnswer(bool asTaken) const;
    // The answer changed in the controls and not taken yet.
    std::optional<PendingBytes> PendingAnswer() const;
    void ClearAnswerControls();
    void MarkChanged();
    std::uint8_t CheckedRadio() const;
    std::uint32_t RandomFreeSlot(std::uint32_t optionCount);

    QWidget* P1;
    QFrame* P2;
    QLabel* Lt;
    QPushButton* B1;
    QPushButton* B2;
    QPushButton* B3;
    QFrame* P3;
    QFrame* P4;
    ImageBox* I1;
    ImageBox* I2;
    QLabel* L;
    QScrollArea* SBox1;
    QFileDialog* Open;
    QTimer* T1;
    QAction* N2;
    QAction* N4;
    QAction* N6;
    QAction* N7;
    QAction* N8;
    // Tells the class's server every few seconds where the student is.
    QTimer* ClassStatus;

    bool TestLoaded = false;
    bool AnswerChanged = false;
    std::vector<QRadioButton*> RadioButtons;
    std::vector<QCheckBox*> CheckBoxes;
    QLineEdit* AnswerEdit = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenu();
    void CreateSessionPanel();
    void CreateQuestionArea();
    void StartSession();
    // The readiness prompt, then the attempt begins.
    void AskReadyThenBegin();
    void PrepareSession();
    void BeginSession();
    void ShowEntry();
    bool FinishSession();

    // An attempt on the test that an earlier run left: gone on with, delivered,
    // or given up with a word to the student.
    void GoOnOrStart();
    void ResumeAttempt();
    void DeliverFinishedAttempt();
    bool ReportDelivery(const DeliveryResult& delivered);
    // Whether the student may leave an attempt whose result is kept nowhere.
    bool MayLeaveAttempt();
    void ShowPendingAnswer(const PendingBytes& data);
    void ReportJournalLost(const FileError& error);

    int CreateAnswerControls(const TestRec& question);

    // A class's attempt: joined, or joined again to go on with `journal`.
    void JoinClass(std::shared_ptr<ClassConnection> connection, ClassPlace place,
                   std::optional<AttemptRecord> journal);
    void TakeJoined(const std::shared_ptr<ClassConnection>& connection, ClassPlace place,
                    const ClassOutcome<JoinedAttempt>& joined,
                    const std::optional<AttemptRecord>& journal);
    void ResendLacking(const JoinedAttempt& joined, const AttemptRecord& journal);
    void SendClassStatus();
    void TakeStatus(const std::string& id, const ClassOutcome<AttemptStatus>& status);
    // The class's attempt shown ends on this computer without a finish.
    void EndClassAttempt();
    void ShowClassTitle();

    Random random_;
    AttemptSession attempt_;
    std::bitset<256> takenSlots_;
    QWidget* answerArea_;
    std::optional<QuestionPanel> question_;
    ResultOutput* resultWindow_ = nullptr;
    QWidget* protocolWindow_ = nullptr;
    // The finished attempt's entry is neither in the test file nor in the outbox.
    bool resultUnsaved_ = false;
    std::shared_ptr<ClassConnection> class_;
    // The class's attempt under way here; empty when none is.
    std::string classAttempt_;
    std::string classTitle_;
};
