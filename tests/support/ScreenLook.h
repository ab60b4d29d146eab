#pragma once
// What a player sees: the real game drawn by the GL renderer (Mesa, EGL surfaceless) from the
// generated package, and the checks a screen's texts must pass there. Shared by the HUD look
// test and the every-screen test.
//
//   class MyLook : public vtlook::ScreenLookTest {};     // GetParam(): the language, "en" or "zh"
//   TEST_P(MyLook, Menu) {
//     startHost("menu");
//     expectReadable(label, "title");                       // 4.5:1 over what lies under it
//     expectLabelFits(label, panelPicture, "title");        // inside its box and the window,
//                                                           // type >= 12 px, nothing covers it
//     sheet().add(draw(), "menu");                          // one cell of the contact sheet
//   }
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "hosts/common/EglOffscreen.h"
#include "hosts/common/GameHost.h"

namespace engine {
class GlRenderer;
class Node;
}  // namespace engine

namespace vtlook {

constexpr int kW = 800, kH = 480;
constexpr float kFrame = 1.f / 60.f;
// The contrast a text needs over what lies under it (the usual bar for normal-size text).
constexpr double kMinContrast = 4.5;
// The smallest type a player can read at the design size, in design points (an em).
constexpr float kMinTypeSize = 12.f;

struct Box {
  float x0, y0, x1, y1;
  bool intersects(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool inside(const Box& o, float slack) const {
    return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
  }
  std::string str() const;
};

// The node's content rectangle in window points.
Box worldBox(const engine::Node* n);
// The node and all its parents are visible and it has a size on the screen.
bool shown(const engine::Node* n);
std::string describe(const engine::Node* n);
// Every shown node below `root` with a size of its own (particles aside: they scatter freely).
void collectShown(engine::Node* root, std::vector<engine::Node*>* out);
// Every shown text below `root` (TTF, bitmap-font and number labels), in drawing order.
std::vector<engine::Node*> collectTexts(engine::Node* root);
// Is `n` a text label (TTF, bitmap font or number atlas)?
bool isText(const engine::Node* n);
// The type size of a text on the screen, in design points: the em of its font times its scale.
float typeSize(const engine::Node* text);
// The text of a label (TTF, bitmap font or number), or null.
const std::string* textOf(const engine::Node* n);
// Does the text hold Chinese (CJK) characters?
bool hasChinese(const std::string& utf8);

// The pictures and texts a language must not show: the other language's localised pictures
// (frames and loose files "x_en.png" beside "x.png" in the package) and texts of the other
// language's text table. Read once from the package.
class LanguageCheck {
 public:
  explicit LanguageCheck(const std::string& packageDir);
  // Why `n` shows the wrong language for `lang` ("en" or "zh"), or "" when it does not.
  std::string wrongFor(const engine::Node* n, const std::string& lang) const;
  std::size_t localisedPictures() const { return pairs_.size(); }

 private:
  // Picture names: the Chinese one and its English one ("x.png", "x_en.png").
  std::vector<std::pair<std::string, std::string>> pairs_;
  // The English table's texts whose Chinese text differs, as lower-case letters only, and keys.
  std::vector<std::pair<std::string, std::string>> englishTexts_;
};

// How a text's ink lies on the screen: the frame with and without it, over its box. Its fill is
// the ink whose colour is nearer the median of its inner pixels than that of its edge pixels.
struct Ink {
  int pixels = 0;          // pixels the text changes
  double strokeWidth = 0;  // mean width of the fill's strokes: twice its area over its edge
  double outline = 1;      // contrast of the edge's median colour with the fill's (an outline: high)
  std::string str() const;
};
Ink inkBetween(const std::vector<std::uint8_t>& with, const std::vector<std::uint8_t>& without, const Box& box);

// Frames side by side in one picture, each with its name under it, for a person to look at.
class ContactSheet {
 public:
  void add(const std::vector<std::uint8_t>& rgba, const std::string& name);
  // Writes every frame on its own (DIR/<file>-<name>.png) and the list of this `part`
  // (DIR/<file>.<part>.list), then, under a lock on the folder, the sheet DIR/<file>.png of every
  // part's frames written so far with its legend DIR/<file>.txt: test programs that each run a
  // part, one after the other or at once, leave one sheet with all of them. False with a log
  // line when it cannot.
  bool write(const std::string& dir, const std::string& file, const std::string& part) const;
  std::size_t size() const { return frames_.size(); }

 private:
  struct Frame {
    std::vector<std::uint8_t> rgba;
    std::string name;
  };
  std::vector<Frame> frames_;
};

class ScreenLookTest : public ::testing::TestWithParam<const char*> {
 public:
  ScreenLookTest();
  ~ScreenLookTest() override;

 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite() {}
  static std::unique_ptr<hosts::EglOffscreen>& egl();

  void SetUp() override;
  void TearDown() override;

  // Starts the game host in `scene` ("menu", "game") in the test's language. `answers` are the
  // host's answers (isShowWallAd and the like).
  void startHost(const std::string& scene, std::vector<std::pair<std::string, std::string>> answers = {});
  void run(float seconds);
  // The frame as it stands, drawn again without time passing (top row first, RGBA).
  std::vector<std::uint8_t> draw();

  // Contrast of a text with what it is drawn over: the frame with and without the node, the
  // text's pixels where they differ; its darkest or lightest tenth against the median of what
  // lies under.
  void expectReadable(engine::Node* text, const std::string& what);
  // A text lies inside `box` (its panel or bubble; null: the window only) and the window, its
  // type is at least kMinTypeSize, and nothing drawn after it covers its pixels.
  void expectLabelFits(engine::Node* text, const engine::Node* box, const std::string& what);
  // Nothing drawn after `node` (a text or a word picture) covers its pixels.
  void expectUncovered(engine::Node* node, const std::string& what);
  // Both of the above for every shown text below `root`, each inside `box`. Returns how many.
  int expectTextsFit(engine::Node* root, const engine::Node* box, const std::string& what);
  // Every shown text and picture below `root` speaks the test's language (LanguageCheck); texts
  // in `data` (names the player typed) are not looked at. Returns how many nodes were looked at.
  int expectLanguage(engine::Node* root, const std::string& what, const std::vector<std::string>& data = {});
  // Two things a player tells apart (buttons, a button and a picture) do not lie on each other.
  void expectApart(const engine::Node* a, const engine::Node* b, const std::string& what);
  // The ink of a shown text (the frame with and without it).
  Ink inkOf(engine::Node* text);
  static const LanguageCheck& language();

  engine::LogCapture logs;
  std::string folder;
  std::unique_ptr<engine::GlRenderer> gl;
  std::unique_ptr<hosts::GameHost> host;
};

}  // namespace vtlook
