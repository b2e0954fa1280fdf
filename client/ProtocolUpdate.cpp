#include "ProtocolUpdate.h"

#include "SessionPlan.h"
#include "TestFile.h"

#include <chrono>
#include <functional>

#include <QLockFile>
#include <QString>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The lock is held for one read and one write of the file; a lock older than
// this was left by a program that died (on another machine of the class).
constexpr auto StaleLockTime = 15s;
constexpr auto LockTimeout = 20s;

class ExclusiveFileLock {
public:
    explicit ExclusiveFileLock(const fs::path& path)
        : lockPath_(path.string() + ".lock"), lock_(QString::fromStdString(lockPath_.string())) {
        lock_.setStaleLockTime(StaleLockTime);
        if (lock_.tryLock(LockTimeout))
            return;
        if (lock_.error() == QLockFile::LockFailedError)
            throw FileError(path, "файл занят другой программой");
        throw FileError(lockPath_, "не удалось создать файл блокировки");
    }

private:
    fs::path lockPath_;
    QLockFile lock_;
};

ProtocolUpdate UpdateFileProtocol(const fs::path& path, CTest& test,
                                  const std::function<void(CTest&)>& change) {
    ExclusiveFileLock lock(path);
    CTest now;
    if (ParseTest(ReadWholeFile(path), now) != ParseResult::Loaded)
        return ProtocolUpdate::TestChanged;
    FitAskCount(now);
    if (!SameQuestionsAndOptions(now, test))
        return ProtocolUpdate::TestChanged;
    change(now);
    SaveTest(now, path);
    test = std::move(now);
    return ProtocolUpdate::Written;
}

} // namespace

bool SameQuestionsAndOptions(const CTest& a, const CTest& b) {
    return a.Options == b.Options && a.Questions() == b.Questions();
}

ProtocolUpdate AddFileProtocolEntry(const fs::path& path, CTest& test, const PlpRec& entry) {
    return UpdateFileProtocol(path, test, [&](CTest& now) { now.AddProtocolEntry(entry); });
}

ProtocolUpdate ClearFileProtocol(const fs::path& path, CTest& test) {
    return UpdateFileProtocol(path, test, [](CTest& now) { now.ClearProtocol(); });
}
