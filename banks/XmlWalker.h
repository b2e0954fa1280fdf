#pragma once

#include "banks/ImportResult.h"

#include <optional>

#include <QString>
#include <QXmlStreamReader>

// No question nests elements more than a few dozen deep: a file that nests
// them deeper than this is not read past that point.
inline constexpr int MaxXmlDepth = 1000;

// An entity reference in a text whose replacement the reader does not have.
struct UnreadEntity {
    int Line = 0;
    QString Name;
};

// Walks the elements of a QXmlStreamReader one after another, never by
// recursion, however deeply they nest. What it cannot read faithfully stops
// it, with the reader's error raised and the reason in Stopped(): elements
// nested past MaxXmlDepth, and a DTD declaring entities from outside the
// file (the reader would leave their text out without a word).
class XmlWalker {
public:
    explicit XmlWalker(QXmlStreamReader& xml) : xml_(xml) {}

    // As QXmlStreamReader's: on to the next child of the current element;
    // false at the current element's end, at the document's end or on an
    // error.
    bool ReadNextStartElement();
    void SkipCurrentElement();
    // The text of the current element, its children's included; reads past
    // the element's end. The first entity reference the reader could not
    // replace is noted in `unread` (when nothing is yet).
    QString ElementText(std::optional<UnreadEntity>& unread);

    // Why the walk stopped before the end; nothing when it did not, or when
    // the file is damaged.
    const std::optional<LeftOutQuestion>& Stopped() const { return stopped_; }

private:
    QXmlStreamReader::TokenType ReadNext();
    void RefuseOutsideEntities();
    void Stop(LeftOutReason reason, std::string detail = {});

    QXmlStreamReader& xml_;
    int depth_ = 0;
    std::optional<LeftOutQuestion> stopped_;
};
