// A document window as the other windows see it.

#include "editor/TestDocument.h"

#include "editor/LossWarnings.h"

#include <algorithm>

#include <QMdiArea>

// Stores questions into one test and keeps the grid, the changed mark and the protocol in step
// with it. A caller of StoreQuestion asks MayEmptyProtocol beforehand and calls EmptyProtocol
// itself, while AddQuestions does both on its own. The free functions pick the documents out of
// the frame's windows and pass over hidden ones.
void TestDocument::StoreQuestion(const TestRec& question) {
    if (EditIndex == -1)
        Test.AddQuestion(question);
    else
        Test.ReplaceQuestion(std::uint16_t(EditIndex), question);
    Modified = true;
    FillQuestionGrid();
}

std::optional<std::size_t> TestDocument::AddQuestions(const std::vector<TestRec>& questions) {
    const std::size_t room = MaxQuestions - Test.QuestionCount();
    // With room for 3 and 5 given, the first 3 are taken.
    const std::size_t added = std::min(room, questions.size());
    // Returns before the author is asked about a protocol that nothing would change.
    if (added == 0)
        return 0;
    if (!MayEmptyProtocol(this))
        return std::nullopt;
    for (std::size_t i = 0; i < added; ++i)
        Test.AddQuestion(questions[i]);
    EmptyProtocol();
    Modified = true;
    FillQuestionGrid();
    return added;
}

bool TestDocument::MayEmptyProtocol(QWidget* parent) {
    if (!ConfirmProtocolLoss(Test, parent))
        return false;
    // Counts add to those agreed to earlier, so DropAllowed covers several agreements.
    for (auto& [key, count] : EntryKeyMaker(Test).KeysOfProtocol())
        DropAllowed[key] += count;
    return true;
}

void TestDocument::EmptyProtocol() {
    Test.ClearProtocol();
    ProtocolEmptied = true;
}

// A closed window stays in the frame, hidden, until it is deleted.
TestDocument* ActiveDocument(const QMdiArea& frame) {
    auto* window = qobject_cast<TestDocument*>(frame.currentSubWindow());
    return window && !window->isHidden() ? window : nullptr;
}

QList<TestDocument*> Documents(const QMdiArea& frame) {
    QList<TestDocument*> documents;
    for (QMdiSubWindow* window : frame.subWindowList())
        if (auto* document = qobject_cast<TestDocument*>(window); document && !document->isHidden())
            documents.append(document);
    return documents;
}
