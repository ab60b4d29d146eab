// leaderboard_load: many concurrent players against one or more leaderboard servers.
//
//   leaderboard_load --target 127.0.0.1:8080 [--target ...] [--threads 32] [--seconds 5]
//                    [--players 10000] [--upload-share 20] [--seed] [--slow-heads N]
//
// Each thread is one keep-alive connection to one target (threads are spread over the targets).
// A request is an upload of a random player's score with probability upload-share percent, else a
// ranking of the top 30 for a random player. --seed first uploads every player once. Prints one
// line: requests, errors, requests per second, p50 and p99 latency in milliseconds.
// --slow-heads N: first opens N more connections to the first target that send a request head one
// line a second and never finish it (the slow-client attack); the figures are then those of the
// ordinary requests beside them.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
  std::vector<std::pair<std::string, int>> targets;
  int threads = 32;
  double seconds = 5;
  int players = 10000;
  int uploadShare = 20;
  bool seed = false;
  int slowHeads = 0;
};

// A connection that sends a request head one line at a time and never ends it; -1 when refused.
int openSlowHead(const std::string& host, int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, host.c_str(), &to.sin_addr);
  const char head[] = "GET /leaderboard/top?rid=corvatine&count=30&uid=slow HTTP/1.1\r\nHost: x\r\n";
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 ||
      send(fd, head, sizeof head - 1, MSG_NOSIGNAL) < 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// True only for status 200; a request that got no answer leaves res empty and counts as a failure
// too. Player 15 gets avatar 1, from 15 % 14.
bool upload(httplib::Client& http, int player, int score) {
  const std::string uid = "player-" + std::to_string(player);
  const std::string value = "{\"nickname\":\"P" + std::to_string(player) +
                            "\",\"avatar\":" + std::to_string(player % 14) + ",\"score\":" + std::to_string(score) +
                            "}";
  httplib::MultipartFormDataItems form = {{"rid", "corvatine", "", ""}, {"uid", uid, "", ""}, {"value", value, "", ""}};
  auto res = http.Post("/leaderboard/update", form);
  return res && res->status == 200;
}

// Spells the uid as upload does, so it asks about players that upload can have stored.
bool ranking(httplib::Client& http, int player) {
  const std::string path = "/leaderboard/top?rid=corvatine&count=30&uid=player-" + std::to_string(player);
  auto res = http.Get(path.c_str());
  return res && res->status == 200;
}

bool parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seed") {
      o->seed = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (arg == "--target") {
      const std::size_t colon = value.rfind(':');
      if (colon == std::string::npos) return false;
      o->targets.emplace_back(value.substr(0, colon), std::atoi(value.c_str() + colon + 1));
    } else if (arg == "--threads") {
      o->threads = std::max(1, std::atoi(value.c_str()));
    } else if (arg == "--seconds") {
      o->seconds = std::atof(value.c_str());
    } else if (arg == "--players") {
      o->players = std::max(1, std::atoi(value.c_str()));
    } else if (arg == "--slow-heads") {
      o->slowHeads = std::clamp(std::atoi(value.c_str()), 0, 20000);
    } else if (arg == "--upload-share") {
      o->uploadShare = std::clamp(std::atoi(value.c_str()), 0, 100);
    } else {
      return false;
    }
  }
  return !o->targets.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, &o)) {
    std::fprintf(stderr,
                 "usage: leaderboard_load --target HOST:PORT [--target ...] [--threads N] [--seconds S]\n"
                 "                        [--players N] [--upload-share PERCENT] [--seed] [--slow-heads N]\n");
    return 2;
  }
  if (o.seed) {
    std::vector<std::thread> seeders;
    std::atomic<int> next{0};
    for (int t = 0; t < o.threads; ++t) {
      seeders.emplace_back([&, t] {
        const auto& target = o.targets[static_cast<std::size_t>(t) % o.targets.size()];
        httplib::Client http(target.first, target.second);
        http.set_keep_alive(true);
        for (int p; (p = next++) < o.players;) upload(http, p, (p * 7919) % 100000);
      });
    }
    for (auto& s : seeders) s.join();
  }

  using Clock = std::chrono::steady_clock;
  std::vector<int> slow;
  std::atomic<bool> slowDone{false};
  std::thread trickle;
  if (o.slowHeads > 0) {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    for (int i = 0; i < o.slowHeads; ++i) {
      const int fd = openSlowHead(o.targets[0].first, o.targets[0].second);
      if (fd >= 0) slow.push_back(fd);
    }
    trickle = std::thread([&] {
      for (int line = 0; !slowDone; ++line) {
        const std::string text = "X-Slow-" + std::to_string(line) + ": 1\r\n";
        for (int fd : slow) send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        for (int i = 0; i < 10 && !slowDone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
  }
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
  std::vector<std::vector<float>> latencies(static_cast<std::size_t>(o.threads));
  std::atomic<long> errors{0};
  std::vector<std::thread> workers;
  const auto started = Clock::now();
  for (int t = 0; t < o.threads; ++t) {
    workers.emplace_back([&, t] {
      const auto& target = o.targets[static_cast<std::size_t>(t) % o.targets.size()];
      httplib::Client http(target.first, target.second);
      http.set_keep_alive(true);
      std::mt19937 random(static_cast<unsigned>(t) * 2654435761u + 1);
      std::uniform_int_distribution<int> player(0, o.players - 1), share(0, 99), score(0, 100000);
      auto& mine = latencies[static_cast<std::size_t>(t)];
      while (Clock::now() < end) {
        const auto before = Clock::now();
        const bool ok =
            share(random) < o.uploadShare ? upload(http, player(random), score(random)) : ranking(http, player(random));
        const auto took = std::chrono::duration<float, std::milli>(Clock::now() - before).count();
        if (!ok) ++errors;
        mine.push_back(took);
      }
    });
  }
  for (auto& w : workers) w.join();
  slowDone = true;
  if (trickle.joinable()) trickle.join();
  for (int fd : slow) close(fd);
  if (o.slowHeads > 0) std::fprintf(stderr, "%zu slow heads were open\n", slow.size());
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  std::vector<float> all;
  for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  auto percentile = [&](double p) {
    if (all.empty()) return 0.0;
    return static_cast<double>(
        all[std::min(all.size() - 1, static_cast<std::size_t>(p * static_cast<double>(all.size())))]);
  };
  std::printf("requests %zu errors %ld rps %.0f p50_ms %.2f p99_ms %.2f\n", all.size(), errors.load(),
              static_cast<double>(all.size()) / elapsed, percentile(0.50), percentile(0.99));
  return errors.load() == 0 ? 0 : 1;
}
