// Any request, with no token, the token of a fresh attempt, of one that lives
// through the run or a made-up one, gets a reply the service means: a status it gives, a body of
// JSON, and a refusal that says why; what a reply says was stored is in the store.

#include "classroom/ClassApi.h"
#include "classroom/ClassMessages.h"
#include "common/Cp1251Literal.h"
#include "common/TestFile.h"
#include "fuzz/FuzzCheck.h"
#include "server/ClassService.h"
#include "server/SqliteClassStore.h"

#include <memory>
#include <set>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// One choice, several choices, a typed answer and a kind the programs do not
// know, with a time limit and a protocol kept.
CTest ClassTest() {
    CTest test;
    test.Options.KeepProtocol = true;
    test.Options.TimeMode = TimeForTest;
    test.Options.Seconds = 600;
    test.Options.Formula = "@ \"\\%\"";
    TestRec one;
    one.Text = Cp1251("Сколько будет 2 + 3?");
    one.Answers = {{"4", 0, false}, {"5", 5, true}};
    test.AddQuestion(one);
    TestRec several;
    several.AnswerKind = SeveralChoices;
    several.Answers = {{"2", 2, true}, {"3", 0, false}, {"4", 2, true}};
    test.AddQuestion(several);
    TestRec typed;
    typed.AnswerKind = TypedAnswer;
    typed.Answers = {{Cp1251("москва"), 3, true}};
    test.AddQuestion(typed);
    TestRec unknown;
    unknown.AnswerKind = 3;
    test.AddQuestion(unknown);
    test.Options.AskCount = test.QuestionCount();
    return test;
}

struct Class {
    std::unique_ptr<StoreWorker> Store;
    std::unique_ptr<ClassService> Service;
    QString Code;
    std::string LastingToken;

    std::size_t Joins = 0;

    // Joins a new attempt of a pupil of their own; returns its token.
    std::string Join() {
        const ServiceReply joined =
            Service->Handle({ClassApi::JoinPath,
                             {},
                             JoinRequestJson({Code,
                                              std::int32_t(Service->Setup().Tests[0].Id),
                                              "pupil " + std::to_string(++Joins),
                                              "pc",
                                              {},
                                              {}}),
                             "127.0.0.1"});
        return JoinedFromJson(WireObject::Parse(joined.Body)).Token.toStdString();
    }
};

Class& TheClass() {
    static Class made = [] {
        Class made;
        made.Store = std::make_unique<StoreWorker>(
            [] { return std::make_unique<SqliteClassStore>(":memory:"); });
        CTest test = ClassTest();
        Random random(1);
        const std::vector<std::uint8_t> bytes = SerializeTest(test, random);
        StoredTest stored{
            0, 0, "/nonexistent/class.test", "class.test",
            QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))};
        ClassSetup setup;
        setup.Code = {0x12345, 0x0FEDCBA987654321};
        setup.ClassId = made.Store->Run([&](ClassStore& store) {
            const std::int64_t id = store.AddClass({0, setup.Code.Secret, "c", "k", 0});
            stored.ClassId = id;
            stored.Id = store.AddTest(stored);
            return id;
        });
        setup.Tests.push_back(ServedTestOf(stored));
        made.Service = std::make_unique<ClassService>(*made.Store, std::move(setup));
        made.Code = QString::fromStdString(FormatClassCode(made.Service->Setup().Code));
        made.LastingToken = made.Join();
        return made;
    }();
    return made;
}

const std::set<int> Statuses = {200, 400, 401, 403, 404, 409, 422, 429};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    TheClass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > ClassApi::MaxRequestBody)
        return 0;
    Class& theClass = TheClass();
    static const char* const paths[] = {ClassApi::TestsPath,  ClassApi::JoinPath,
                                        ClassApi::AnswerPath, ClassApi::FinishPath,
                                        ClassApi::StatusPath, "/api/1/other"};
    ServiceRequest request;
    request.Path = paths[data[0] % std::size(paths)];
    switch (data[1] % 4) {
    case 0:
        break;
    case 1:
        request.Authorization = "Bearer " + theClass.Join();
        break;
    case 2:
        request.Authorization = "Bearer " + theClass.LastingToken;
        break;
    default:
        request.Authorization = "Bearer " + std::string(64, 'a');
        break;
    }
    // A few wrong codes would keep the address waiting for ever after.
    request.Peer = std::to_string(data[1]) + "." + std::to_string(size);
    QByteArray body(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    body.replace("%CODE%", theClass.Code.toLatin1());
    request.Body = body;

    const ServiceReply reply = theClass.Service->Handle(request);
    Require(Statuses.contains(reply.Status), "a status the service gives");
    try {
        const WireObject json = WireObject::Parse(reply.Body);
        if (reply.Status != 200) {
            const ErrorReply refusal = ErrorFromJson(json);
            Require(!refusal.Error.isEmpty() && !refusal.Message.isEmpty(), "a refusal says why");
        } else if (request.Path == ClassApi::AnswerPath) {
            const AnswerStored stored = AnswerStoredFromJson(json);
            const ServiceReply status = theClass.Service->Handle(
                {ClassApi::StatusPath, request.Authorization, "{}", request.Peer});
            const AttemptStatus now = StatusFromJson(WireObject::Parse(status.Body));
            Require(std::ranges::find(now.Answered, stored.Index) != now.Answered.end(),
                    "an answer taken is in the store");
        }
    } catch (const WireFormatError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        Broken("a reply the service means");
    }
    return 0;
}
