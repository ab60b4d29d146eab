#pragma once
// How often one player (uid) and one peer address may upload: a bucket of `perMinute` uploads
// each, refilled evenly over a minute, so a burst of up to `perMinute` passes and then one
// upload every 60/perMinute s. An upload past the limit is answered 429 with Retry-After (the
// whole seconds until the bucket holds one upload again). 0 turns a limit off.
//
//   vtlb::UploadLimits limits({12, 600});
//   if (auto wait = limits.admit(uid, address, now)) answer 429, Retry-After: *wait
//
// The buckets live in this process: with several processes behind one address each counts on
// its own. Buckets that have filled up again are forgotten, so the table holds only the players
// and addresses of the last minute (at most kMaxBuckets; past that the fullest go first).
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace vtlb {

struct UploadLimitSettings {
  int perUidPerMinute = 12;
  int perAddressPerMinute = 600;
};

class UploadLimits {
 public:
  using Clock = std::chrono::steady_clock;
  explicit UploadLimits(UploadLimitSettings settings) : settings_(settings) {}

  // Nothing when the upload may go ahead (it is counted), else the seconds to wait (1 or more).
  std::optional<int> admit(const std::string& uid, const std::string& address, Clock::time_point now);

  static constexpr std::size_t kMaxBuckets = 200000;

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point at;
  };
  class Table {
   public:
    // The bucket of `key` brought to `now`; a new one is full.
    Bucket& at(const std::string& key, int perMinute, Clock::time_point now);
    void prune(int perMinute, Clock::time_point now);

   private:
    std::unordered_map<std::string, Bucket> buckets_;
  };

  UploadLimitSettings settings_;
  std::mutex lock_;
  Table uids_;
  Table addresses_;
};

}  // namespace vtlb
