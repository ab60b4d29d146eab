// vantrel-web-serve: serves the browser build of the game on this machine.
//
//   vantrel-web-serve ROOT [--port N] [--test OUT]
//
// ROOT is the page folder (build-web/page); "/" answers its index.html. Only 127.0.0.1 is listened
// on (default port 8000; 0 takes a free one). Once listening it prints
// "vantrel-web-serve listening on http://127.0.0.1:PORT/ (ROOT)". With --test it also takes the page's
// test answers (shots, log lines, the end of the run) into OUT and exits once the page is done:
// status 0, or 1 when the page reported an error. SIGTERM or SIGINT stops it.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "Loopback.h"
#include "StaticSite.h"
#include "TestReceiver.h"

namespace {

struct Options {
  std::string root;
  int port = 8000;
  std::string testOut;
};

void usage(FILE* out) { std::fprintf(out, "usage: vantrel-web-serve ROOT [--port N] [--test OUT]\n"); }

bool parseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      usage(stdout);
      std::exit(0);
    } else if (arg == "--port" && hasValue) {
      char* end = nullptr;
      const long port = std::strtol(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || port < 0 || port > 65535) {
        std::fprintf(stderr, "vantrel-web-serve: --port wants 0 to 65535, got %s\n", argv[i]);
        return false;
      }
      options->port = static_cast<int>(port);
    } else if (arg == "--test" && hasValue) {
      options->testOut = argv[++i];
    } else if (arg.rfind("--", 0) != 0 && options->root.empty()) {
      options->root = arg;
    } else {
      std::fprintf(stderr, "vantrel-web-serve: unknown or incomplete option %s\n", arg.c_str());
      usage(stderr);
      return false;
    }
  }
  if (options->root.empty()) {
    std::fprintf(stderr, "vantrel-web-serve: which folder? (ROOT is missing)\n");
    usage(stderr);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, &options)) return 2;
  webserve::StaticSite site(options.root);
  if (!site.isValid()) {
    std::fprintf(stderr, "vantrel-web-serve: no such folder %s\n", options.root.c_str());
    return 2;
  }
  std::unique_ptr<webserve::TestReceiver> receiver;
  if (!options.testOut.empty()) {
    receiver = std::make_unique<webserve::TestReceiver>(options.testOut);
    if (!receiver->isValid()) {
      std::fprintf(stderr, "vantrel-web-serve: cannot make the folder %s\n", options.testOut.c_str());
      return 2;
    }
    receiver->onLog([](const std::string& line) { std::printf("page: %s\n", line.c_str()); });
  }
  std::signal(SIGPIPE, SIG_IGN);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  webserve::Loopback loopback(site, receiver.get());
  std::string error;
  const int port = loopback.start(options.port, &error);
  if (port == 0) {
    std::fprintf(stderr, "vantrel-web-serve: %s\n", error.c_str());
    return 1;
  }
  std::printf("vantrel-web-serve listening on http://127.0.0.1:%d/ (%s)\n", port, site.root().c_str());
  std::fflush(stdout);

  // One thread waits for a stop signal; in test mode the main thread also waits for the page.
  std::atomic<bool> signalled{false};
  std::thread stopper([&] {
    int received = 0;
    sigwait(&stopSignals, &received);
    signalled = true;
    if (receiver) receiver->stop();
  });
  int status = 0;
  if (receiver) {
    webserve::TestReceiver::Done done;
    if (receiver->waitDone(std::chrono::hours(24 * 365), &done)) {
      const std::string summary = done.summary.empty() ? "" : " (" + done.summary + ")";
      std::printf("vantrel-web-serve: the page is done%s%s: %zu screenshot(s) in %s\n", done.ok ? "" : " with an error",
                  summary.c_str(), receiver->shots().size(), receiver->outFolder().c_str());
      status = done.ok ? 0 : 1;
    }
    // Wake the stopper when the run ended by itself.
    if (!signalled) pthread_kill(stopper.native_handle(), SIGTERM);
  }
  stopper.join();
  loopback.stop();
  std::fflush(stdout);
  return status;
}
