#pragma once
// Screenshots of the hosts: the current framebuffer as DIR/frame-NNNNN.png.
//
//   std::string path;
//   if (writeScreenshot(outDir, frame, width, height, &path)) printf("%s\n", path.c_str());
#include <cstdint>
#include <string>
#include <vector>

namespace hosts {

// Reads the bound framebuffer (width x height pixels) and writes it as a PNG; creates the folder.
// False (with a log line) when the file cannot be written.
bool writeScreenshot(const std::string& dir, int frame, int width, int height, std::string* pathOut);
// Writes already-read pixels (top row first).
bool writeScreenshotPixels(const std::string& dir, int frame, const std::vector<std::uint8_t>& rgba, int width,
                           int height, std::string* pathOut);

}  // namespace hosts
