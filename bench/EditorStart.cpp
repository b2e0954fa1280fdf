// test-editor's start, timed in a fresh process up to the painted question grid.

#include "bench/EditorStart.h"

#include "editor/EditorWindows.h"
#include "editor/Unit1.h"
#include "platform/Application.h"
#include "platform/StringGrid.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include <QEvent>
#include <QMdiArea>

namespace {

constexpr char ChildSwitch[] = "--editor-start";

long long CpuNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

long long MonotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Reports the moment the awaited widget has been painted and ends the process
// at once, before the windows are torn down.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(bool withTest) : withTest_(withTest) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_ && Awaited(object)) {
            done_ = true;
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    std::printf("%lld %lld\n", MonotonicNanoseconds(), CpuNanoseconds());
                    std::fflush(stdout);
                    ::_exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool Awaited(QObject* object) const {
        if (!withTest_)
            return Form1 && object == Form1->MdiArea->viewport();
        const auto* grid = qobject_cast<const StringGrid*>(object->parent());
        return grid && object == grid->viewport() && grid->isVisible() && grid->RowCount() > 2;
    }

    bool withTest_;
    bool done_ = false;
};

} // namespace

StartTimes EditorStartTimes(const std::filesystem::path& test) {
    std::string command =
        std::filesystem::read_symlink("/proc/self/exe").string() + " " + ChildSwitch;
    if (!test.empty())
        command += " '" + test.string() + "'";
    const long long start = MonotonicNanoseconds();
    FILE* child = ::popen(command.c_str(), "r");
    if (!child)
        throw std::runtime_error("cannot start " + command);
    long long painted = 0, cpu = 0;
    const bool read = std::fscanf(child, "%lld %lld", &painted, &cpu) == 2;
    if (::pclose(child) != 0 || !read)
        throw std::runtime_error("no painted window from " + command);
    return {double(painted - start) * 1e-9, double(cpu) * 1e-9};
}

bool RunAsEditorStartChild(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], ChildSwitch) != 0)
        return false;
    // The editor reads its command line from the application: the program and the test.
    std::vector<char*> arguments = {argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    int count = int(arguments.size());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(count, arguments.data(), QStringLiteral("Редактор тестов"));
    PaintWatch watch(argc > 2);
    application.installEventFilter(&watch);
    const EditorWindows windows;
    Form1->show();
    application.exec();
    return true;
}
