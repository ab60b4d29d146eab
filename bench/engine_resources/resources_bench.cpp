// Figures for the resource layer: what a save of the player record costs (about 60 keys of short
// encoded strings, flushed with a sync to disk), reading it back, parsing a sheet and decoding pictures.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/RefCounted.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/platform/Settings.h"
#include "engine/render/Image.h"
#include "engine/render/Scramble.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"

namespace {

using namespace engine;

// Measures writing and reloading a player-like record, adding and removing a sprite sheet, and
// decoding pictures. The settings runs work on a folder of their own under the temporary
// directory, while the sheet runs register generated files as overlays under fixed names.
// Settings, FileUtils and the two caches are shared instances that outlive a benchmark, so each
// benchmark using them resets them before or after its loop. Setup stays outside the timed loop
// unless it is part of the measured cost.
constexpr int kRecordKeys = 60;

class ScratchFolder {
 public:
  ScratchFolder() {
    // The six X characters at the end are required by mkdtemp, which replaces them in place. That
    // is why the template is copied to a writable buffer with its own terminator.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vt-bench-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    path_ = ::mkdtemp(buf.data()) ? std::string(buf.data()) + "/" : std::string("/tmp/");
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  // Ends in a slash, because callers append the file name directly.
  std::string path_;
};

// Keys and values shaped like the player record: obscure fixed keys, base64-style encoded numbers.
void fillRecord(Settings* s, int generation) {
  static const char kAlphabet[] = "QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm0123456789+/";
  for (int i = 0; i < kRecordKeys; ++i) {
    std::string value;
    // Mixing in generation changes the values from one round to the next, while the same
    // generation gives the same record on every run.
    unsigned v = static_cast<unsigned>(i * 2654435761u + generation);
    // Takes the index from the higher bits because the low bits of such a generator repeat
    // quickly. The 64 must equal the number of letters in kAlphabet. Each value ends up 14
    // characters long, the two equals signs included.
    for (int k = 0; k < 12; ++k, v = v * 1103515245u + 12345u) value += kAlphabet[(v >> 16) % 64];
    value += "==";
    s->setStringForKey("dafh34yrgtjhment_" + std::to_string(i), value);
  }
}

// The timed part covers setting all 60 keys as well as the flush, and each round has new values,
// so a flush is not handed the record it wrote before.
void BM_SettingsFlushPlayerRecord(benchmark::State& state) {
  ScratchFolder folder;
  Settings* s = Settings::instance();
  s->reset();
  s->setFolder(folder.path());
  int generation = 0;
  for (auto _ : state) {
    fillRecord(s, ++generation);
    benchmark::DoNotOptimize(s->flush());
  }
  state.counters["keys"] = kRecordKeys;
  // Needs the file that the loop flushed and must run before folder goes out of scope, as its
  // destructor removes the directory.
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(folder.path() + Settings::kFileName));
  s->reset();
}
BENCHMARK(BM_SettingsFlushPlayerRecord)->Unit(benchmark::kMicrosecond);

void BM_SettingsReloadPlayerRecord(benchmark::State& state) {
  ScratchFolder folder;
  Settings* s = Settings::instance();
  s->reset();
  s->setFolder(folder.path());
  fillRecord(s, 1);
  // Puts the record on disk first, so that reload has a file to read.
  s->flush();
  for (auto _ : state) {
    s->reload();
    // Reads one key back after each reload; 33 lies within the 0 to 59 that fillRecord writes.
    benchmark::DoNotOptimize(s->getStringForKey("dafh34yrgtjhment_33"));
  }
  s->reset();
}
BENCHMARK(BM_SettingsReloadPlayerRecord)->Unit(benchmark::kMicrosecond);

std::string sheetWithFrames(int n) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
  for (int i = 0; i < n; ++i) {
    // Cells of 16 x 16, sixteen to a row: frame 17 lands at (16, 16) and frame 255 at (240, 240).
    // The 256 x 256 picture is full at 256 frames, so a larger n would place frames below its
    // edge.
    const int fx = (i % 16) * 16, fy = (i / 16) * 16;
    x += "<key>bird_0_" + std::to_string(i) + ".png</key>\n<dict>\n<key>frame</key><string>{{" + std::to_string(fx) +
         "," + std::to_string(fy) +
         "},{14,12}}</string>\n<key>offset</key><string>{1,-1}</string>\n"
         "<key>rotated</key><false/>\n<key>sourceSize</key><string>{16,16}</string>\n</dict>\n";
  }
  // The texture name here must equal the overlay name the benchmarks register for the picture.
  x += "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n"
       "<key>textureFileName</key><string>bench_sheet.png</string>\n</dict>\n</dict>\n</plist>\n";
  return x;
}

void BM_SheetAddAndRemove(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  FileUtils::instance()->reset();
  std::vector<std::uint8_t> px(256 * 256 * 4, 200);
  FileUtils::instance()->addOverlayFile("bench_sheet.png", Image::encodePng(px.data(), 256, 256));
  FileUtils::instance()->addOverlayFile("bench_sheet.plist", sheetWithFrames(frames));
  for (auto _ : state) {
    SpriteFrameCache::instance()->addSheet("bench_sheet.plist");
    SpriteFrameCache::instance()->removeSheet("bench_sheet.plist");
    // The texture is removed along with the sheet, so that the next round's add does not find it
    // still cached.
    TextureCache::instance()->removeTexture("bench_sheet.png");
    // Drains autoreleased objects every round; there is no frame loop here to do it, and they
    // would otherwise pile up over the iterations.
    AutoreleasePool::instance()->clear();
  }
  state.counters["frames"] = frames;
  SpriteFrameCache::instance()->reset();
  TextureCache::instance()->reset();
  FileUtils::instance()->reset();
}
BENCHMARK(BM_SheetAddAndRemove)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_RepeatedSheetAddIsCheap(benchmark::State& state) {
  FileUtils::instance()->reset();
  std::vector<std::uint8_t> px(256 * 256 * 4, 100);
  FileUtils::instance()->addOverlayFile("bench_sheet.png", Image::encodePng(px.data(), 256, 256));
  FileUtils::instance()->addOverlayFile("bench_sheet.plist", sheetWithFrames(16));
  // The first add happens before timing starts, so the loop measures only adds of a sheet that is
  // already there.
  SpriteFrameCache::instance()->addSheet("bench_sheet.plist");
  for (auto _ : state) benchmark::DoNotOptimize(SpriteFrameCache::instance()->addSheet("bench_sheet.plist"));
  SpriteFrameCache::instance()->reset();
  TextureCache::instance()->reset();
  AutoreleasePool::instance()->clear();
  FileUtils::instance()->reset();
}
BENCHMARK(BM_RepeatedSheetAddIsCheap);

void BM_DecodePicture(benchmark::State& state) {
  const bool scrambledPng = state.range(0) != 0;
  const int side = 512;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(side) * side * 4);
  // A varied pattern, since a flat colour would compress to almost nothing and make decoding look
  // cheaper.
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 9));
  std::vector<std::uint8_t> bytes = Image::encodePng(px.data(), side, side);
  // Scrambled in place once, before timing. The matching format is passed on so that both variants
  // decode the same picture.
  if (scrambledPng) scrambleBytes(bytes.data(), bytes.size());
  const Image::Format format = scrambledPng ? Image::Format::ScrambledPng : Image::Format::Png;
  for (auto _ : state) {
    // A new Image each round, so no decode starts from an earlier result.
    Image img;
    benchmark::DoNotOptimize(img.initWithData(bytes.data(), bytes.size(), format, "bench"));
  }
  state.SetLabel(scrambledPng ? "512x512 .vantrel1" : "512x512 .png");
  // Counts decoded pixels, 512 * 512 * 4 = 1048576 bytes a round, not the compressed size, so the
  // two variants' rates compare directly. The cast comes first so the product is worked out in 64
  // bits.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * side * side * 4);
}
BENCHMARK(BM_DecodePicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
