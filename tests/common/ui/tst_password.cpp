// Tests: the edit-password prompt.

#include "common/ui/Password.h"
#include "common/ui/QtLoadTestUi.h"
#include "tests/platform/CaptionCheck.h"
#include "tests/support/DialogScript.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Drives the prompt as a user would. A DialogScript action is set up before the call that waits
// for the answer, since the test can't act while it is waiting.
class PasswordTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so no typed text or answer carries over
    // to the next.
    void init() { dialog = new TPasswordDlg; }
    void cleanup() { delete dialog; }

    // The numbers choose the branch of the switch in waysOfClosing; 4 takes the default one.
    void waysOfClosing_data() {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("OK") << 0 << true;
        QTest::newRow("Enter in the box") << 1 << true;
        QTest::newRow("Cancel") << 2 << false;
        QTest::newRow("Esc") << 3 << false;
        QTest::newRow("close box") << 4 << false;
    }
    void waysOfClosing() {
        QFETCH(int, way);
        QFETCH(bool, accepted);
        dialog->show();
        DialogScript script;
        script.OnShown(*dialog, [this, way](TPasswordDlg*) {
            QTest::keyClicks(dialog->E, "abc");
            switch (way) {
            case 0:
                dialog->OKBtn->click();
                break;
            case 1:
                QTest::keyClick(dialog->E, Qt::Key_Return);
                break;
            case 2:
                dialog->CancelBtn->click();
                break;
            case 3:
                QTest::keyClick(dialog->E, Qt::Key_Escape);
                break;
            default:
                dialog->close();
                break;
            }
        });
        QCOMPARE(dialog->WaitForAnswer(), accepted);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->Waiting);
        // The typed text stays in the box even after a refusal, so the result of WaitForAnswer has
        // to decide whether it counts.
        QCOMPARE(dialog->E->text(), QString("abc"));
    }

    // Accepted is still true from the first round when the prompt is shown again. Without the
    // reset, closing it the second time could pass for an "OK".
    void showingAgainStartsNotAccepted() {
        dialog->show();
        DialogScript script;
        script.OnShown(*dialog, [this](TPasswordDlg*) { dialog->OKBtn->click(); });
        QVERIFY(dialog->WaitForAnswer());
        dialog->show();
        QVERIFY(!dialog->Accepted);
        script.OnShown(*dialog, [this](TPasswordDlg*) { dialog->close(); });
        QVERIFY(!dialog->WaitForAnswer());
    }

    // click() emits both clicked and toggled, setChecked() just toggled. The second row fails if
    // the prompt listens to clicks alone.
    void showTypedCharacters_data() {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("clicked") << true;
        QTest::newRow("toggled by the keyboard or a screen reader") << false;
    }

    void showTypedCharacters() {
        QFETCH(bool, byClick);
        // A click flips the box whatever `on` says. This works because the box starts unticked and
        // the calls alternate between true and false.
        const auto tick = [&](bool on) {
            if (byClick)
                dialog->CB->click();
            else
                dialog->CB->setChecked(on);
        };
        dialog->E->setText(QStringLiteral("ab1"));
        QCOMPARE(dialog->E->displayText(), QStringLiteral("***"));
        tick(true);
        QCOMPARE(dialog->E->displayText(), QStringLiteral("ab1"));
        tick(false);
        QCOMPARE(dialog->E->displayText(), QStringLiteral("***"));
    }

    void everyCaptionShowsWhole_data() { FontSizeRows(); }

    void everyCaptionShowsWhole() {
        QFETCH(int, pointSize);
        const ApplicationFontSize size(pointSize);
        // A prompt of its own, made after the font size is set; the one from init() was built with
        // the old font.
        TPasswordDlg prompt;
        const QStringList cut = CutCaptions(prompt);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

    void loadTestAsksThroughThePrompt() {
        QtLoadTestUi ui(*dialog);
        // Text from an earlier use must be gone when the prompt appears: insert() adds to what is
        // there and would return it along with the new password.
        dialog->E->setText("left over");
        DialogScript script;
        script.OnShown(*dialog, [this](TPasswordDlg*) {
            QVERIFY(dialog->E->text().isEmpty());
            dialog->E->insert(QString::fromUtf8("пароль"));
            dialog->OKBtn->click();
        });
        // The password comes back in code page 1251, one byte per letter, not in the UTF-8 it was
        // typed from.
        QCOMPARE(ui.AskPassword(), std::optional<std::string>("\xEF\xE0\xF0\xEE\xEB\xFC"));
        script.OnShown(*dialog, [this](TPasswordDlg*) { dialog->CancelBtn->click(); });
        // A cancelled prompt gives no value at all, which keeps it apart from an empty password.
        QCOMPARE(ui.AskPassword(), std::nullopt);
    }

private:
    TPasswordDlg* dialog = nullptr;
};

QTEST_MAIN(PasswordTest)
#include "tst_password.moc"
