// The word pictures of the package (data/words.txt: a name, a style, the Chinese and the English
// words) look alike in both languages: within a style the letters carry as much light fill
// against their dark outline in Chinese as in English, so neither reads as thin dark text next to
// bold outlined text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/render/Image.h"

#ifndef VT_PACKAGE_DIR_DEFAULT
#define VT_PACKAGE_DIR_DEFAULT ""
#endif
#ifndef VT_WORDS_FILE
#define VT_WORDS_FILE "words.txt"
#endif

namespace {

std::string picturePath(const std::string& name) {
  const char* env = std::getenv("VT_PACKAGE_DIR");
  return std::string((env && *env) ? env : VT_PACKAGE_DIR_DEFAULT) + "/android/" + name;
}

std::string trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  const std::size_t b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

struct Word {
  std::string name, style;
};

std::vector<Word> readWords() {
  std::vector<Word> words;
  std::ifstream in(VT_WORDS_FILE);
  std::string line;
  while (std::getline(in, line)) {
    if (trim(line).empty() || trim(line)[0] == '#') continue;
    const std::size_t a = line.find('|');
    const std::size_t b = line.find('|', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    words.push_back({trim(line.substr(0, a)), trim(line.substr(a + 1, b - a - 1))});
  }
  return words;
}

double luminance(const std::uint8_t* p) {
  auto lin = [](std::uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(p[0]) + 0.7152 * lin(p[1]) + 0.0722 * lin(p[2]);
}

// The share of the opaque ink that is light fill rather than dark outline; -1 when unreadable.
double fillShare(const std::string& name) {
  engine::Image img;
  if (!img.initWithFile(picturePath(name))) return -1;
  const auto& d = img.getData();
  int light = 0, dark = 0;
  for (std::size_t i = 0; i + 3 < d.size(); i += 4) {
    if (d[i + 3] < 200) continue;
    const double l = luminance(&d[i]);
    if (l > 0.3) ++light;
    if (l < 0.15) ++dark;
  }
  return light + dark == 0 ? -1 : static_cast<double>(light) / (light + dark);
}

std::string english(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return name.substr(0, dot) + "_en" + name.substr(dot);
}

TEST(WordPictures, ChineseAndEnglishOfAStyleCarryTheSameWeight) {
  const std::vector<Word> words = readWords();
  ASSERT_GT(words.size(), 20u) << VT_WORDS_FILE;
  std::map<std::string, std::vector<double>> ratios;
  for (const Word& w : words) {
    // Light letters with a dark outline; the start button and the dialog are whole panels.
    if (w.style == "start" || w.style == "dialog") continue;
    const double zh = fillShare(w.name), en = fillShare(english(w.name));
    ASSERT_GT(zh, 0) << w.name;
    ASSERT_GT(en, 0) << english(w.name);
    const double r = zh / en;
    EXPECT_GT(r, 0.7) << w.name << ": the Chinese letters are mostly outline";
    EXPECT_LT(r, 1.7) << w.name << ": the Chinese letters are mostly fill";
    ratios[w.style].push_back(r);
  }
  for (const auto& [style, rs] : ratios) {
    double mean = 0;
    for (double r : rs) mean += r;
    mean /= static_cast<double>(rs.size());
    EXPECT_GT(mean, 0.85) << "style " << style;
    EXPECT_LT(mean, 1.5) << "style " << style;
  }
}

}  // namespace
