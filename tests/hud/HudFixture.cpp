/*
 * Turns the bottom-bar fixture into one for the top bar and gives its tests short helpers. SetUp
 * lets the base fixture prepare the game world first, then swaps in the recording host and
 * registers the text table, the font and the frames; startHud must come after it, because the
 * scene reads them while it is built. Every query goes through the running scene, so apart from
 * top(), which yields null without one, the helpers need startHud to have run.
 */
#include "HudFixture.h"

#include <string>

#include "app/GameScene.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "field/FlyCoin.h"
#include "field/GameMainLayer.h"
#include "field/SkillEffect.h"
#include "hud/GameTopLayer.h"
#include "hud/SkillButton.h"
#include "platform/PlatformHandler.h"
#include "tests/support/GameWorld.h"

namespace hudtest {

namespace {

// Builds the property list as text in memory. The loop adds thirteen titles, level_title_0 to
// level_title_12, so "title 3" on screen tells a test which level was looked up.
std::string textTable() {
  std::string plist =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<plist version=\"1.0\">\n<dict>\n"
      "  <key>level_up_info</key><string>Level %d reached!</string>\n";
  for (int n = 0; n <= 12; ++n) {
    plist += "  <key>level_title_" + std::to_string(n) + "</key><string>title " + std::to_string(n) + "</string>\n";
  }
  plist += "</dict>\n</plist>\n";
  return plist;
}

// Digits and lower-case letters.
std::string propFont() {
  std::string fnt = "info face=\"prop\" size=20\ncommon lineHeight=20 base=16 scaleW=256 scaleH=256 pages=1\n";
  fnt += "page id=0 file=\"font_prop.png\"\nchars count=37\n";
  // Each glyph is an 8 x 16 cell on one row: '3' lands at x = 24 and 'b' at x = 88. The ten
  // digits, 26 letters and the space make up the 37 characters announced above.
  auto glyph = [&fnt](int c, int x) {
    fnt += "char id=" + std::to_string(c) + " x=" + std::to_string(x) +
           " y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8 page=0\n";
  };
  for (int c = '0'; c <= '9'; ++c) glyph(c, (c - '0') * 8);
  for (int c = 'a'; c <= 'z'; ++c) glyph(c, 80 + (c - 'a') * 8);
  // The space draws nothing but still advances 8 points, so words stay apart.
  fnt += "char id=32 x=0 y=20 width=0 height=0 xoffset=0 yoffset=0 xadvance=8 page=0\n";
  return fnt;
}

}  // namespace

void HudTest::SetUp() {
  BottomTest::SetUp();
  PlatformHandler::setBackend(&hudHost);
  engine::FileUtils::instance()->addOverlayFile("vtgameinfo_en.plist", textTable());
  engine::FileUtils::instance()->addOverlayFile("font_prop.fnt", propFont());
  auto* frames = engine::SpriteFrameCache::instance();
  frames->addSpriteFrame(vttest::blankFrame(engine::Size(kPanelW, kPanelH)), "prop_bg.png");
  frames->addSpriteFrame(vttest::blankFrame(engine::Size(kBadgeSide, kBadgeSide)), "level_bar_bg.png");
  frames->addSpriteFrame(vttest::blankFrame(engine::Size(kRangeSide, kRangeSide)), "skill_effect_range.png");
}

void HudTest::startHud() {
  startGame();
  run(0.6f);
}

GameTopLayer* HudTest::top() const { return scene ? scene->getTopLayer() : nullptr; }

// The kind doubles as the index into the button list, so it must be within that list.
SkillButton* HudTest::skill(int kind) const { return top()->getSkillButtons().at(static_cast<std::size_t>(kind)); }

engine::Vec2 HudTest::skillSpot(int kind) const { return skill(kind)->getPosition(); }

void HudTest::toggleProps() {
  harness->tap(kPropButton);
  run(1.1f);
}

bool HudTest::runUntilTimerShows(int seconds) {
  // The clock is checked before each step, so no frame runs if it already shows the wanted value.
  // 120 frames of 1/60 s make the 2 s limit, and the final comparison tells a match from running
  // out of frames.
  for (int frame = 0; frame < 120 && top()->getTimerSeconds() != seconds; ++frame) harness->step(1);
  return top()->getTimerSeconds() == seconds;
}

int HudTest::flyingCoins() const {
  int n = 0;
  // Looks only at direct children of the field; a coin nested deeper would not be counted.
  for (engine::Node* child : field()->getChildren())
    if (dynamic_cast<FlyCoin*>(child)) ++n;
  return n;
}

int HudTest::skillEffects(int kind) const {
  int n = 0;
  for (engine::Node* child : field()->getChildren()) {
    auto* effect = dynamic_cast<SkillEffect*>(child);
    if (effect && effect->getKind() == kind) ++n;
  }
  return n;
}

std::size_t HudTest::nets() const { return field()->getNetList().size(); }
std::size_t HudTest::bullets() const { return field()->getBulletList().size(); }

}  // namespace hudtest
