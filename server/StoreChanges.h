#pragma once

#include "server/ClassStore.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QByteArray>

struct StoredAnswer {
    std::string AttemptId;
    std::uint16_t Index = 0;
    QByteArray Data;
    std::int64_t At = 0;
};

// What a store holds that another has not been given yet: new rows, and rows that changed
// since (a class or an attempt that ended). A class's certificate, key and code never leave
// the computer it ran on.
struct StoreChanges {
    std::vector<StoredClass> Classes;
    std::vector<StoredTest> Tests;
    std::vector<StoredAttempt> Attempts;
    std::vector<StoredAnswer> Answers;
    std::vector<StoredResult> Results;
    // More waits than one batch took.
    bool More = false;

    bool Empty() const;
    std::size_t Rows() const;
};

// Gives the changes to `into`, inside the caller's transaction. Giving them again changes
// nothing: every row is keyed by its own id.
void CopyChanges(const StoreChanges& changes, ClassStore& into);
