#pragma once

#include <QByteArray>
#include <QPagedPaintDevice>
#include <QTextDocument>

// Lays a report out on the pages of a printer or a PDF writer: A4, margins of 15 mm, the page
// numbers at the foot.
void PrintReport(QTextDocument& document, QPagedPaintDevice& device);

// The report as the bytes of a PDF file.
QByteArray PdfOf(QTextDocument& document);
