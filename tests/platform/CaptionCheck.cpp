// Finding captions the current fonts cut, for the suites that look at windows.

#include "tests/platform/CaptionCheck.h"

#include "platform/FitText.h"
#include "platform/WrapPushButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

// Walks the visible controls inside a window and gathers a line of text for a caption that does
// not fit its control, a grid header wider than its column, or two siblings that overlap.
// CutCaptions starts CheckChildren with an empty list, which goes down the widget tree and shares
// that list with CheckHeaders, so findings come in the order of the walk. CaptionFits measures by
// kind of widget, with the fonts the widgets have at that moment. ApplicationFontSize must
// therefore exist before the windows to be examined are made.
QString Describe(const QWidget& widget) {
    return QStringLiteral("%1 \"%2\" %3x%4")
        .arg(widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                           : widget.objectName())
        .arg(widget.property("text").toString().isEmpty() ? widget.property("title").toString()
                                                          : widget.property("text").toString())
        .arg(widget.width())
        .arg(widget.height());
}

// The room a push button's caption has, and whether the caption fits it.
bool ButtonCaptionFits(const QPushButton& button) {
    // The button's own initStyleOption is protected, so the option is filled from outside:
    // initFrom brings the rectangle, state and font metrics but not the caption.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QRect room =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    const QFontMetrics metrics = button.fontMetrics();
    // A wrapping caption keeps the room's width and grows downwards. A single word wider than the
    // room widens the rectangle instead, so contains() catches both cases.
    if (dynamic_cast<const WrapPushButton*>(&button)) {
        const QRect needed =
            metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, button.text());
        return room.contains(needed);
    }
    // Two pixels of missing height are let pass: a font 19 high fits a room of 17 but not one of
    // 16.
    return metrics.horizontalAdvance(button.text()) <= room.width() &&
           metrics.height() <= room.height() + 2;
}

bool CaptionFits(const QWidget& widget) {
    if (const auto* button = qobject_cast<const QPushButton*>(&widget))
        return ButtonCaptionFits(*button);
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        // The size hint of a wrapping label is just one of many shapes its text can take, so
        // comparing with it would report labels that show whole.
        if (label->text().isEmpty() || label->wordWrap())
            return true;
        const QSize needed = label->sizeHint();
        return widget.width() >= needed.width() && widget.height() >= needed.height();
    }
    if (qobject_cast<const QCheckBox*>(&widget) || qobject_cast<const QRadioButton*>(&widget) ||
        qobject_cast<const QComboBox*>(&widget)) {
        // Only the width is held to the hint. The hint's height includes the style's padding, so a
        // control 20 high with a hint of 24 and a font of 17 passes.
        const QSize needed = widget.sizeHint();
        return widget.width() >= needed.width() && widget.height() >= widget.fontMetrics().height();
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(&widget))
        return box->fontMetrics().horizontalAdvance(box->title()) + 16 <= box->width();
    return true;
}

bool HasCaption(const QWidget& widget) {
    return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QLabel*>(&widget) ||
           qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QGroupBox*>(&widget);
}

// Whether two sibling controls cover part of each other. A frame drawn around
// others is no cover, nor is a seam of a pixel or two where designed
// coordinates touch.
bool Cover(const QWidget& one, const QWidget& other) {
    // Geometry is relative to the parent, so the comparison holds for siblings only. Controls
    // sharing 2 columns pass; sharing 3 columns and 3 rows counts as cover.
    const QRect common = one.geometry().intersected(other.geometry());
    if (common == one.geometry() || common == other.geometry())
        return false;
    constexpr int Seam = 2;
    return common.width() > Seam && common.height() > Seam;
}

void CheckHeaders(const QTableView& grid, QStringList& findings) {
    const QHeaderView* header = grid.horizontalHeader();
    for (int section = 0; section < header->count(); ++section) {
        const QString text = grid.model()->headerData(section, Qt::Horizontal).toString();
        if (header->sectionSize(section) < header->sectionSizeHint(section))
            findings << QStringLiteral("%1: header \"%2\" in a column %3 wide")
                            .arg(grid.objectName(), text)
                            .arg(header->sectionSize(section));
    }
}

void CheckChildren(const QWidget& parent, const QWidget& window, const QWidget* skipped,
                   QStringList& findings) {
    QList<const QWidget*> shown;
    for (const QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Visibility is asked relative to the window, so a window not yet shown can be examined
        // too. Leaving `skipped` here drops its whole subtree and keeps it out of the overlap
        // pairs.
        if (child->isWindow() || child == skipped || !child->isVisibleTo(&window))
            continue;
        shown << child;
        if (HasCaption(*child) && !CaptionFits(*child))
            findings << QStringLiteral("cut: ") + Describe(*child);
        if (const auto* grid = qobject_cast<const QTableView*>(child))
            CheckHeaders(*grid, findings);
        else if (!qobject_cast<const QComboBox*>(child))
            CheckChildren(*child, window, skipped, findings);
    }
    // Starting j after i takes each pair once. Deeper levels compare their own siblings in their
    // own call.
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if ((HasCaption(*shown[i]) || HasCaption(*shown[j])) && Cover(*shown[i], *shown[j]))
                findings << QStringLiteral("overlap: %1 and %2")
                                .arg(Describe(*shown[i]), Describe(*shown[j]));
}

} // namespace

QStringList CutCaptions(const QWidget& window, const QWidget* skipped) {
    QStringList findings;
    CheckChildren(window, window, skipped, findings);
    return findings;
}

void FontSizeRows() {
    QTest::addColumn<int>("pointSize");
    QTest::newRow("desktop font") << 0;
    QTest::newRow("12 points") << 12;
}

// The copy is taken before the body changes the font, and the destructor puts it back even when
// pointSize was 0. Nested objects must end in reverse order.
ApplicationFontSize::ApplicationFontSize(int pointSize) : desktop_(QApplication::font()) {
    if (pointSize <= 0)
        return;
    QFont larger = desktop_;
    larger.setPointSize(pointSize);
    QApplication::setFont(larger);
}

ApplicationFontSize::~ApplicationFontSize() {
    QApplication::setFont(desktop_);
}
