#pragma once

#include "common/TestModel.h"
#include "protocol/EntryKeys.h"

#include <optional>
#include <vector>

#include <QList>
#include <QMdiSubWindow>

class QMdiArea;

// A document window as the other windows see it: one test, what they store
// into it, and the state the frame keeps about it. The question editor and
// the settings dialog are handed one of these; they need not know the window
// that shows the questions.
class TestDocument : public QMdiSubWindow {
    Q_OBJECT

public:
    using QMdiSubWindow::QMdiSubWindow;

    // Shows Test anew, after it changed.
    virtual void FillQuestionGrid() = 0;

    // Adds the question (EditIndex -1) or puts it in place of question EditIndex.
    void StoreQuestion(const TestRec& question);
    // Appends the questions while the test has room and returns how many it
    // took. Adding questions empties the protocol, as storing one does, so a
    // protocol with entries is emptied only if the author agrees: otherwise
    // nothing is added and nothing returned.
    std::optional<std::size_t> AddQuestions(const std::vector<TestRec>& questions);

    // Asks before a change empties a protocol that has entries; when the
    // author agrees, the save may drop them from the file.
    bool MayEmptyProtocol(QWidget* parent);
    // Empties the protocol after a change it cannot outlive.
    void EmptyProtocol();

    CTest Test;
    // The entries of the file the author agreed to lose since the last save,
    // and whether the protocol was emptied since: then entries that a class
    // adds to the file meanwhile are not carried into the changed test.
    EntryKeys DropAllowed;
    bool ProtocolEmptied = false;
    // The question the editor was last opened on from this window; -1 for a
    // new one, and before the editor was opened here. Deleting and moving
    // questions keep it on the same question, or make it -1 when that one is gone.
    int EditIndex = -1;
    // Whether Test changed since it was opened or last saved.
    bool Modified = false;
    // The file Test was opened from or last saved to; empty for a new test.
    QString FileName;
};

// The document window `frame` reports as active; null when none is open.
TestDocument* ActiveDocument(const QMdiArea& frame);
// The document windows open in `frame`, in the frame's order.
QList<TestDocument*> Documents(const QMdiArea& frame);
