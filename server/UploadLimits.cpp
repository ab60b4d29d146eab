/*
 * Limits uploads with token buckets, one per uid and one per address. admit brings both buckets up
 * to date, works out the longer wait, and takes a token from each only if neither has run short.
 * One lock covers both tables.
 */
#include "UploadLimits.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vtlb {
namespace {

// At 12 a minute, 5 seconds give back 1 token.
double refill(int perMinute, std::chrono::steady_clock::duration elapsed) {
  return std::chrono::duration<double>(elapsed).count() * perMinute / 60.0;
}

}  // namespace

UploadLimits::Bucket& UploadLimits::Table::at(const std::string& key, int perMinute, Clock::time_point now) {
  // Pruning comes before the insertion, so it cannot erase the bucket about to be returned.
  if (buckets_.size() >= kMaxBuckets) prune(perMinute, now);
  auto [it, added] = buckets_.try_emplace(key);
  Bucket& bucket = it->second;
  if (added) {
    bucket.tokens = perMinute;
  } else {
    bucket.tokens = std::min<double>(perMinute, bucket.tokens + refill(perMinute, now - bucket.at));
  }
  bucket.at = now;
  return bucket;
}

void UploadLimits::Table::prune(int perMinute, Clock::time_point now) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    // A full bucket behaves like a new one, so erasing it changes no answer.
    if (it->second.tokens + refill(perMinute, now - it->second.at) >= perMinute) {
      it = buckets_.erase(it);
    } else {
      ++it;
    }
  }
  if (buckets_.size() < kMaxBuckets) return;
  // Still full of busy keys: forget the fullest half (they are the least owed).
  std::vector<std::pair<double, std::string>> order;
  order.reserve(buckets_.size());
  for (const auto& entry : buckets_) order.emplace_back(entry.second.tokens, entry.first);
  // Puts the fullest half in front, without the cost of a full sort.
  std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(order.size() / 2), order.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < order.size() / 2; ++i) buckets_.erase(order[i].second);
}

std::optional<int> UploadLimits::admit(const std::string& uid, const std::string& address, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(lock_);
  Bucket* byUid = settings_.perUidPerMinute > 0 ? &uids_.at(uid, settings_.perUidPerMinute, now) : nullptr;
  Bucket* byAddress =
      settings_.perAddressPerMinute > 0 ? &addresses_.at(address, settings_.perAddressPerMinute, now) : nullptr;
  double wait = 0;
  // With 0.4 tokens at 12 a minute, 0.6 is missing and the wait is 3 seconds.
  if (byUid && byUid->tokens < 1) wait = std::max(wait, (1 - byUid->tokens) * 60.0 / settings_.perUidPerMinute);
  if (byAddress && byAddress->tokens < 1) {
    wait = std::max(wait, (1 - byAddress->tokens) * 60.0 / settings_.perAddressPerMinute);
  }
  // Returns before any token is taken, so refused uploads cost nothing.
  if (wait > 0) return std::max(1, static_cast<int>(std::ceil(wait)));
  if (byUid) byUid->tokens -= 1;
  if (byAddress) byAddress->tokens -= 1;
  return std::nullopt;
}

}  // namespace vtlb
