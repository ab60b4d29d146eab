// vantrel-leaderboard: the game's leaderboard server.
//
//   vantrel-leaderboard [--listen HOST:PORT] [--sqlite FILE | --redis HOST:PORT|unix:PATH]
//                       [--game RID]... [--threads N] [--allow-origin ORIGIN]...
//                       [--upload-limit-uid N] [--upload-limit-address N]
//
// Defaults: --listen 127.0.0.1:8080, --sqlite $XDG_DATA_HOME/vantrel/leaderboard.sqlite (or
// ~/.local/share/vantrel/...), --game corvatine, --threads 64 (connections served at once). Port 0
// takes a free port. --allow-origin names a web origin ("http://127.0.0.1:8000", as the browser
// writes it) whose pages may read the answers (the browser build of the game, served from another
// origin than this server); none is allowed by default. --upload-limit-uid and
// --upload-limit-address: uploads a minute one player and one peer address may make (12 and
// 600; 0 = no limit), past which an upload gets 429 with Retry-After. Once listening it
// prints "vantrel-leaderboard listening on HOST:PORT (STORE)" on standard output; requests are
// logged to standard error, one line each. SIGTERM or SIGINT stops it cleanly.
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "LeaderboardService.h"
#include "RedisScoreStore.h"
#include "SqliteScoreStore.h"

namespace {

constexpr int kDefaultThreads = 64;
constexpr std::size_t kKeepAliveRequests = 1000;

struct Options {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string sqlite;
  std::string redis;
  std::set<std::string> games;
  std::set<std::string> allowedOrigins;
  int threads = 0;
  vtlb::UploadLimitSettings limits;
};

void usage(FILE* out) {
  std::fprintf(out,
               "usage: vantrel-leaderboard [--listen HOST:PORT] [--sqlite FILE | --redis HOST:PORT|unix:PATH]\n"
               "                           [--game RID]... [--threads N] [--allow-origin ORIGIN]...\n"
               "                           [--upload-limit-uid N] [--upload-limit-address N]\n");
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
      options->threads = std::atoi(argv[++i]);
      if (options->threads < 1 || options->threads > 1024) {
        std::fprintf(stderr, "vantrel-leaderboard: --threads wants 1 to 1024\n");
        return false;
      }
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
  if (!options.redis.empty()) return vtlb::RedisScoreStore::open(options.redis, error);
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

  httplib::Server server;
  // The library's default also sets SO_REUSEPORT, which lets a second server bind the same port
  // and silently take half of the requests (to its own score file). Only a quick rebind is allowed.
  server.set_socket_options([](int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // A request thread serves one keep-alive connection at a time, so the pool is sized for many
  // players rather than for the cores.
  const auto threads = static_cast<std::size_t>(options.threads > 0 ? options.threads : kDefaultThreads);
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // Headers and body go out as separate writes: without this each answer waits for a delayed ACK.
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(kKeepAliveRequests);
  std::string secret;
  if (!store->secret(&secret, &error)) {
    std::fprintf(stderr, "vantrel-leaderboard: %s\n", error.c_str());
    return 1;
  }
  vtlb::Service service(*store, std::move(secret), options.limits);
  service.games = options.games;
  service.allowedOrigins = options.allowedOrigins;
  vtlb::installRoutes(server, service);

  int port = options.port;
  if (port == 0) {
    port = server.bind_to_any_port(options.host);
  } else if (!server.bind_to_port(options.host, port)) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "vantrel-leaderboard: cannot listen on %s:%d\n", options.host.c_str(), options.port);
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
  const bool served = server.listen_after_bind();

  // listen_after_bind also returns when the socket fails: wake the stopper so it can be joined.
  const bool failed = stopSignal == 0;
  if (failed) kill(getpid(), SIGTERM);
  stopper.join();
  store.reset();
  std::fprintf(stderr, "vantrel-leaderboard stopped (%s)\n",
               failed ? "the listening socket failed" : strsignal(stopSignal));
  return failed || !served ? 1 : 0;
}
