#include "BankReaders.h"
#include "DraftQuestion.h"
#include "GiftText.h"
#include "HtmlText.h"

#include <optional>

namespace {

// The numbering Moodle gives a multiple-choice question: a, b, c.
constexpr std::uint8_t ChoiceNumbering = 5;

// A question of the file: its lines up to a blank line, comment lines left
// out. A category line names where Moodle files the questions that follow; a
// test has no such place, so it only ends a question.
struct Block {
    int Line = 0;
    QString Text;
};

std::vector<Block> SplitBlocks(QStringView file) {
    std::vector<Block> blocks;
    bool open = false;
    ForEachLine(file, [&](QStringView line, int number) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("//")))
            return;
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("$CATEGORY:"))) {
            open = false;
            return;
        }
        if (!open)
            blocks.push_back({number, {}});
        else
            blocks.back().Text += QLatin1Char('\n');
        blocks.back().Text += line;
        open = true;
    });
    return blocks;
}

using Failure = LeftOutQuestion;

class BlockParser {
public:
    explicit BlockParser(int line) : line_(line) { draft_.Line = line; }

    // Nothing when the block is a question a test holds; Draft() then has it.
    std::optional<Failure> Parse(QStringView rest) {
        if (rest.startsWith(QLatin1String("::"))) {
            const qsizetype end = FindUnescaped(rest, u"::", 2);
            if (end < 0)
                return Fail(LeftOutReason::TitleNotClosed);
            rest = rest.mid(end + 2).trimmed();
        }
        rest = TakeTextFormat(rest);
        const qsizetype open = FindUnescaped(rest, u"{");
        if (open < 0)
            return Fail(LeftOutReason::Description);
        const qsizetype close = FindUnescaped(rest, u"}", open + 1);
        const qsizetype nested = FindUnescaped(rest, u"{", open + 1);
        if (close < 0 || (nested >= 0 && nested < close))
            return Fail(LeftOutReason::BraceNotClosed);
        const QStringView after = rest.mid(close + 1);
        if (FindUnescaped(after, u"{") >= 0)
            return Fail(LeftOutReason::SeveralAnswerBlocks);
        if (!after.trimmed().isEmpty())
            return Fail(LeftOutReason::MissingWord);
        const QStringView text = rest.left(open).trimmed();
        if (text.isEmpty())
            return Fail(LeftOutReason::NoQuestionText);
        draft_.Text = TextOf(text);
        return ReadAnswers(rest.mid(open + 1, close - open - 1));
    }

    const DraftQuestion& Draft() const { return draft_; }

private:
    Failure Fail(LeftOutReason reason, std::string detail = {}) const {
        return {line_, reason, std::move(detail)};
    }

    // "[html]", "[moodle]", "[plain]" or "[markdown]" before the text.
    QStringView TakeTextFormat(QStringView rest) {
        for (const QLatin1String format : {QLatin1String("html"), QLatin1String("moodle"),
                                           QLatin1String("plain"), QLatin1String("markdown")}) {
            const QString marker = QLatin1Char('[') + format + QLatin1Char(']');
            if (rest.startsWith(marker, Qt::CaseInsensitive)) {
                html_ = format == QLatin1String("html");
                return rest.mid(marker.size()).trimmed();
            }
        }
        return rest;
    }

    QString TextOf(QStringView written) const {
        const QString text = GiftUnescape(written);
        return html_ ? HtmlToText(text) : text;
    }

    std::optional<Failure> ReadAnswers(QStringView block) {
        if (const qsizetype feedback = FindUnescaped(block, u"####"); feedback >= 0)
            block = block.left(feedback);
        block = block.trimmed();
        if (block.isEmpty())
            return Fail(LeftOutReason::Essay);
        if (block.startsWith(QLatin1Char('#')))
            return Fail(LeftOutReason::Numeric);
        if (ReadTrueFalse(block))
            return std::nullopt;
        if (FindUnescaped(block, u"->") >= 0)
            return Fail(LeftOutReason::Matching);
        return ReadChoices(block);
    }

    // {T}, {TRUE}, {F} or {FALSE}, with or without feedback after a "#".
    bool ReadTrueFalse(QStringView block) {
        const qsizetype feedback = FindUnescaped(block, u"#");
        const QString value =
            block.left(feedback < 0 ? block.size() : feedback).trimmed().toString().toUpper();
        const bool isTrue = value == QLatin1String("T") || value == QLatin1String("TRUE");
        if (!isTrue && value != QLatin1String("F") && value != QLatin1String("FALSE"))
            return false;
        SetTrueFalse(draft_, isTrue ? 100 : 0, isTrue ? 0 : 100);
        return true;
    }

    static qsizetype NextMark(QStringView block, qsizetype from) {
        const qsizetype right = FindUnescaped(block, u"=", from);
        const qsizetype wrong = FindUnescaped(block, u"~", from);
        return right < 0 ? wrong : wrong < 0 ? right : std::min(right, wrong);
    }

    std::optional<Failure> ReadChoices(QStringView block) {
        qsizetype at = NextMark(block, 0);
        if (at != 0)
            return Fail(LeftOutReason::AnswerWithoutMark);
        bool anyRight = false;
        bool anyWrong = false;
        while (at >= 0) {
            const bool right = block[at] == QLatin1Char('=');
            (right ? anyRight : anyWrong) = true;
            const qsizetype next = NextMark(block, at + 1);
            QStringView answer = block.mid(at + 1, next < 0 ? -1 : next - at - 1);
            double weight = right ? 100 : 0;
            if (answer.startsWith(QLatin1Char('%'))) {
                const qsizetype end = answer.indexOf(QLatin1Char('%'), 1);
                bool number = false;
                if (end > 0)
                    weight = answer.mid(1, end - 1).toDouble(&number);
                if (!number || weight < -100 || weight > 100)
                    return Fail(
                        LeftOutReason::BadWeight,
                        answer.left(end < 0 ? answer.size() : end + 1).toString().toStdString());
                answer = answer.mid(end + 1);
            }
            if (const qsizetype feedback = FindUnescaped(answer, u"#"); feedback >= 0)
                answer = answer.left(feedback);
            answer = answer.trimmed();
            if (answer.isEmpty())
                return Fail(LeftOutReason::EmptyAnswer);
            draft_.Options.push_back({TextOf(answer), weight});
            at = next;
        }
        if (anyWrong) {
            // As Moodle reads it: one choice when an answer is marked right with "=".
            draft_.AnswerKind = anyRight ? OneChoice : SeveralChoices;
            draft_.Numbering = ChoiceNumbering;
        } else {
            draft_.AnswerKind = TypedAnswer;
        }
        return std::nullopt;
    }

    int line_;
    bool html_ = false;
    DraftQuestion draft_;
};

void ReadBlock(const Block& block, ImportResult& result) {
    BlockParser parser(block.Line);
    if (auto failure = parser.Parse(QStringView(block.Text).trimmed()))
        result.LeftOut.push_back(std::move(*failure));
    else
        AddDraft(parser.Draft(), result);
}

} // namespace

ImportResult ImportGift(QStringView text) {
    ImportResult result;
    for (const Block& block : SplitBlocks(text))
        ReadBlock(block, result);
    return result;
}
