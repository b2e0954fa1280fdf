#include "AttemptDelivery.h"

#include "AttemptStore.h"
#include "FileIO.h"
#include "ProtocolUpdate.h"

namespace fs = std::filesystem;

namespace {

Delivery FromUpdate(ProtocolUpdate update) {
    switch (update) {
    case ProtocolUpdate::Written:
        return Delivery::Written;
    case ProtocolUpdate::TestChanged:
        return Delivery::TestChanged;
    case ProtocolUpdate::ProtocolFull:
        return Delivery::ProtocolFull;
    case ProtocolUpdate::LockStuck:
        break;
    }
    return Delivery::LockStuck;
}

// For whoever opens the outbox file.
std::string ReasonText(const DeliveryResult& result) {
    switch (result.Result) {
    case Delivery::TestChanged:
        return "the test was changed after the attempt began";
    case Delivery::ProtocolFull:
        return "the protocol of the test is full";
    case Delivery::LockStuck:
        return "another program held the test file too long";
    case Delivery::FileFailed:
        return "file error: " + result.FileErrorText;
    case Delivery::Written:
        break;
    }
    return {};
}

} // namespace

DeliveryResult DeliverAttempt(const fs::path& path, CTest& test, AttemptRecord attempt,
                              const LockWaiting& waiting) {
    DeliveryResult result;
    if (!test.Options.KeepProtocol) {
        RemoveJournal(path);
        result.Result = FromUpdate(AddFileProtocolEntry(path, test, attempt.Entry, waiting));
        return result;
    }
    try {
        result.Result = FromUpdate(AddFileProtocolEntry(path, test, attempt.Entry, waiting));
    } catch (const FileError& error) {
        result.Result = Delivery::FileFailed;
        result.FileErrorText = error.what();
    }
    if (result.Result == Delivery::Written) {
        RemoveFromOutbox(attempt);
    } else {
        attempt.Kind = AttemptKind::Outbox;
        attempt.Reason = ReasonText(result);
        result.KeptAt = KeepInOutbox(attempt);
    }
    RemoveJournal(path);
    return result;
}
