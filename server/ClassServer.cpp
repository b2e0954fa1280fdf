// The class's server: its parts started, continued after a stop, and ended.

#include "server/ClassServer.h"

#include "common/FileIO.h"
#include "common/TestFile.h"
#include "server/ProtocolWriter.h"
#include "server/ServiceAnnouncer.h"
#include "server/SqliteClassStore.h"
#include "server/StoreWorker.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace fs = std::filesystem;

namespace {

// Wall-clock time, because the values are stored and must keep their meaning after a restart; a
// steady clock's would not.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

QString FileName(const fs::path& path) {
    return QString::fromStdString(path.filename().string());
}

// The test of the file, less its protocol, as the store keeps it.
QByteArray ServedBytes(const fs::path& path) {
    CTest test;
    std::string reason;
    ParseResult read = ParseResult::NotATest;
    try {
        read = ReadTestFile(path, test, &reason);
    } catch (const FileError& error) {
        throw ServerError("Тест " + path.string() + " не удалось прочитать: " + error.what());
    }
    if (read != ParseResult::Loaded)
        throw ServerError("Файл " + path.string() + " не является тестом или повреждён.");
    test.ClearProtocol();
    Random random = Random::FromClock();
    const std::vector<std::uint8_t> bytes = SerializeTest(test, random);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Keeps the order of the tests, which Start relies on when it compares lists.
std::vector<std::string> PathsOf(const std::vector<StoredTest>& tests) {
    std::vector<std::string> paths;
    for (const StoredTest& test : tests)
        paths.push_back(test.Path);
    return paths;
}

// The class a stop left open, and its tests.
struct OpenClass {
    // Empty when no class is open, and then Tests is empty too.
    std::optional<StoredClass> Class;
    std::vector<StoredTest> Tests;
};

// Has the shape StoreWorker::Run takes, so the class and its tests are read in one call.
OpenClass OpenClassOf(ClassStore& store) {
    OpenClass open{store.OpenClass(), {}};
    if (open.Class)
        open.Tests = store.ClassTests(open.Class->Id);
    return open;
}

} // namespace

fs::path DefaultDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
}

// Builds the parts that live as long as the server: the folder, the store in it, then the writer
// that works on the store. Serving begins only with Start. Failures of the folder and the store
// come out as ServerError with the path in the message.
ClassServer::ClassServer(ServerSettings settings) : settings_(std::move(settings)) {
    std::error_code error;
    // A folder that already exists is no error.
    fs::create_directories(settings_.DataFolder, error);
    if (error)
        throw ServerError("Папку данных сервера " + settings_.DataFolder.string() +
                          " создать не удалось: " + error.message());
    const fs::path file = settings_.DataFolder / "class.sqlite";
    try {
        store_ = std::make_unique<StoreWorker>(
            [file] { return std::make_unique<SqliteClassStore>(file); });
    } catch (const StoreError& failure) {
        throw ServerError("Базу данных сервера " + file.string() +
                          " открыть не удалось: " + failure.what());
    }
    writer_ = std::make_unique<ProtocolWriter>(*store_, settings_.DataFolder / "outbox",
                                               settings_.Waiting);
    if (settings_.School)
        school_ = std::make_unique<SchoolCopy>(file, *settings_.School, QHostInfo::localHostName());
}

// Serving stops first, so that no request or tick can reach what is destroyed next. The store goes
// last, because the writer and the service hold references to it.
ClassServer::~ClassServer() {
    StopServing();
    writer_.reset();
    school_.reset();
    service_.reset();
    store_.reset();
}

std::vector<fs::path> ClassServer::OpenClassTests() {
    const std::vector<std::string> paths = PathsOf(store_->Run(OpenClassOf).Tests);
    return {paths.begin(), paths.end()};
}

ClassSetup ClassServer::ResumedSetup(const StoredClass& open,
                                     const std::vector<StoredTest>& tests) {
    ClassSetup setup;
    setup.ClassId = open.Id;
    // The code is made again from the stored secret and certificate, so a continued class keeps
    // the code its pupils already have.
    setup.Code = {open.Secret, IdentityPin({open.CertificatePem, open.KeyPem})};
    for (const StoredTest& test : tests)
        setup.Tests.push_back(ServedTestOf(test));
    return setup;
}

ClassSetup ClassServer::NewClass(const std::vector<fs::path>& paths, const QString& schoolClass,
                                 ServerIdentity& identity) {
    std::vector<StoredTest> tests;
    // Each file is read before anything is added to the store: a test that can't be read throws
    // here and leaves no half-made class. The two zeros stand in for ids until the store gives
    // them.
    for (const fs::path& path : paths)
        tests.push_back({0, 0, path.string(), FileName(path), ServedBytes(path)});
    identity = MakeServerIdentity();
    StoredClass added;
    // The bound is exclusive, so the secret runs from 0 to 2^SecretBits - 1.
    added.Secret = QRandomGenerator::system()->bounded(1u << ClassCode::SecretBits);
    added.CertificatePem = identity.CertificatePem;
    added.KeyPem = identity.KeyPem;
    added.StartedAt = NowMs();
    added.SchoolClass = schoolClass;
    // The class goes in first, since each test needs its id. The tests are changed in place, so
    // ResumedSetup below sees the ids the store gave.
    added.Id = store_->Run([&](ClassStore& store) {
        const std::int64_t id = store.AddClass(added);
        for (StoredTest& test : tests) {
            test.ClassId = id;
            test.Id = store.AddTest(test);
        }
        return id;
    });
    return ResumedSetup(added, tests);
}

// Continues the class a stop left open if it had the same tests, and otherwise ends it and makes a
// new one. In a continued class the stored school class stays and `schoolClass` is not used. The
// service is made before the front that serves it, and the ticker and the announcement come only
// once the port is open.
void ClassServer::Start(const std::vector<fs::path>& tests, const QString& schoolClass) {
    StopServing();
    std::vector<fs::path> paths;
    // Made absolute and normal so that one file compares equal however it was given:
    // tests/../a.test and a.test are the same path here.
    for (const fs::path& test : tests)
        paths.push_back(fs::absolute(test).lexically_normal());
    std::vector<std::string> wanted;
    for (const fs::path& path : paths)
        wanted.push_back(path.string());

    const OpenClass open = store_->Run(OpenClassOf);
    ServerIdentity identity;
    ClassSetup setup;
    // The order counts as well: a class of a and b is not continued for b and a.
    continued_ = open.Class && PathsOf(open.Tests) == wanted;
    try {
        if (continued_) {
            // The same certificate again, since the class code holds its pin.
            identity = {open.Class->CertificatePem, open.Class->KeyPem};
            setup = ResumedSetup(*open.Class, open.Tests);
        } else {
            EndOpenClass();
            setup = NewClass(paths, schoolClass, identity);
        }
    } catch (const StoreError& failure) {
        throw ServerError(std::string("Базой данных сервера воспользоваться не удалось: ") +
                          failure.what());
    }

    service_ = std::make_unique<ClassService>(*store_, std::move(setup));
    service_->Grace = settings_.Grace;
    // Holds plain pointers to the writer and the school copy, not to this object. Both live until
    // the destructor, which stops serving before it drops them.
    service_->ResultsAdded = [writer = writer_.get(), school = school_.get()] {
        writer->Wake();
        if (school)
            school->Wake();
    };
    // Results may be waiting from before this start, or from the class just ended.
    writer_->Wake();
    front_ = std::make_unique<HttpsFront>(*service_, identity, settings_.Recorder);
    try {
        front_->Listen(settings_.Host, settings_.Port);
    } catch (const ServerError&) {
        // Without a front, Port() gives 0. The class stays open in the store, so another Start
        // with the same tests continues it.
        front_.reset();
        throw;
    }
    ticker_ = std::jthread([this](std::stop_token stop) { Tick(stop); });
    if (settings_.Announce)
        announcer_ = std::make_unique<ServiceAnnouncer>(
            "Сервер тестирования на " + QHostInfo::localHostName().toStdString(), Port());
}

// The class is ended through a service of its own, which closes the attempts a stop left
// unfinished before the class itself is marked as ended. With no class open it does nothing.
void ClassServer::EndOpenClass() {
    const OpenClass open = store_->Run(OpenClassOf);
    if (!open.Class)
        return;
    ClassService ending(*store_, ResumedSetup(*open.Class, open.Tests));
    ending.EndEveryAttempt();
    store_->Run([&](ClassStore& store) { store.EndClass(open.Class->Id, NowMs()); });
    // The service above has no ResultsAdded set, so the writer is woken by hand.
    writer_->Wake();
}

void ClassServer::Tick(std::stop_token stop) {
    std::unique_lock lock(tickMutex_);
    // The predicate is always false, so the wait ends after a second or at once on a stop request,
    // and gives false both times. The loop is therefore left only through the check below.
    while (!tick_.wait_for(lock, stop, std::chrono::seconds(1), [] { return false; })) {
        if (stop.stop_requested())
            return;
        // An exception leaving the thread's function would end the whole program.
        try {
            service_->CloseOverdue();
        } catch (const std::exception&) {
            // The store failed; the next tick tries again.
        }
    }
}

// Takes the parts down in the reverse order of Start: the announcement, so that nobody new is sent
// here, then the ticker, then the front. Each step copes with a part that isn't there, so it can
// be called before a start and twice in a row. The service stays, so Code, Pupils and Tests still
// answer afterwards.
void ClassServer::StopServing() {
    announcer_.reset();
    if (ticker_.joinable()) {
        ticker_.request_stop();
        ticker_.join();
    }
    if (front_)
        front_->Stop();
    front_.reset();
}

// Empty until the first Start has made a service.
QString ClassServer::Code() const {
    return service_ ? QString::fromStdString(FormatClassCode(service_->Setup().Code)) : QString();
}

std::uint16_t ClassServer::Port() const {
    return front_ ? front_->Port() : 0;
}

QStringList ClassServer::Addresses() const {
    QStringList addresses;
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            addresses << QStringLiteral("%1:%2").arg(address.toString()).arg(Port());
    // A computer without a network still gets an address that works on itself.
    if (addresses.isEmpty())
        addresses << QStringLiteral("127.0.0.1:%1").arg(Port());
    return addresses;
}

std::vector<PupilRow> ClassServer::Pupils() {
    return service_ ? service_->Pupils() : std::vector<PupilRow>{};
}

bool ClassServer::AllowMove(const std::string& attemptId, bool allowed) {
    return service_ && service_->AllowMove(attemptId, allowed);
}

const std::vector<ServedTest>& ClassServer::Tests() const {
    // Static because a reference is returned, and it must outlive the call.
    static const std::vector<ServedTest> none;
    return service_ ? service_->Setup().Tests : none;
}

// Stops serving before it ends the attempts, so no answer comes in while they are being closed.
// Once the class is marked as ended, the next Start makes a new one even for the same tests.
void ClassServer::EndClass() {
    if (!service_)
        return;
    StopServing();
    service_->EndEveryAttempt();
    const std::int64_t classId = service_->Setup().ClassId;
    store_->Run([&](ClassStore& store) { store.EndClass(classId, NowMs()); });
    writer_->Wake();
}

std::size_t ClassServer::WriteWaiting() {
    return writer_->Pass();
}

std::optional<SchoolCopyState> ClassServer::School() const {
    // No value means that no school database is set, as opposed to a copy with a state to report.
    if (!school_)
        return std::nullopt;
    return school_->State();
}
