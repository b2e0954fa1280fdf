// The plain text a browser shows for the HTML of a bank's question.

#include "banks/HtmlText.h"

#include <vector>

#include <QHash>
#include <QSet>

namespace {

const QSet<QString>& BlockTags() {
    static const QSet<QString> tags = {
        "address", "article", "aside", "blockquote", "dd",  "div",     "dl",    "dt", "figcaption",
        "figure",  "footer",  "h1",    "h2",         "h3",  "h4",      "h5",    "h6", "header",
        "hr",      "li",      "ol",    "p",          "pre", "section", "table", "tr", "ul",
    };
    return tags;
}

const QHash<QString, char32_t>& NamedEntities() {
    static const QHash<QString, char32_t> entities = {
        {"amp", U'&'},    {"lt", U'<'},        {"gt", U'>'},     {"quot", U'"'},
        {"apos", U'\''},  {"nbsp", U'\u00A0'}, {"laquo", U'«'},  {"raquo", U'»'},
        {"ldquo", U'“'},  {"rdquo", U'”'},     {"bdquo", U'„'},  {"lsquo", U'‘'},
        {"rsquo", U'’'},  {"sbquo", U'‚'},     {"ndash", U'–'},  {"mdash", U'—'},
        {"hellip", U'…'}, {"copy", U'©'},      {"reg", U'®'},    {"trade", U'™'},
        {"deg", U'°'},    {"plusmn", U'±'},    {"times", U'×'},  {"divide", U'÷'},
        {"middot", U'·'}, {"bull", U'•'},      {"euro", U'€'},   {"sect", U'§'},
        {"para", U'¶'},   {"shy", U'\u00AD'},  {"minus", U'−'},  {"le", U'≤'},
        {"ge", U'≥'},     {"ne", U'≠'},        {"asymp", U'≈'},  {"infin", U'∞'},
        {"frac12", U'½'}, {"frac14", U'¼'},    {"frac34", U'¾'}, {"sup1", U'¹'},
        {"sup2", U'²'},   {"sup3", U'³'},      {"micro", U'µ'},  {"larr", U'←'},
        {"rarr", U'→'},   {"uarr", U'↑'},      {"darr", U'↓'},   {"harr", U'↔'},
        {"alpha", U'α'},  {"beta", U'β'},      {"gamma", U'γ'},  {"delta", U'δ'},
        {"pi", U'π'},     {"sigma", U'σ'},     {"omega", U'ω'},  {"Delta", U'Δ'},
        {"Omega", U'Ω'},  {"Sigma", U'Σ'},     {"lambda", U'λ'}, {"mu", U'μ'},
    };
    return entities;
}

bool IsHtmlSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f';
}

// Collects what a browser shows: white space folds into one space between
// visible characters, never at a line's start or end.
class ShownText {
public:
    void Add(char32_t c) {
        if (IsHtmlSpace(c)) {
            spacePending_ = true;
            return;
        }
        if (spacePending_ && !text_.isEmpty() && !text_.endsWith(QLatin1Char('\n')))
            text_ += QLatin1Char(' ');
        spacePending_ = false;
        if (c == U'\u00A0')
            text_ += QLatin1Char(' ');
        else if (QChar::requiresSurrogates(c))
            text_.append(QChar(QChar::highSurrogate(c))).append(QChar(QChar::lowSurrogate(c)));
        else
            text_ += QChar(char16_t(c));
    }
    void LineBreak() {
        text_ += QLatin1Char('\n');
        spacePending_ = false;
    }
    void BlockBreak() {
        if (!text_.isEmpty() && !text_.endsWith(QLatin1Char('\n')))
            text_ += QLatin1Char('\n');
        spacePending_ = false;
    }
    void Space() { spacePending_ = true; }
    QString Finish() {
        while (text_.endsWith(QLatin1Char('\n')))
            text_.chop(1);
        qsizetype leading = 0;
        while (leading < text_.size() && text_[leading] == QLatin1Char('\n'))
            ++leading;
        return text_.remove(0, leading);
    }

private:
    QString text_;
    bool spacePending_ = false;
};

class HtmlReader {
public:
    explicit HtmlReader(QStringView html) : html_(html) {}

    QString Read() {
        while (at_ < html_.size()) {
            const QChar c = html_[at_];
            if (c == QLatin1Char('<') && ReadMarkup())
                continue;
            if (c == QLatin1Char('&') && ReadEntity())
                continue;
            ReadCharacter();
        }
        return shown_.Finish();
    }

private:
    void ReadCharacter() {
        char32_t c = html_[at_].unicode();
        if (html_[at_].isHighSurrogate() && at_ + 1 < html_.size() &&
            html_[at_ + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(html_[at_], html_[at_ + 1]);
            ++at_;
        }
        ++at_;
        shown_.Add(c);
    }

    // Skips to the end of `closing`; true when it was found.
    bool SkipPast(QStringView closing) {
        const qsizetype end = html_.indexOf(closing, at_, Qt::CaseInsensitive);
        if (end < 0)
            return false;
        at_ = end + closing.size();
        return true;
    }

    // A comment, a declaration or a tag at `at_`; false when the "<" is text.
    bool ReadMarkup() {
        if (html_.mid(at_).startsWith(QLatin1String("<!--"))) {
            at_ += 4;
            if (!SkipPast(u"-->"))
                at_ = html_.size();
            return true;
        }
        qsizetype i = at_ + 1;
        const bool closing = i < html_.size() && html_[i] == QLatin1Char('/');
        if (closing)
            ++i;
        const bool declaration =
            i < html_.size() && (html_[i] == QLatin1Char('!') || html_[i] == QLatin1Char('?'));
        if (i >= html_.size() || (!declaration && !html_[i].isLetter()))
            return false;
        const qsizetype nameStart = declaration ? i + 1 : i;
        qsizetype nameEnd = nameStart;
        while (nameEnd < html_.size() && html_[nameEnd].isLetterOrNumber())
            ++nameEnd;
        const qsizetype end = TagEnd(nameEnd);
        if (end < 0)
            return false;
        at_ = end + 1;
        if (!declaration)
            Tag(html_.mid(nameStart, nameEnd - nameStart).toString().toLower(), closing);
        return true;
    }

    // The ">" that ends a tag, past quoted attribute values; -1 when none does.
    // A tag mostly ends soon. Once one does not, the ends from every place are
    // found in one pass, so that a text of unclosed tags ("<a<a<a...") is not
    // read to its end again for each.
    qsizetype TagEnd(qsizetype from) {
        if (tagEnds_.empty()) {
            if (const qsizetype end = ScanForTagEnd(from); end >= 0)
                return end;
            FindTagEnds();
        }
        return tagEnds_[std::size_t(from)];
    }

    qsizetype ScanForTagEnd(qsizetype from) const {
        QChar quote;
        for (qsizetype i = from; i < html_.size(); ++i) {
            const QChar c = html_[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                return i;
            }
        }
        return -1;
    }

    // From the end back: the end from a place is the place itself for a ">",
    // the end from past the closing quote for a quote, else the end from the
    // next place.
    void FindTagEnds() {
        tagEnds_.assign(std::size_t(html_.size()) + 1, -1);
        qsizetype nextDouble = -1;
        qsizetype nextSingle = -1;
        for (qsizetype i = html_.size() - 1; i >= 0; --i) {
            const QChar c = html_[i];
            qsizetype& end = tagEnds_[std::size_t(i)];
            if (c == QLatin1Char('>')) {
                end = i;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                const qsizetype closing = c == QLatin1Char('"') ? nextDouble : nextSingle;
                end = closing < 0 ? -1 : tagEnds_[std::size_t(closing) + 1];
                (c == QLatin1Char('"') ? nextDouble : nextSingle) = i;
            } else {
                end = tagEnds_[std::size_t(i) + 1];
            }
        }
    }

    void Tag(const QString& name, bool closing) {
        if (name == QLatin1String("br"))
            shown_.LineBreak();
        else if (BlockTags().contains(name))
            shown_.BlockBreak();
        else if (name == QLatin1String("td") || name == QLatin1String("th"))
            shown_.Space();
        else if (!closing && (name == QLatin1String("script") || name == QLatin1String("style")))
            if (!SkipPast(QString(QLatin1String("</") + name)) || !SkipPast(u">"))
                at_ = html_.size();
    }

    // An entity at `at_`; false when the "&" is text. Its ";" is looked for
    // only as far as the longest entity reaches.
    bool ReadEntity() {
        constexpr qsizetype LongestEntity = 32;
        const qsizetype found = html_.mid(at_, LongestEntity + 1).indexOf(QLatin1Char(';'));
        if (found < 0)
            return false;
        const qsizetype semicolon = at_ + found;
        const QStringView name = html_.mid(at_ + 1, semicolon - at_ - 1);
        char32_t c = 0;
        if (name.startsWith(QLatin1Char('#'))) {
            const bool hex =
                name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
            bool ok = false;
            const uint value = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            if (!ok || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000))
                return false;
            c = value;
        } else if (const auto found = NamedEntities().find(name.toString());
                   found != NamedEntities().end()) {
            c = found.value();
        } else {
            return false;
        }
        at_ = semicolon + 1;
        shown_.Add(c);
        return true;
    }

    QStringView html_;
    qsizetype at_ = 0;
    ShownText shown_;
    std::vector<qsizetype> tagEnds_; // by place, once a tag has not ended
};

} // namespace

QString HtmlToText(QStringView html) {
    return HtmlReader(html).Read();
}

QString TextToHtml(QStringView text) {
    QString html;
    html.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n')) {
            html += QLatin1String("<br>");
        } else if (c == QLatin1Char(' ')) {
            // A space a browser would fold away is written as a no-break space.
            const bool lineStart = i == 0 || text[i - 1] == QLatin1Char('\n');
            const bool lineEnd = i + 1 == text.size() || text[i + 1] == QLatin1Char('\n');
            const bool afterSpace = i > 0 && text[i - 1] == QLatin1Char(' ');
            html +=
                lineStart || lineEnd || afterSpace ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
        } else if (c == QLatin1Char('&')) {
            html += QLatin1String("&amp;");
        } else if (c == QLatin1Char('<')) {
            html += QLatin1String("&lt;");
        } else if (c == QLatin1Char('>')) {
            html += QLatin1String("&gt;");
        } else if (c == QLatin1Char('"')) {
            html += QLatin1String("&quot;");
        } else {
            html += c;
        }
    }
    return html;
}
