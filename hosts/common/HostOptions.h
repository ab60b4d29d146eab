#pragma once
// Command-line options shared by the desktop and headless hosts.
//
//   HostOptions opts;
//   std::string error;
//   if (!parseHostOptions(argc, argv, &opts, &error)) { fprintf(stderr, "%s\n", error.c_str()); return 2; }
//   if (opts.help) { fputs(hostUsage("vantrel-headless").c_str(), stdout); return 0; }
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/GlView.h"

namespace hosts {

struct HostOptions {
  int frames = -1;          // --frames N: frames to run (-1: the host's default)
  std::string outDir;       // --out DIR: screenshots as DIR/frame-NNNNN.png (the last frame always)
  int shotEvery = 0;        // --shot-every K: also every K-th frame (0: only the last)
  std::string scene;        // --scene NAME: start scene ("" = the splash)
  std::string touchesFile;  // --touches FILE: scripted touch events
  std::string recordFile;   // --record FILE: the window host writes the session for a headless replay
  std::string lang;         // --lang zh|en ("" = from the environment's locale)
  bool hasClock = false;    // --clock MS: the wall clock starts at MS ms since the epoch
  std::int64_t clockMs = 0;
  std::string dataDir;  // --data DIR: writable folder ("" = the default under XDG_DATA_HOME)
  int width = 800;      // --size WxH: window / framebuffer size in pixels
  int height = 480;
  // --fit keep|exact: the design's proportions kept (a band beside the picture) or stretched.
  engine::ResolutionPolicy fit = engine::ResolutionPolicy::ShowAll;
  std::string packageDir;  // --package DIR: the application package ("" = compiled-in default)
  std::vector<std::pair<std::string, std::string>> hostAnswers;  // --host NAME=VALUE (platform answers)
  bool help = false;                                             // --help
};

// Parses argv[1..argc-1]. On a bad option returns false with a one-line message in *error.
bool parseHostOptions(int argc, const char* const* argv, HostOptions* out, std::string* error);

// The --help text.
std::string hostUsage(const char* program);

// The default writable folder: $XDG_DATA_HOME/vantrel, else $HOME/.local/share/vantrel, else
// ./vantrel-data.
std::string defaultDataDir();

// The screenshot file of a frame: DIR/frame-NNNNN.png (frame number zero-padded to 5 digits).
std::string screenshotPath(const std::string& dir, int frame);

// Whether the frame (1-based) of a run of `frames` frames gets a screenshot: every K-th frame
// with --shot-every K, and always the last one.
bool isScreenshotFrame(int frame, int frames, int shotEvery);

}  // namespace hosts
