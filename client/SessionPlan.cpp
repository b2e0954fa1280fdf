#include "SessionPlan.h"

#include <algorithm>

void FitAskCount(CTest& test) {
    test.Options.AskCount = std::min(test.Options.AskCount, test.QuestionCount());
}

std::vector<std::uint16_t> QuestionOrder(const CTest& test, Random& random) {
    const std::uint16_t asked = std::min(test.Options.AskCount, test.QuestionCount());
    std::vector<std::uint16_t> order(asked);
    if (!test.Options.RandomSubset) {
        for (std::uint16_t i = 0; i < asked; ++i)
            order[i] = i;
        return order;
    }
    std::vector<bool> chosen(test.QuestionCount(), false);
    for (std::uint16_t& question : order) {
        std::uint32_t drawn = 0;
        do
            drawn = random.Below(test.QuestionCount());
        while (chosen[drawn]);
        chosen[drawn] = true;
        question = std::uint16_t(drawn);
    }
    return order;
}
