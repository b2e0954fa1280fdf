// Walking a Moodle XML file element by element, refusing what it must not read.

#include "banks/XmlWalker.h"

bool XmlWalker::ReadNextStartElement() {
    while (true) {
        switch (ReadNext()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
}

void XmlWalker::SkipCurrentElement() {
    const int depth = depth_;
    while (depth_ >= depth && ReadNext() != QXmlStreamReader::Invalid) {
    }
}

QString XmlWalker::ElementText(std::optional<UnreadEntity>& unread) {
    QString text;
    const int depth = depth_;
    while (depth_ >= depth) {
        switch (ReadNext()) {
        case QXmlStreamReader::Characters:
            text += xml_.text();
            break;
        case QXmlStreamReader::EntityReference:
            if (!unread)
                unread = UnreadEntity{int(xml_.lineNumber()), xml_.name().toString()};
            break;
        case QXmlStreamReader::Invalid:
            return text;
        default:
            break;
        }
    }
    return text;
}

QXmlStreamReader::TokenType XmlWalker::ReadNext() {
    switch (xml_.readNext()) {
    case QXmlStreamReader::StartElement:
        if (++depth_ > MaxXmlDepth)
            Stop(LeftOutReason::NestedTooDeep);
        break;
    case QXmlStreamReader::EndElement:
        --depth_;
        break;
    case QXmlStreamReader::DTD:
        RefuseOutsideEntities();
        break;
    default:
        break;
    }
    return xml_.tokenType();
}

// The reader replaces a reference to such an entity with nothing at all.
void XmlWalker::RefuseOutsideEntities() {
    for (const QXmlStreamEntityDeclaration& entity : xml_.entityDeclarations()) {
        const bool outside = !entity.systemId().isEmpty() || !entity.publicId().isEmpty();
        if (outside && entity.notationName().isEmpty())
            return Stop(LeftOutReason::OutsideEntity, entity.name().toString().toStdString());
    }
}

void XmlWalker::Stop(LeftOutReason reason, std::string detail) {
    stopped_ = LeftOutQuestion{int(xml_.lineNumber()), reason, std::move(detail)};
    xml_.raiseError(QStringLiteral("The file is not read past this point."));
}
