// A test file's statistics, its protocol read entry by entry.

#include "tools/StatisticsOfFile.h"

#include "tools/LoadForTool.h"

#include <optional>

// Feeds each protocol entry to a statistics builder while the file loads, creating the builder at
// the first entry.
StatisticsOfFile LoadStatistics(const std::filesystem::path& path) {
    std::optional<StatisticsBuilder> builder;
    CTest test = LoadForTool(path, std::nullopt, [&](const CTest& questions, const PlpRec& entry) {
        if (!builder)
            builder.emplace(questions);
        builder->AddAttempt(entry);
    });
    // An empty protocol never ran the callback, so the builder starts here.
    if (!builder)
        builder.emplace(test);
    return {std::move(test), builder->Finish()};
}
