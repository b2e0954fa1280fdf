#pragma once

#include "common/Random.h"
#include "common/TestModel.h"
#include "platform/QuestionView.h"
#include "protocol/AttemptRecord.h"
#include "protocol/SharedFileLock.h"

#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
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
struct DeliveryResult;

// The client's main window: opening a test, the session with its questions,
// the countdown and the finish.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(Random random, QWidget* parent = nullptr);

    // The windows created after this one, the result window that grading
    // writes to and the protocol window; set before the window is shown.
    // Opening a test also uses the program's PasswordDlg.
    void SetCompanions(ResultOutput& resultWindow, QWidget& protocolWindow);

    // Handlers.
    void N2Click();
    void N4Click();
    void N6Click();
    void N7Click();
    void B1Click();
    void B2Click();
    void B3Click();
    void T1Timer();

    void ShowTime();
    void UpdateNavigation();

    // Opens the test at `path` as if it had been chosen in "Открыть тест".
    void OpenTest(const QString& path);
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
    std::optional<std::array<std::uint8_t, 256>> PendingAnswer() const;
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

    CTest Test;
    // The file the test was opened from; the finish and the protocol clearing
    // write to it. The window's title shows it.
    std::filesystem::path TestPath;
    PlpRec Session;
    std::uint16_t Current = 0;
    std::uint16_t SecondsLeft = 0;
    bool TestLoaded = false;
    bool AnswerChanged = false;
    std::vector<QRadioButton*> RadioButtons;
    std::vector<QCheckBox*> CheckBoxes;
    QLineEdit* AnswerEdit = nullptr;
    // How long the finish waits for a shared test file that another program
    // holds with nothing changing, before the entry goes to the outbox.
    std::chrono::milliseconds LockGiveUpAfter = LockWaiting{}.GiveUpAfter;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenu();
    void CreateSessionPanel();
    void CreateQuestionArea();
    bool OpenChosenTest(const std::filesystem::path& path);
    void StartSession();
    void PrepareSession(std::uint16_t current, std::uint16_t secondsLeft);
    void BeginSession();
    void ShowEntry(std::uint16_t index);
    bool FinishSession();

    // The attempt kept outside the test file: its journal, and its entry in
    // the outbox when the file does not take it.
    std::optional<AttemptRecord> ContinuableAttempt();
    void ResumeAttempt(const AttemptRecord& journal);
    void DeliverFinishedAttempt(const AttemptRecord& journal);
    void RecordAttempt();
    bool ReportDelivery(const DeliveryResult& delivered);
    // Whether the student may leave an attempt whose result is kept nowhere.
    bool MayLeaveAttempt();
    void ShowPendingAnswer(const std::array<std::uint8_t, 256>& data);

    // The nearest entry after or before `index` whose answer was not taken.
    std::optional<std::uint16_t> OpenEntryAfter(std::uint16_t index) const;
    std::optional<std::uint16_t> OpenEntryBefore(std::uint16_t index) const;
    int CreateAnswerControls(const TestRec& question);

    Random random_;
    std::bitset<256> takenSlots_;
    QWidget* answerArea_;
    std::optional<QuestionPanel> question_;
    ResultOutput* resultWindow_ = nullptr;
    QWidget* protocolWindow_ = nullptr;
    AttemptRecord attempt_;
    bool journalOn_ = false;
    bool journalFailed_ = false;
    // The finished attempt's entry is neither in the test file nor in the outbox.
    bool resultUnsaved_ = false;
};
