// Reading a GIFT bank, one question block at a time.

#include "banks/BankReaders.h"
#include "banks/DraftQuestion.h"
#include "banks/GiftText.h"
#include "banks/HtmlText.h"
#include "banks/Weights.h"

#include <optional>
#include <utility>

namespace {

// The numbering Moodle gives a multiple-choice question: a, b, c.
constexpr std::uint8_t ChoiceNumbering = 5;

// A question of the file: its lines up to a blank line, comment lines left
// out. A category line names where Moodle files the questions that follow; a
// test has no such place, so it only ends a question.
struct Block {
    QString Text;
    std::vector<int> Lines; // the file's line of each line of the text
};

// Calls `read` with each block of the file in turn, one held at a time,
// until it returns false.
template <typename BlockFunction>
void ForEachBlock(QStringView file, BlockFunction read) {
    Block block;
    bool reading = true;
    const auto finish = [&] {
        if (reading && !block.Lines.empty())
            reading = read(std::as_const(block));
        block = {};
    };
    ForEachLine(file, [&](QStringView line, int number) {
        const QStringView trimmed = line.trimmed();
        if (!reading || trimmed.startsWith(QLatin1String("//")))
            return;
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("$CATEGORY:")))
            return finish();
        if (!block.Lines.empty())
            block.Text += QLatin1Char('\n');
        block.Text += line;
        block.Lines.push_back(number);
    });
    finish();
}

using Failure = LeftOutQuestion;

// The format marker that leads `text`, taken off it: whether the text is
// HTML; nothing when no marker leads it.
std::optional<bool> TakeFormatMarker(QStringView& text) {
    const qsizetype length = FormatMarkerLength(text);
    if (length == 0)
        return std::nullopt;
    const bool html = text.startsWith(QLatin1String("[html]"), Qt::CaseInsensitive);
    text = text.mid(length).trimmed();
    return html;
}

QString TextOf(QStringView written, bool html) {
    const QString text = GiftUnescape(written);
    return html ? HtmlToText(text) : text;
}

// The place of the next "=" or "~" at or after `from`; -1 when none follows.
qsizetype NextMark(QStringView block, qsizetype from) {
    for (qsizetype i = from; i < block.size(); ++i) {
        if (block[i] == QLatin1Char('\\'))
            ++i;
        else if (block[i] == QLatin1Char('=') || block[i] == QLatin1Char('~'))
            return i;
    }
    return -1;
}

// Reads one block; a fault is named by the line it stands on.
class BlockParser {
public:
    explicit BlockParser(const Block& block) : block_(block) { draft_.Line = block.Lines.front(); }

    // Nothing when the block is a question a test holds; Draft() then has it.
    std::optional<Failure> Parse() {
        QStringView rest = QStringView(block_.Text).trimmed();
        if (rest.startsWith(QLatin1String("::"))) {
            const qsizetype end = FindUnescaped(rest, u"::", 2);
            if (end < 0)
                return FailAt(rest, LeftOutReason::TitleNotClosed);
            rest = rest.mid(end + 2).trimmed();
        }
        html_ = TakeFormatMarker(rest).value_or(false);
        const qsizetype open = FindUnescaped(rest, u"{");
        if (open < 0)
            return Fail(LeftOutReason::Description);
        const qsizetype close = FindUnescaped(rest, u"}", open + 1);
        const qsizetype nested = FindUnescaped(rest, u"{", open + 1);
        if (close < 0 || (nested >= 0 && nested < close))
            return FailAt(rest.mid(open), LeftOutReason::BraceNotClosed);
        const QStringView after = rest.mid(close + 1);
        if (const qsizetype second = FindUnescaped(after, u"{"); second >= 0)
            return FailAt(after.mid(second), LeftOutReason::SeveralAnswerBlocks);
        if (!after.trimmed().isEmpty())
            return Fail(LeftOutReason::MissingWord);
        const QStringView text = rest.left(open).trimmed();
        if (text.isEmpty())
            return FailAt(rest.mid(open), LeftOutReason::NoQuestionText);
        draft_.Text = TextOf(text, html_);
        return ReadAnswers(rest.mid(open + 1, close - open - 1));
    }

    const DraftQuestion& Draft() const { return draft_; }

private:
    Failure Fail(LeftOutReason reason, std::string detail = {}) const {
        return {draft_.Line, reason, std::move(detail)};
    }

    // A fault at `at`, a view into the block's text.
    Failure FailAt(QStringView at, LeftOutReason reason, std::string detail = {}) const {
        const QStringView before = QStringView(block_.Text).left(at.data() - block_.Text.data());
        return {block_.Lines[std::size_t(before.count(QLatin1Char('\n')))], reason,
                std::move(detail)};
    }

    // As Moodle tells the kinds apart: "~" makes a question of choice before
    // anything else is looked at.
    std::optional<Failure> ReadAnswers(QStringView block) {
        if (const qsizetype feedback = FindUnescaped(block, u"####"); feedback >= 0)
            block = block.left(feedback);
        block = block.trimmed();
        if (block.isEmpty())
            return Fail(LeftOutReason::Essay);
        if (block.startsWith(QLatin1Char('#')))
            return Fail(LeftOutReason::Numeric);
        if (FindUnescaped(block, u"~") >= 0)
            return ReadChoices(block);
        if (FindUnescaped(block, u"=") >= 0 && FindUnescaped(block, u"->") >= 0)
            return Fail(LeftOutReason::Matching);
        if (ReadTrueFalse(block))
            return std::nullopt;
        draft_.AnswerKind = TypedAnswer;
        return ReadAnswerList(block, true);
    }

    // T, TRUE, F or FALSE as written, with or without feedback after a "#".
    bool ReadTrueFalse(QStringView block) {
        const qsizetype feedback = FindUnescaped(block, u"#");
        const QStringView value = block.left(feedback < 0 ? block.size() : feedback).trimmed();
        const bool isTrue = value == QLatin1String("T") || value == QLatin1String("TRUE");
        if (!isTrue && value != QLatin1String("F") && value != QLatin1String("FALSE"))
            return false;
        SetTrueFalse(draft_, isTrue ? 100 : 0, isTrue ? 0 : 100);
        return true;
    }

    std::optional<Failure> ReadChoices(QStringView block) {
        if (auto failure = ReadAnswerList(block, false))
            return failure;
        const bool anyRight = FindUnescaped(block, u"=") >= 0;
        // As Moodle reads it: one choice when an answer is marked right with "=".
        draft_.AnswerKind = anyRight ? OneChoice : SeveralChoices;
        draft_.Numbering = ChoiceNumbering;
        return std::nullopt;
    }

    // Answers each led by "=" (right) or "~"; a typed answer's first one may
    // have no mark, and is right.
    std::optional<Failure> ReadAnswerList(QStringView block, bool firstUnmarked) {
        qsizetype at = NextMark(block, 0);
        if (at != 0 && !firstUnmarked)
            return FailAt(block, LeftOutReason::AnswerWithoutMark);
        if (at != 0) {
            const QStringView first = block.left(at < 0 ? block.size() : at);
            if (auto failure = ReadAnswer(first, true))
                return failure;
        }
        while (at >= 0) {
            const qsizetype next = NextMark(block, at + 1);
            const QStringView answer = block.mid(at, next < 0 ? -1 : next - at);
            if (draft_.Options.size() == MaxAnswerOptions)
                return FailAt(answer, LeftOutReason::TooManyOptions);
            if (auto failure = ReadAnswer(answer.mid(1), block[at] == QLatin1Char('=')))
                return failure;
            at = next;
        }
        return std::nullopt;
    }

    // One answer after its mark: an optional weight, a format marker, the
    // text and its feedback.
    std::optional<Failure> ReadAnswer(QStringView answer, bool right) {
        const QStringView start = answer;
        double weight = right ? 100 : 0;
        if (answer.startsWith(QLatin1Char('%'))) {
            const qsizetype end = answer.indexOf(QLatin1Char('%'), 1);
            bool number = false;
            if (end > 0)
                weight = answer.mid(1, end - 1).toDouble(&number);
            if (!number || !IsWeight(weight))
                return FailAt(
                    start, LeftOutReason::BadWeight,
                    answer.left(end < 0 ? answer.size() : end + 1).toString().toStdString());
            answer = answer.mid(end + 1);
        }
        if (const qsizetype feedback = FindUnescaped(answer, u"#"); feedback >= 0)
            answer = answer.left(feedback);
        answer = answer.trimmed();
        const bool html = TakeFormatMarker(answer).value_or(html_);
        const QString text = answer.isEmpty() ? QString() : TextOf(answer, html);
        if (text.isEmpty())
            return FailAt(start, LeftOutReason::EmptyAnswer);
        draft_.Options.push_back({text, weight});
        return std::nullopt;
    }

    const Block& block_;
    bool html_ = false;
    DraftQuestion draft_;
};

void ReadBlock(const Block& block, ImportResult& result) {
    BlockParser parser(block);
    if (auto failure = parser.Parse())
        result.LeftOut.push_back(std::move(*failure));
    else
        AddDraft(parser.Draft(), result);
}

} // namespace

ImportResult ImportGift(QStringView text) {
    ImportResult result;
    ForEachBlock(text, [&](const Block& block) {
        if (StopWhenFull(result, block.Lines.front()))
            return false;
        ReadBlock(block, result);
        return true;
    });
    return result;
}
