// Wrong class codes: a growing wait for the address that sends them.

#include "server/CodeGuard.h"

#include <algorithm>
#include <vector>

namespace {

// An address quiet for this long starts afresh.
constexpr std::chrono::minutes ForgetAfter{15};
// Addresses remembered at most, so that a flood cannot fill the memory.
constexpr std::size_t MaxPeers = 10000;

} // namespace

std::chrono::seconds CodeGuard::WaitFor(const std::string& peer, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    const auto found = peers_.find(peer);
    if (found == peers_.end() || found->second.Until <= now)
        return std::chrono::seconds(0);
    return std::chrono::ceil<std::chrono::seconds>(found->second.Until - now);
}

void CodeGuard::Failed(const std::string& peer, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (peers_.size() >= MaxPeers)
        Forget(now);
    Record& record = peers_[peer];
    ++record.Failures;
    record.Last = now;
    if (record.Failures > FreeTries) {
        // 2, 4, 8... seconds.
        const int doublings = std::min(record.Failures - FreeTries, 6);
        record.Until =
            now + std::min<std::chrono::seconds>(std::chrono::seconds(1 << doublings), LongestWait);
    }
}

void CodeGuard::Forget(Clock::time_point now) {
    std::erase_if(peers_, [&](const auto& peer) { return now - peer.second.Last > ForgetAfter; });
    // Still full: the oldest half goes.
    if (peers_.size() >= MaxPeers) {
        std::vector<Clock::time_point> lasts;
        for (const auto& [address, record] : peers_)
            lasts.push_back(record.Last);
        std::nth_element(lasts.begin(), lasts.begin() + lasts.size() / 2, lasts.end());
        const Clock::time_point middle = lasts[lasts.size() / 2];
        std::erase_if(peers_, [&](const auto& peer) { return peer.second.Last < middle; });
    }
}
