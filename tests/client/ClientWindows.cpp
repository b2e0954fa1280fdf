/*
 * Wires the three forms together and drives them as a user would, by queued dialog answers and key
 * events. The constructor sets XDG_DATA_HOME for the whole process, before Open can start an
 * attempt.
 */
#include "tests/client/ClientWindows.h"

#include "common/ui/Password.h"
#include "tests/support/DialogScript.h"

#include <QMessageBox>
#include <QTest>
#include <QTimer>

ClientWindows::ClientWindows(std::uint64_t seed, const QString& dataHome)
    : form1(Random(seed)), form2(&form1), form3(form1, form2) {
    qputenv("XDG_DATA_HOME", (dataHome.isEmpty() ? ownDataHome.path() : dataHome).toLocal8Bit());
    // Shared by the whole process: a later ClientWindows finds it set and reuses it.
    if (!PasswordDlg)
        PasswordDlg = new TPasswordDlg;
    form1.SetCompanions(form2, form3);
}

QString ClientWindows::Open(const std::filesystem::path& path, bool ready) {
    form1.show();
    QString said;
    DialogScript script;
    // Queued before N2Click, because the handler waits inside its dialogs.
    script.ChooseFile(ToQString(path))
        .PressInBox(ready ? QMessageBox::Ok : QMessageBox::Cancel, &said);
    form1.N2Click();
    return said;
}

QString ToQString(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

void HurryCountdown(TForm1& form) {
    form.T1->setInterval(1);
}

void TypeInto(QWidget& widget, const QString& text) {
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, &widget, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
}
