// The stronger and the weaker third of the attempts.

#include "grading/AttemptGroups.h"

#include <algorithm>
#include <functional>
#include <numeric>

std::vector<AttemptGroup> GroupsOf(const std::vector<std::uint64_t>& points) {
    const std::size_t count = points.size();
    std::vector<AttemptGroup> groups(count, AttemptGroup::Middle);
    if (count < 3 ||
        std::adjacent_find(points.begin(), points.end(), std::not_equal_to<>()) == points.end())
        return groups;
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return points[a] < points[b]; });
    const std::size_t third = count / 3;
    for (std::size_t i = 0; i < third; ++i) {
        groups[order[i]] = AttemptGroup::Weaker;
        groups[order[count - 1 - i]] = AttemptGroup::Stronger;
    }
    return groups;
}
