// The common form of the printed reports.

#include "reports/ReportDocument.h"

#include <QFont>
#include <QUrl>

namespace {

const QString StyleSheet =
    QStringLiteral("h1 { font-size: 15pt; margin-bottom: 4px; }"
                   "h2 { font-size: 12pt; margin-top: 16px; margin-bottom: 6px; }"
                   "th { background-color: #e8e8e8; font-weight: bold; text-align: left; }"
                   ".note { color: #555555; font-size: 9pt; }"
                   ".number { text-align: right; }"
                   ".flag { color: #a03000; }");

constexpr int BarWidth = 160;

} // namespace

ReportDocument::ReportDocument(const QString& title, const QString& documentTitle)
    : document_(std::make_unique<QTextDocument>()), title_(title),
      documentTitle_(documentTitle.isEmpty() ? title : documentTitle) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(10);
    document_->setDefaultFont(font);
    document_->setDefaultStyleSheet(StyleSheet);
}

QString ReportDocument::Picture(const QImage& image, int width, int height) {
    const QUrl name(QStringLiteral("picture:%1").arg(++pictures_));
    document_->addResource(QTextDocument::ImageResource, name, image);
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">")
        .arg(name.toString())
        .arg(width)
        .arg(height);
}

std::unique_ptr<QTextDocument> ReportDocument::Finish(const QString& body) {
    document_->setHtml(QStringLiteral("<h1>%1</h1>").arg(title_.toHtmlEscaped()) + body);
    // Setting the HTML empties the title; the PDF's own title comes from it.
    document_->setMetaInformation(QTextDocument::DocumentTitle, documentTitle_);
    return std::move(document_);
}

QString Bar(double share) {
    const int filled = std::max(1, int(share * BarWidth + 0.5));
    return QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"%1\" "
                          "bgcolor=\"#4a78b5\">&nbsp;</td></tr></table>")
        .arg(filled);
}
