#pragma once

class QWidget;

// Waits on a dialog shown without making the program modal, for as long as
// `open`, the dialog's flag, holds (and the dialog exists). The program's
// events are handled meanwhile, sleeping while none are pending: its other
// windows and its timers go on working. Whenever another window of the
// program becomes active, the dialog takes the activation back.
void WaitWhileOpen(QWidget& dialog, const bool& open);
