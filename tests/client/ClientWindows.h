#pragma once

#include "client/Unit1_2.h"
#include "client/Unit2_2.h"
#include "client/Unit3_2.h"

#include <filesystem>

#include <QString>
#include <QTemporaryDir>

// The client's windows as the program creates them, with a fixed seed. The
// journals and outboxes of their attempts go to `dataHome` (XDG_DATA_HOME),
// by default a folder of their own: as on a computer of its own, nothing of
// another ClientWindows' attempts is offered again.
struct ClientWindows {
    explicit ClientWindows(std::uint64_t seed = 1, const QString& dataHome = {});

    // Shows the main window and opens the file through its menu command,
    // answering the open dialog and the readiness prompt (OK when `ready`).
    // Returns what the message box in between said, if anything.
    QString Open(const std::filesystem::path& path, bool ready = true);

    QTemporaryDir ownDataHome;
    TForm1 form1;
    TForm2 form2;
    TForm3 form3;
};

QString ToQString(const std::filesystem::path& path);

// The countdown's seconds pass as fast as the event loop runs.
void HurryCountdown(TForm1& form);

// Types the text key by key, Cyrillic letters included.
void TypeInto(QWidget& widget, const QString& text);
