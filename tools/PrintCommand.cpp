// test-tool print: the test, its key, the protocol or the statistics as an A4 PDF.

#include "reports/PdfFile.h"
#include "reports/ProtocolReport.h"
#include "reports/QuestionPaper.h"
#include "reports/ReportStrings.h"
#include "reports/StatisticsReport.h"
#include "tools/Command.h"
#include "tools/LoadForTool.h"
#include "tools/StatisticsOfFile.h"
#include "tools/ToolError.h"
#include "tools/ToolIO.h"

#include <memory>

#include <QFile>
#include <QGuiApplication>

namespace {

// Laying out text needs Qt's fonts, which need a QGuiApplication: one on the offscreen
// platform, so that printing needs no display. A program that already has one lends it.
class PrintingApplication {
public:
    PrintingApplication() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        if (QCoreApplication::instance())
            throw ToolError(ExitStatus::BadUsage, "print: needs a graphical Qt application");
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }

private:
    char name_[10] = "test-tool";
    char option_[10] = "-platform";
    char platform_[10] = "offscreen";
    int argc_ = 3;
    char* argv_[4] = {name_, option_, platform_, nullptr};
    std::unique_ptr<QGuiApplication> application_;
};

std::unique_ptr<QTextDocument> Document(const Arguments& arguments) {
    const std::string& path = arguments.Positional(0);
    const QString title = TestName(QFile::decodeName(path.c_str()));
    if (arguments.Has("--protocol"))
        return ProtocolReport(LoadStatistics(path).Figures, title);
    if (arguments.Has("--stats")) {
        const StatisticsOfFile loaded = LoadStatistics(path);
        return StatisticsReport(loaded.Test, loaded.Figures, title);
    }
    return QuestionPaper(LoadForTool(path), title, arguments.Has("--key"));
}

void RunPrint(const Arguments& arguments, ToolStreams&) {
    const auto pdf = arguments.Value("--pdf");
    if (!pdf)
        throw UsageError("print: --pdf OUT expected, the one output there is");
    if (arguments.Has("--key") + arguments.Has("--protocol") + arguments.Has("--stats") > 1)
        throw UsageError("print: --key, --protocol and --stats exclude each other");
    const PrintingApplication application;
    const std::unique_ptr<QTextDocument> document = Document(arguments);
    const auto orientation =
        arguments.Has("--stats") ? StatisticsOrientation : QPageLayout::Portrait;
    WriteOutputFile(*pdf, PdfOf(*document, orientation).toStdString());
}

} // namespace

Command PrintCommand() {
    return {
        {"print",
         {"FILE"},
         {{"--pdf", true}, {"--key", false}, {"--protocol", false}, {"--stats", false}}},
        "the test, its protocol or its statistics as a PDF for paper",
        "Usage: test-tool print FILE --pdf OUT [--key | --protocol | --stats]\n"
        "Writes an A4 PDF to OUT (the statistics sideways), as the programs print it:\n"
        "  (none)      the test for paper: a line for the name, class and date, then each\n"
        "              question with its pictures and its options in stored order, numbered\n"
        "              in the question's style, and a line to write a typed answer on\n"
        "  --key       the same with the answer key: the correct options marked, what each\n"
        "              option earns under the test's scoring rule, each question's maximum\n"
        "  --protocol  the protocol: one row per attempt with the test-taker data, points,\n"
        "              maximum, percentage and grade, graded anew as the client does\n"
        "  --stats     the statistics that 'test-tool stats' gives, with bars for the\n"
        "              distributions of the grades and of the points\n"
        "Needs no display: the text is laid out on Qt's offscreen platform.\n",
        RunPrint,
    };
}
