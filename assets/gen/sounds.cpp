// Sounds synthesised from the recipes in data/sounds.txt: short effects made of swept tones,
// filtered noise and note runs, and looping tunes of a few voices. WAV files are written as
// they are; ".mp3" and ".m4a" go through ffmpeg.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "core.h"

namespace gen {
namespace {

// Parses the recipe file into a list of sounds, then renders each as its own job: layers are mixed
// into one float buffer, brought to a common peak, turned into 16-bit WAV bytes and stored or
// handed to the encoder. Layers stay lists of words until rendering, so a bad number or note
// surfaces in the job, not while parsing. A tempo above zero marks music, which takes its length
// from its voices and gets a loop seam instead of fades. Both directories must exist before the
// jobs start.
const int kRate = 22050;

struct Sound {
  std::string file;
  double duration = 0;
  double tempo = 0;  // music only: beats per minute
  // Each entry is the words of one recipe line: the layer type first, then its arguments by
  // position.
  std::vector<std::vector<std::string>> layers;
};

// Only the fractional part of the phase counts, so callers may let it grow without wrapping. A
// name that matches none of the tests gives a sine.
double wave(const std::string& w, double phase) {
  double p = phase - std::floor(phase);
  if (w == "square") return p < 0.5 ? 0.6 : -0.6;
  if (w == "saw") return 2 * p - 1;
  if (w == "tri") return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
  return std::sin(2 * M_PI * p);
}

double noteFreq(const std::string& n) {
  // C4 = 261.63; names like C5, F#4, Bb3
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  char l = n[0];
  int semis = base[l - 'A'];
  size_t i = 1;
  if (i < n.size() && n[i] == '#') {
    ++semis;
    ++i;
  } else if (i < n.size() && n[i] == 'b') {
    --semis;
    ++i;
  }
  int octave = std::stoi(n.substr(i));
  // Semitone number with A4 = 69: Bb3 is 12 * (3 + 1) + 11 - 1 = 58, eleven below A4, so about 233
  // Hz.
  int midi = 12 * (octave + 1) + semis;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

double num(const std::vector<std::string>& v, size_t i, double def = 0) { return i < v.size() ? std::stod(v[i]) : def; }

// Adds the layer onto what is already in the buffer, so layers mix by summing. Writing stops at
// the buffer's end, which cuts whatever rings longer.
void renderLayer(const std::vector<std::string>& l, std::vector<float>& out, double tempo, unsigned& seed) {
  const std::string& type = l[0];
  auto at = [&](double t) { return static_cast<size_t>(std::max(0.0, t) * kRate); };
  if (type == "tone") {  // tone wave f0 f1 amp attack decay [start]
    double f0 = num(l, 2), f1 = num(l, 3), amp = num(l, 4), a = num(l, 5), d = num(l, 6), st = num(l, 7);
    double len = a + d, phase = 0;
    for (size_t i = at(st); i < at(st + len) && i < out.size(); ++i) {
      double t = static_cast<double>(i) / kRate - st;
      // The glide is even in pitch, not in hertz: from 200 to 800 it passes 400 halfway. Summing
      // the phase sample by sample keeps the wave continuous while the frequency changes.
      double f = f0 * std::pow(f1 / f0, t / len);
      phase += f / kRate;
      double env = t < a ? t / a : std::pow(1 - (t - a) / d, 2.0);
      out[i] += static_cast<float>(amp * env * wave(l[1], phase));
    }
  } else if (type == "noise") {  // noise amp attack decay cutoff [start]
    double amp = num(l, 1), a = num(l, 2), d = num(l, 3), cut = num(l, 4), st = num(l, 5);
    // Coefficient of a one-pole low-pass: a cutoff of 1000 Hz gives about 0.25, so y moves a
    // quarter of the way to each new random value.
    double k = 1 - std::exp(-2 * M_PI * cut / kRate), y = 0;
    for (size_t i = at(st); i < at(st + a + d) && i < out.size(); ++i) {
      double t = static_cast<double>(i) / kRate - st;
      // The seed belongs to the caller, so a second noise layer continues the sequence instead of
      // repeating the first one's samples.
      seed = seed * 1664525u + 1013904223u;
      double n = ((seed >> 8) & 0xFFFF) / 32767.5 - 1;
      y += k * (n - y);
      double env = t < a ? t / a : std::pow(1 - (t - a) / d, 2.0);
      out[i] += static_cast<float>(amp * env * y * 2.5);
    }
  } else if (type == "notes" || type == "voice") {
    // notes wave amp step note...  (step in seconds; for music, step in beats)
    double amp = num(l, 2), step = num(l, 3);
    if (type == "voice") step = step * 60.0 / tempo;
    double t0 = 0;
    for (size_t n = 4; n < l.size(); ++n, t0 += step) {
      // A rest still takes its time, because continue runs the loop's t0 += step.
      if (l[n] == "-") continue;
      double f = noteFreq(l[n]), phase = 0;
      double len = step;
      while (n + 1 < l.size() && l[n + 1] == "~") {  // ~ holds the note one more step
        len += step;
        ++n;
      }
      // A note sounds for 1.6 times its length, overlapping the next one; by then the envelope has
      // fallen to exp(-4.8), under 1 %.
      size_t s0 = at(t0), s1 = std::min(out.size(), at(t0 + len * 1.6));
      for (size_t i = s0; i < s1; ++i) {
        double t = static_cast<double>(i) / kRate - t0;
        phase += f / kRate;
        double env = std::min(1.0, t / 0.01) * std::exp(-3.0 * t / len);
        double v = wave(l[1], phase) + 0.3 * wave(l[1], phase * 2);
        out[i] += static_cast<float>(amp * env * v);
      }
      // The loop header adds one step itself, so only the held steps are added here: "C4 ~ ~" at
      // step 0.5 has len 1.5, adds 1.0 here and 0.5 there.
      t0 += len - step;
    }
  } else {
    throw std::runtime_error("sounds.txt: unknown layer " + type);
  }
}

std::vector<uint8_t> wavBytes(const std::vector<float>& s) {
  std::vector<uint8_t> b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  uint32_t data = static_cast<uint32_t>(s.size() * 2);
  // The RIFF size leaves out its own first 8 bytes, hence 36 + data for a 44-byte header. Fields
  // are little-endian; the format is PCM, mono, 16 bits.
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  u32(36 + data);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  u32(data);
  for (float v : s) {
    // Clamping comes before scaling, so an overshoot flattens at full level rather than wrapping
    // to the opposite sign.
    int x = static_cast<int>(std::lround(std::max(-1.0f, std::min(1.0f, v)) * 32767));
    u16(static_cast<uint16_t>(static_cast<int16_t>(x)));
  }
  return b;
}

// Encodes the WAV file with ffmpeg.
void convert(const std::string& wav, const std::string& out, bool aac) {
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", wav};
  if (aac) {
    args.insert(args.end(), {"-c:a", "aac", "-b:a", "64k"});
  } else {
    args.insert(args.end(), {"-c:a", "libmp3lame", "-b:a", "64k"});
  }
  args.push_back(out);
  runProgram(args, out);
}

void mkdirs(const std::string& path) {
  // Makes each parent in turn: "a/b" tries "a", then "a/b". For a directory that exists mkdir
  // merely fails and the loop goes on.
  for (size_t i = 1; i <= path.size(); ++i)
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
}

void writeSound(const Sound& s, const std::string& tmpDir) {
  double dur = s.duration;
  if (s.tempo > 0) {  // music: the longest voice, in beats
    // Four words precede the notes of a voice; rests and holds count as steps. 16 steps of half a
    // beat at 120 give 4 seconds.
    for (auto& l : s.layers) dur = std::max(dur, (l.size() - 4) * num(l, 3) * 60.0 / s.tempo);
  }
  std::vector<float> buf(static_cast<size_t>(dur * kRate), 0.0f);
  unsigned seed = 12345;
  for (auto& l : s.layers) {
    try {
      renderLayer(l, buf, s.tempo, seed);
    } catch (const std::invalid_argument&) {
      std::string layer;
      for (auto& t : l) layer += " " + t;
      throw std::runtime_error("sounds.txt: bad number or note in a layer of " + s.file + ":" + layer);
    }
  }
  if (s.tempo > 0) {
    // loop seam: fold the ringing tail past the end back onto the start
    std::vector<float> tail(static_cast<size_t>(kRate * 0.5), 0.0f);
    std::vector<float> longer(buf.size() + tail.size(), 0.0f);
    // Renders again into a buffer half a second longer, to obtain the ringing that the first pass
    // cut off at the end. This must precede the peak search, since the folded tail can raise the
    // peak.
    for (auto& l : s.layers) renderLayer(l, longer, s.tempo, seed);
    for (size_t i = 0; i < tail.size(); ++i) buf[i] += longer[buf.size() + i] * 0.5f;
  }
  float peak = 0;
  for (float v : buf) peak = std::max(peak, std::fabs(v));
  // A silent buffer is left as it is, avoiding a division by zero.
  if (peak > 0) {
    float g = 0.85f / peak;
    for (float& v : buf) v *= g;
  }
  // short fades against clicks (effects only; music loops)
  if (s.tempo <= 0) {
    // About 88 samples; the quarter limit keeps the two fades of a very short effect from
    // overlapping.
    size_t f = std::min(buf.size() / 4, static_cast<size_t>(kRate * 0.004));
    for (size_t i = 0; i < f; ++i) {
      buf[i] *= static_cast<float>(i) / f;
      buf[buf.size() - 1 - i] *= static_cast<float>(i) / f;
    }
  }
  std::vector<uint8_t> wav = wavBytes(buf);
  const std::string ext = s.file.substr(s.file.rfind('.'));
  if (ext == ".wav") {
    writeBytes(s.file, wav);
    return;
  }
  std::string tmpWav = tmpDir + "/" + s.file + ".wav";
  {
    // The inner scope closes the stream, so the whole file is on disk before ffmpeg opens it.
    std::ofstream f(tmpWav, std::ios::binary);
    f.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  }
  std::string tmpOut = tmpDir + "/" + s.file;
  convert(tmpWav, tmpOut, ext == ".m4a");
  std::ifstream in(tmpOut, std::ios::binary);
  std::vector<uint8_t> encoded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Also catches an output file that could not be opened, which reads as empty.
  if (encoded.empty()) throw std::runtime_error("ffmpeg wrote nothing for " + s.file);
  writeBytes(s.file, encoded);
  std::remove(tmpOut.c_str());
  std::remove(tmpWav.c_str());
}

}  // namespace

void writeSounds(const std::string& dataDir, const std::string& tmpDir) {
  std::vector<Sound> sounds;
  for (const std::string& line : readLines(dataDir + "/sounds.txt")) {
    std::vector<std::string> w = splitWs(line);
    if (w[0] == "effect" && w.size() == 3) {
      sounds.push_back(Sound{w[1], std::stod(w[2]), 0, {}});
    } else if (w[0] == "music" && w.size() == 3) {
      sounds.push_back(Sound{w[1], 0, std::stod(w[2]), {}});
    } else {
      if (sounds.empty()) throw std::runtime_error("sounds.txt: layer before the first sound: " + line);
      sounds.back().layers.push_back(w);
    }
  }
  mkdirs(tmpDir);
  mkdirs(outputRoot());
  std::vector<std::function<void()>> jobs;
  for (const auto& s : sounds) jobs.push_back([s, tmpDir] { writeSound(s, tmpDir); });
  parallel(jobs);
  // Removes only an empty directory, so it relies on writeSound having deleted its temporary
  // files.
  rmdir(tmpDir.c_str());
  std::printf("vt_package_gen: %zu sounds\n", sounds.size());
}

}  // namespace gen
