// vantrel-leaderboard: the game's leaderboard server.
//
//   vantrel-leaderboard [--listen HOST:PORT] [--sqlite FILE | --redis HOST:PORT|unix:PATH [--redis-volatile]]
//                       [--game RID]... [--threads N] [--allow-origin ORIGIN]...
//                       [--upload-limit-uid N] [--upload-limit-address N] [--backlog N]
//                       [--header-timeout S] [--body-timeout S] [--idle-timeout S]
//                       [--max-header-bytes N] [--max-header-lines N]
//                       [--max-connections N] [--connections-per-address N] [--top-cache S]
//
// Defaults: --listen 127.0.0.1:8080, --sqlite $XDG_DATA_HOME/vantrel/leaderboard.sqlite (or
// ~/.local/share/vantrel/...), --game corvatine, --threads 64 (requests handled at once). Port 0
// takes a free port. --allow-origin names a web origin ("http://127.0.0.1:8000", as the browser
// writes it) whose pages may read the answers (the browser build of the game, served from another
// origin than this server); none is allowed by default. --upload-limit-uid and
// --upload-limit-address: uploads a minute one player and one peer address may make (12 and
// 600; 0 = no limit), past which an upload gets 429 with Retry-After. The connection bounds are
// those of HttpFront.h (defaults there; times in seconds, fractions allowed). A Redis that keeps
// nothing on disk is refused unless --redis-volatile (RedisScoreStore.h); --top-cache: how long each
// process shows the best rows it read from Redis (1 s; 0 = read them for every ranking). Once listening it
// prints "vantrel-leaderboard listening on HOST:PORT (STORE)" on standard output; requests are
// logged to standard error, one line each. SIGTERM or SIGINT stops it cleanly.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "HttpFront.h"
#include "LeaderboardService.h"
#include "RedisScoreStore.h"
#include "SqliteScoreStore.h"

namespace {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string sqlite;
  std::string redis;
  bool redisVolatile = false;
  int topCacheMs = 1000;
  std::set<std::string> games;
  std::set<std::string> allowedOrigins;
  vtlb::UploadLimitSettings limits;
  vtlb::FrontLimits front;
};

void usage(FILE* out) {
  std::fprintf(out,
               "usage: vantrel-leaderboard [--listen HOST:PORT] [--sqlite FILE | --redis HOST:PORT|unix:PATH\n"
               "                           [--redis-volatile]]\n"
               "                           [--game RID]... [--threads N] [--allow-origin ORIGIN]...\n"
               "                           [--upload-limit-uid N] [--upload-limit-address N] [--backlog N]\n"
               "                           [--header-timeout S] [--body-timeout S] [--idle-timeout S]\n"
               "                           [--max-header-bytes N] [--max-header-lines N]\n"
               "                           [--max-connections N] [--connections-per-address N] [--top-cache S]\n");
}

std::string defaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/vantrel";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/vantrel";
  return ".";
}

// mkdir -p for the folder of the score file.
bool makeFolders(const std::string& folder) {
  for (std::size_t i = 1; i <= folder.size(); ++i) {
    if (i < folder.size() && folder[i] != '/') continue;
    const std::string part = folder.substr(0, i);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool parseListen(const std::string& text, Options* options) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  char* end = nullptr;
  const long port = std::strtol(text.c_str() + colon + 1, &end, 10);
  if (end == text.c_str() + colon + 1 || *end != '\0' || port < 0 || port > 65535) return false;
  options->host = host;
  options->port = static_cast<int>(port);
  return true;
}

// A whole decimal number from `low` to `high`.
bool parseCount(const char* text, long low, long high, int* out) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

// Seconds (fractions allowed) from 0.05 to a day, as milliseconds.
bool parseSeconds(const char* text, int* outMs) {
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(seconds >= 0.05 && seconds <= 86400)) return false;
  *outMs = static_cast<int>(seconds * 1000);
  return true;
}

bool parseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      usage(stdout);
      std::exit(0);
    } else if (arg == "--listen" && hasValue) {
      if (!parseListen(argv[++i], options)) {
        std::fprintf(stderr, "vantrel-leaderboard: --listen wants HOST:PORT, got %s\n", argv[i]);
        return false;
      }
    } else if (arg == "--sqlite" && hasValue) {
      options->sqlite = argv[++i];
    } else if (arg == "--redis" && hasValue) {
      options->redis = argv[++i];
    } else if (arg == "--redis-volatile") {
      options->redisVolatile = true;
    } else if (arg == "--top-cache" && hasValue) {
      char* end = nullptr;
      const double seconds = std::strtod(argv[++i], &end);
      if (end == argv[i] || *end != '\0' || !(seconds >= 0 && seconds <= 3600)) {
        std::fprintf(stderr, "vantrel-leaderboard: --top-cache wants seconds, 0 to 3600\n");
        return false;
      }
      options->topCacheMs = static_cast<int>(seconds * 1000);
    } else if (arg == "--game" && hasValue) {
      const std::string rid = argv[++i];
      if (rid.empty() || rid.size() > vtlb::kMaxRidBytes || !vtlb::countCleanCharacters(rid)) {
        std::fprintf(stderr, "vantrel-leaderboard: bad game id %s\n", rid.c_str());
        return false;
      }
      options->games.insert(rid);
    } else if (arg == "--allow-origin" && hasValue) {
      const std::string origin = argv[++i];
      std::string reason;
      if (!vtlb::checkOrigin(origin, &reason)) {
        std::fprintf(stderr, "vantrel-leaderboard: bad --allow-origin %s: %s\n", origin.c_str(), reason.c_str());
        return false;
      }
      options->allowedOrigins.insert(origin);
    } else if ((arg == "--upload-limit-uid" || arg == "--upload-limit-address") && hasValue) {
      int* limit =
          arg == "--upload-limit-uid" ? &options->limits.perUidPerMinute : &options->limits.perAddressPerMinute;
      if (!parseCount(argv[++i], 0, 1000000, limit)) {
        std::fprintf(stderr, "vantrel-leaderboard: %s wants uploads a minute, 0 to 1000000 (0: no limit)\n",
                     arg.c_str());
        return false;
      }
    } else if (arg == "--threads" && hasValue) {
      if (!parseCount(argv[++i], 1, 1024, &options->front.threads)) {
        std::fprintf(stderr, "vantrel-leaderboard: --threads wants 1 to 1024\n");
        return false;
      }
    } else if ((arg == "--header-timeout" || arg == "--body-timeout" || arg == "--idle-timeout") && hasValue) {
      int* ms = arg == "--header-timeout" ? &options->front.headerTimeoutMs
                : arg == "--body-timeout" ? &options->front.bodyTimeoutMs
                                          : &options->front.idleTimeoutMs;
      if (!parseSeconds(argv[++i], ms)) {
        std::fprintf(stderr, "vantrel-leaderboard: %s wants seconds, 0.05 to 86400\n", arg.c_str());
        return false;
      }
    } else if (hasValue && (arg == "--backlog" || arg == "--max-header-bytes" || arg == "--max-header-lines" ||
                            arg == "--max-connections" || arg == "--connections-per-address")) {
      struct Bound {
        const char* name;
        long low, high;
      };
      static const Bound bounds[] = {{"--backlog", 1, 65535},
                                     {"--max-header-bytes", 1024, 1 << 20},
                                     {"--max-header-lines", 8, 1000},
                                     {"--max-connections", 1, 1000000},
                                     {"--connections-per-address", 1, 1000000}};
      int value = 0;
      const Bound* bound = nullptr;
      for (const Bound& b : bounds)
        if (arg == b.name) bound = &b;
      if (!parseCount(argv[++i], bound->low, bound->high, &value)) {
        std::fprintf(stderr, "vantrel-leaderboard: %s wants %ld to %ld\n", arg.c_str(), bound->low, bound->high);
        return false;
      }
      if (arg == "--backlog") options->front.backlog = value;
      if (arg == "--max-header-bytes") options->front.maxHeaderBytes = static_cast<std::size_t>(value);
      if (arg == "--max-header-lines") options->front.maxHeaderLines = static_cast<std::size_t>(value);
      if (arg == "--max-connections") options->front.maxConnections = value;
      if (arg == "--connections-per-address") options->front.maxConnectionsPerAddress = value;
    } else {
      std::fprintf(stderr, "vantrel-leaderboard: unknown or incomplete option %s\n", arg.c_str());
      usage(stderr);
      return false;
    }
  }
  if (!options->sqlite.empty() && !options->redis.empty()) {
    std::fprintf(stderr, "vantrel-leaderboard: give --sqlite or --redis, not both\n");
    return false;
  }
  if (options->games.empty()) options->games.insert("corvatine");
  return true;
}

std::unique_ptr<vtlb::ScoreStore> openStore(const Options& options, std::string* error) {
  if (!options.redis.empty()) {
    std::string warning;
    auto store = vtlb::RedisScoreStore::open(options.redis, options.redisVolatile, error, &warning);
    if (store) store->keepTopFor(std::chrono::milliseconds(options.topCacheMs));
    if (store && !warning.empty())
      std::fprintf(stderr, "vantrel-leaderboard: Redis at %s: %s\n", options.redis.c_str(), warning.c_str());
    return store;
  }
  std::string file = options.sqlite;
  if (file.empty()) {
    const std::string folder = defaultDataFolder();
    if (!makeFolders(folder)) {
      *error = "cannot make the data folder " + folder + ": " + std::strerror(errno);
      return nullptr;
    }
    file = folder + "/leaderboard.sqlite";
  }
  return vtlb::SqliteScoreStore::open(file, error);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, &options)) return 2;
  std::signal(SIGPIPE, SIG_IGN);

  // Every thread made from here on inherits the blocked stop signals; one thread waits for them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::string error;
  std::unique_ptr<vtlb::ScoreStore> store = openStore(options, &error);
  if (!store) {
    std::fprintf(stderr, "vantrel-leaderboard: %s\n", error.c_str());
    return 1;
  }

  // Every open connection is a file: as many as the hard limit allows, the connection bound lowered
  // to fit.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
    const auto room = static_cast<long long>(files.rlim_cur) - 64;
    if (room < options.front.maxConnections) {
      options.front.maxConnections = static_cast<int>(std::max<long long>(16, room));
      std::fprintf(stderr, "vantrel-leaderboard: at most %d connections (open files limit %llu)\n",
                   options.front.maxConnections, static_cast<unsigned long long>(files.rlim_cur));
    }
  }
  options.front.maxBodyBytes = vtlb::kMaxBodyBytes;
  vtlb::FrontServer server(options.front);
  std::string secret;
  if (!store->secret(&secret, &error)) {
    std::fprintf(stderr, "vantrel-leaderboard: %s\n", error.c_str());
    return 1;
  }
  vtlb::Service service(*store, std::move(secret), options.limits);
  service.games = options.games;
  service.allowedOrigins = options.allowedOrigins;
  vtlb::installRoutes(server, service);

  const int port = server.bind(options.host, options.port, &error);
  if (port <= 0) {
    std::fprintf(stderr, "vantrel-leaderboard: %s\n", error.c_str());
    return 1;
  }

  std::atomic<int> stopSignal{0};
  std::thread stopper([&] {
    int received = 0;
    sigwait(&stopSignals, &received);
    stopSignal = received;
    server.stop();
  });

  const bool v6 = options.host.find(':') != std::string::npos;
  std::printf("vantrel-leaderboard listening on %s%s%s:%d (%s)\n", v6 ? "[" : "", options.host.c_str(), v6 ? "]" : "",
              port, store->describe().c_str());
  std::fflush(stdout);
  const bool served = server.run();

  // run also returns when the event loop fails: wake the stopper so it can be joined.
  const bool failed = stopSignal == 0;
  if (failed) kill(getpid(), SIGTERM);
  stopper.join();
  store.reset();
  std::fprintf(stderr, "vantrel-leaderboard stopped (%s)\n",
               failed ? "the listening socket failed" : strsignal(stopSignal));
  return failed || !served ? 1 : 0;
}
