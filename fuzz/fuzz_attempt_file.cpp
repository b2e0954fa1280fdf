// Any bytes are a journal or an outbox file, or a refusal that says why; an
// attempt read writes out and reads back as it was.

#include "fuzz/FuzzCheck.h"
#include "protocol/AttemptRecord.h"

namespace {

void CheckRead(const AttemptRecord& record, AttemptKind kind) {
    Require(record.Kind == kind, "the kind asked for");
    Require(record.Id.size() == 32 && record.TestFingerprint.size() == 64,
            "an attempt and a test named in full");
    Require(record.Entry.Answers.size() <= MaxQuestions &&
                record.Entry.User.size() <= MaxTextLength,
            "no more than an entry of the test file holds");
    Require(record.Current == 0 || record.Current < record.Entry.Answers.size(),
            "the current question is one asked");
    AttemptRecord again;
    try {
        again = AttemptFromJson(AttemptToJson(record), kind);
    } catch (const AttemptFormatError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        Broken("an attempt read writes out as a file that reads");
    }
    Require(again == record, "an attempt read writes out and reads back as it was");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    for (const AttemptKind kind : {AttemptKind::Journal, AttemptKind::Outbox}) {
        try {
            CheckRead(AttemptFromJson(bytes, kind), kind);
        } catch (const AttemptFormatError& error) {
            Require(*error.what() != '\0', "a refusal says why");
        }
    }
    return 0;
}
