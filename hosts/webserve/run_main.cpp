// vantrel-web-run: runs the browser build of the game once in headless Chromium, the way
// vantrel-headless runs it natively, and collects what the page sends back.
//
//   vantrel-web-run PAGE --out DIR [--data PROFILE] [--port N] [--timeout SECONDS] [--chromium PROGRAM]
//                   [--frames N] [--shot-every K] [--scene NAME] [--lang zh|en] [--clock MS]
//                   [--size WxH] [--fit keep|exact] [--touches FILE] [--host NAME=VALUE]... [--query NAME=VALUE]...
//                   [--network DOWN_KBPS:RTT_MS] [--cpu-throttle RATE] [--wait-offline-copy]
//
// It serves PAGE (the page folder) on a free loopback port in test mode, starts Chromium on
// index.html with the run's options in the address's query (the headless host's names; --touches
// sends the script's text; past some 4 KB the same text goes in the fragment, after "#"), waits until the page posts
// /done (default time-out 120 s), closes Chromium and exits: 0 when the page finished, 1 when it reported an error,
// timed out or the browser died, 2 on a bad option. DIR gets frame-NNNNN.png as the headless host names them, page.log
// (the page's log lines), chromium.log, served.tsv (every file fetched: path, status, bytes, bytes as sent compressed
// (brotli or gzip), ms after the first request, the encoding sent) and done.txt (the page's one-line summary). --data
// is Chromium's profile folder: two runs on one folder and one --port (the browser keeps a page's data per address,
// port included) share the page's saved data (default: a new folder, removed afterwards; port 0, a free one).
// --chromium defaults to $VT_CHROMIUM, else chromium on the PATH.
//
// Through the DevTools protocol (then the page is opened by the protocol, after the emulation is
// set): --network emulates a network of DOWN_KBPS kilobits per second down (a quarter of it up)
// and RTT_MS of round trip; --cpu-throttle slows the page's processor RATE times; and
// --wait-offline-copy waits, after /done and with the network's emulation lifted, until the
// page's service worker has kept the build (the page's address should say sw=on), so that a later
// run on the same profile and port starts from it.
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Browser.h"
#include "DevTools.h"
#include "Loopback.h"
#include "StaticSite.h"
#include "TestReceiver.h"

namespace {

constexpr std::size_t kLongestQuery = 4000;

struct Options {
  std::string page;
  std::string out;
  std::string profile;
  std::string chromium;
  int timeoutSeconds = 120;
  int port = 0;
  int width = 800;
  int height = 480;
  std::vector<std::pair<std::string, std::string>> query;
  int downKbps = 0;  // --network
  int rttMs = 0;
  double cpuThrottle = 0;  // --cpu-throttle
  bool waitOfflineCopy = false;
  bool devtools() const { return downKbps > 0 || cpuThrottle > 0 || waitOfflineCopy; }
};

void usage(FILE* out) {
  std::fprintf(out,
               "usage: vantrel-web-run PAGE --out DIR [--data PROFILE] [--port N] [--timeout SECONDS]\n"
               "                       [--chromium PROGRAM]\n"
               "                       [--frames N] [--shot-every K] [--scene NAME] [--lang zh|en] [--clock MS]\n"
               "                       [--size WxH] [--fit keep|exact] [--touches FILE] [--host NAME=VALUE]...\n"
               "                       [--query NAME=VALUE]... [--network DOWN_KBPS:RTT_MS] [--cpu-throttle RATE]\n"
               "                       [--wait-offline-copy]\n");
}

bool isCount(const std::string& text, long long max) {
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const long long value = std::stoll(text);
  return value >= 1 && value <= max;
}

bool parseSize(const std::string& text, int* width, int* height) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  const std::string w = text.substr(0, x), h = text.substr(x + 1);
  if (!isCount(w, 8192) || !isCount(h, 8192)) return false;
  *width = std::stoi(w);
  *height = std::stoi(h);
  return true;
}

bool readText(const std::string& file, std::string* text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return !in.bad();
}

bool parseOptions(int argc, char** argv, Options* options) {
  auto fail = [](const std::string& why) {
    std::fprintf(stderr, "vantrel-web-run: %s\n", why.c_str());
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    const std::string value = hasValue ? argv[i + 1] : "";
    if (arg == "--help" || arg == "-h") {
      usage(stdout);
      std::exit(0);
    }
    if (arg.rfind("--", 0) != 0) {
      if (!options->page.empty()) return fail("one page folder only, got " + arg);
      options->page = arg;
      continue;
    }
    if (arg == "--wait-offline-copy") {
      options->waitOfflineCopy = true;
      continue;
    }
    if (!hasValue) {
      usage(stderr);
      return fail("unknown or incomplete option " + arg);
    }
    ++i;
    if (arg == "--out") {
      options->out = value;
    } else if (arg == "--data") {
      options->profile = value;
    } else if (arg == "--chromium") {
      options->chromium = value;
    } else if (arg == "--port") {
      if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 5 ||
          std::stoi(value) > 65535)
        return fail("--port wants 0 to 65535, got " + value);
      options->port = std::stoi(value);
    } else if (arg == "--timeout") {
      if (!isCount(value, 3600)) return fail("--timeout wants 1 to 3600 seconds, got " + value);
      options->timeoutSeconds = std::stoi(value);
    } else if (arg == "--frames" || arg == "--shot-every") {
      if (!isCount(value, 10000000)) return fail(arg + " wants a positive number, got " + value);
      options->query.emplace_back(arg.substr(2), value);
    } else if (arg == "--clock") {
      if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 16)
        return fail("--clock wants milliseconds, got " + value);
      options->query.emplace_back("clock", value);
    } else if (arg == "--size") {
      if (!parseSize(value, &options->width, &options->height)) return fail("--size wants WxH, got " + value);
      options->query.emplace_back("size", value);
    } else if (arg == "--network") {
      const std::size_t colon = value.find(':');
      if (colon == std::string::npos || !isCount(value.substr(0, colon), 10000000) ||
          !isCount(value.substr(colon + 1), 100000))
        return fail("--network wants DOWN_KBPS:RTT_MS, e.g. 1600:150, got " + value);
      options->downKbps = std::stoi(value.substr(0, colon));
      options->rttMs = std::stoi(value.substr(colon + 1));
    } else if (arg == "--cpu-throttle") {
      if (!isCount(value, 100)) return fail("--cpu-throttle wants a rate of 1 to 100, got " + value);
      options->cpuThrottle = std::stoi(value);
    } else if (arg == "--fit") {
      if (value != "keep" && value != "exact") return fail("--fit wants keep or exact, got " + value);
      options->query.emplace_back("fit", value);
    } else if (arg == "--scene" || arg == "--lang" || arg == "--host") {
      options->query.emplace_back(arg.substr(2), value);
    } else if (arg == "--touches") {
      std::string script;
      if (!readText(value, &script)) return fail("cannot read the touch script " + value);
      options->query.emplace_back("touches", script);
    } else if (arg == "--query") {
      const std::size_t eq = value.find('=');
      if (eq == std::string::npos || eq == 0) return fail("--query wants NAME=VALUE, got " + value);
      options->query.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    } else {
      usage(stderr);
      return fail("unknown option " + arg);
    }
  }
  if (options->page.empty()) return fail("which page folder? (PAGE is missing)");
  if (options->out.empty()) return fail("--out DIR is missing");
  return true;
}

std::string tail(const std::string& file, std::size_t lines) {
  std::string text;
  if (!readText(file, &text)) return {};
  std::size_t at = text.size();
  while (lines > 0 && at > 0) {
    at = text.rfind('\n', at - 1);
    if (at == std::string::npos) {
      at = 0;
      break;
    }
    --lines;
  }
  return text.substr(at);
}

void writeServed(const std::string& file, const std::vector<webserve::ServedFile>& served) {
  std::ofstream out(file, std::ios::trunc);
  out << "path\tstatus\tbytes\tpacked_bytes\tms\tencoding\n";
  if (served.empty()) return;
  const auto start = served.front().at;
  for (const webserve::ServedFile& f : served) {
    const double ms = std::chrono::duration<double, std::milli>(f.at - start).count();
    out << f.path << '\t' << f.status << '\t' << f.bytes << '\t' << f.compressedBytes << '\t' << ms << '\t'
        << (f.encoding.empty() ? "identity" : f.encoding) << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, &options)) return 2;
  webserve::StaticSite site(options.page);
  if (!site.isValid()) {
    std::fprintf(stderr, "vantrel-web-run: no such folder %s\n", options.page.c_str());
    return 2;
  }
  if (options.chromium.empty()) options.chromium = webserve::findChromium();
  if (options.chromium.empty()) {
    std::fprintf(stderr, "vantrel-web-run: no Chromium found (install chromium or set VT_CHROMIUM)\n");
    return 2;
  }
  // A fresh out folder, so nothing of an earlier run is taken for this one's.
  for (const char* stale : {"page.log", "done.txt", "served.tsv", "chromium.log"})
    std::remove((options.out + "/" + stale).c_str());
  webserve::TestReceiver receiver(options.out);
  if (!receiver.isValid()) {
    std::fprintf(stderr, "vantrel-web-run: cannot make the folder %s\n", options.out.c_str());
    return 2;
  }
  receiver.onLog([](const std::string& line) { std::printf("page: %s\n", line.c_str()); });
  bool ownProfile = false;
  if (options.profile.empty()) {
    char folder[] = "/tmp/vantrel-web-profile-XXXXXX";
    if (!mkdtemp(folder)) {
      std::fprintf(stderr, "vantrel-web-run: cannot make a profile folder\n");
      return 1;
    }
    options.profile = folder;
    ownProfile = true;
  }
  std::signal(SIGPIPE, SIG_IGN);
  // A stop signal (Ctrl-C, a test runner's time-out) still closes the browser before we go.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stopSignals, s);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::atomic<int> stopSignal{0};
  std::thread stopper([&] {
    int received = 0;
    sigwait(&stopSignals, &received);
    stopSignal = received;
    receiver.stop();
  });
  // On the way out (whichever return) the waiting thread is woken and joined before the receiver goes.
  struct StopperJoin {
    std::thread& thread;
    std::atomic<int>& signal;
    ~StopperJoin() {
      if (signal == 0) pthread_kill(thread.native_handle(), SIGTERM);
      thread.join();
    }
  } stopperJoin{stopper, stopSignal};

  webserve::Loopback loopback(site, &receiver);
  std::string error;
  const int port = loopback.start(options.port, &error);
  if (port == 0) {
    std::fprintf(stderr, "vantrel-web-run: %s\n", error.c_str());
    return 1;
  }
  std::string query;
  for (const auto& [name, value] : options.query)
    query += (query.empty() ? "" : "&") + webserve::urlEncode(name) + "=" + webserve::urlEncode(value);
  // A long touch script would not fit in a request line (servers stop at some 8 KB): then the
  // options go in the address's fragment, which stays in the browser, in the same form.
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/index.html" +
                          (query.empty() ? "" : (query.size() > kLongestQuery ? "#" : "?") + query);
  std::printf("vantrel-web-run: %s\n", url.size() > 300 ? (url.substr(0, 300) + "...").c_str() : url.c_str());
  std::fflush(stdout);

  webserve::Browser browser;
  const std::string chromiumLog = options.out + "/chromium.log";
  webserve::BrowserOptions browserOptions{
      options.chromium, options.profile, options.width, options.height, options.devtools() ? "about:blank" : url,
      chromiumLog};
  browserOptions.devtools = options.devtools();
  if (!browser.start(browserOptions, &error)) {
    std::fprintf(stderr, "vantrel-web-run: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<webserve::DevTools> tools;
  std::string session;
  if (options.devtools()) {
    tools = std::make_unique<webserve::DevTools>(browser.devtoolsIn(), browser.devtoolsOut());
    session = tools->attachToPage(&error);
    using Json = webserve::DevTools::Json;
    bool ok = !session.empty();
    if (ok && options.downKbps > 0) {
      const double down = options.downKbps * 1000.0 / 8;
      ok = !tools->call("Network.enable", Json::object(), session, &error).is_null() &&
           !tools
                ->call("Network.emulateNetworkConditions",
                       {{"offline", false},
                        {"latency", options.rttMs},
                        {"downloadThroughput", down},
                        {"uploadThroughput", down / 4}},
                       session, &error)
                .is_null();
    }
    if (ok && options.cpuThrottle > 0)
      ok = !tools->call("Emulation.setCPUThrottlingRate", {{"rate", options.cpuThrottle}}, session, &error).is_null();
    if (ok) ok = !tools->call("Page.navigate", {{"url", url}}, session, &error).is_null();
    if (!ok) {
      std::fprintf(stderr, "vantrel-web-run: DevTools: %s\n", error.c_str());
      return 1;
    }
  }
  const auto started = std::chrono::steady_clock::now();
  const auto deadline = started + std::chrono::seconds(options.timeoutSeconds);
  webserve::TestReceiver::Done done;
  bool finished = false;
  bool browserDied = false;
  while (std::chrono::steady_clock::now() < deadline) {
    if (tools) tools->pump(std::chrono::milliseconds(150));
    if (receiver.waitDone(std::chrono::milliseconds(tools ? 50 : 200), &done)) {
      finished = true;
      break;
    }
    if (stopSignal != 0) break;
    if (!browser.isRunning()) {
      browserDied = !receiver.waitDone(std::chrono::milliseconds(0), &done);
      finished = !browserDied;
      break;
    }
  }
  if (finished && options.waitOfflineCopy && tools) {
    // The whole build into the service worker's cache, at the network's full speed.
    using Json = webserve::DevTools::Json;
    tools->call("Network.emulateNetworkConditions",
                {{"offline", false}, {"latency", 0}, {"downloadThroughput", -1}, {"uploadThroughput", -1}}, session);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const Json state = tools->evaluate(
        "navigator.serviceWorker.ready.then((r) => new Promise((resolve) => {"
        "  const w = r.active; if (w.state === 'activated') return resolve(w.state);"
        "  w.addEventListener('statechange', () => w.state === 'activated' && resolve(w.state)); }))",
        session, &error, std::max(left, std::chrono::milliseconds(1000)));
    if (state != Json("activated")) {
      std::fprintf(stderr, "vantrel-web-run: the page's service worker kept no copy of the build (%s)\n",
                   error.c_str());
      browser.end();
      loopback.stop();
      return 1;
    }
    std::printf("vantrel-web-run: the service worker keeps the build\n");
  }
  browser.end();
  loopback.stop();
  writeServed(options.out + "/served.tsv", site.served());
  if (ownProfile) {
    std::error_code ignored;
    std::filesystem::remove_all(options.profile, ignored);
  }

  const std::size_t shots = receiver.shots().size();
  if (stopSignal != 0 && !finished) {
    std::fprintf(stderr, "vantrel-web-run: stopped by signal %d; the browser is closed\n", stopSignal.load());
    return 1;
  }
  if (!finished) {
    std::fprintf(
        stderr, "vantrel-web-run: %s; %zu screenshot(s) and %zu log line(s) came. Chromium's last lines:\n%s\n",
        browserDied ? "the browser exited before the page was done"
                    : ("the page was not done within " + std::to_string(options.timeoutSeconds) + " s").c_str(),
        shots, receiver.logLines(), tail(chromiumLog, 15).c_str());
    return 1;
  }
  {
    std::ofstream summary(options.out + "/done.txt", std::ios::trunc);
    summary << done.summary << '\n';
  }
  const double seconds = std::chrono::duration<double>(done.at - started).count();
  std::printf("vantrel-web-run: the page is done%s after %.1f s (%s); %zu screenshot(s) in %s\n",
              done.ok ? "" : " with an error", seconds, done.summary.c_str(), shots, options.out.c_str());
  return done.ok ? 0 : 1;
}
