/*
 * Settles how many questions a session asks, and which ones in what order.
 */
#include "protocol/SessionPlan.h"

#include <algorithm>

void FitAskCount(CTest& test) {
    test.Options.AskCount = std::min(test.Options.AskCount, test.QuestionCount());
}

std::vector<std::uint16_t> QuestionOrder(const CTest& test, Random& random) {
    // Capping at the question count leaves DrawUntaken a free number for each draw; without one
    // its loop would not end.
    const std::uint16_t asked = std::min(test.Options.AskCount, test.QuestionCount());
    std::vector<std::uint16_t> order(asked);
    if (!test.Options.RandomSubset) {
        for (std::uint16_t i = 0; i < asked; ++i)
            order[i] = i;
        return order;
    }
    std::vector<bool> chosen(test.QuestionCount(), false);
    for (std::uint16_t& question : order)
        question = std::uint16_t(DrawUntaken(test.QuestionCount(), chosen, random));
    return order;
}
