#pragma once

#include <QString>
#include <QStringView>

// The text a browser shows for HTML: tags dropped, entities decoded, runs of
// white space as one space, a line break ("\n") for <br> and between blocks
// (paragraphs, list items, table rows...); a no-break space stays a space.
QString HtmlToText(QStringView html);

// HTML that shows `text` ("\n" line breaks) as it is, spaces included.
QString TextToHtml(QStringView text);
