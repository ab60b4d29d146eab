// Texts kept inside their boxes: lines broken at spaces and between Chinese characters, the
// label shrunk no further than the smallest readable type, and a text cut short with "..." only
// when even that is too wide.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/testing/Harness.h"
#include "engine/text/FontMetrics.h"
#include "engine/text/LabelTTF.h"
#include "ui/VTTextFit.h"

namespace {

class TextFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FontMetrics::instance().reset();
    engine::FontMetrics::instance().setForceDeterministic(true);
  }
  void TearDown() override {
    engine::FontMetrics::instance().setForceDeterministic(false);
    engine::FontMetrics::instance().reset();
  }
  // Every line's width on the screen (the label's scale applied).
  static std::vector<float> lineWidths(engine::LabelTTF* label) {
    std::vector<float> out;
    std::istringstream in(label->getString());
    std::string line;
    engine::LabelTTF* probe = engine::LabelTTF::create("", label->getFontName(), label->getFontSize());
    while (std::getline(in, line)) {
      probe->setString(line);
      out.push_back(probe->getContentSize().width * label->getScaleX());
    }
    return out;
  }
  engine::testing::Harness harness;
};

TEST_F(TextFitTest, ALongTextBreaksIntoLinesWithinTheWidth) {
  engine::LabelTTF* label = engine::LabelTTF::create("A mighty golden cannon\nwith strong nets.", "", 20);
  const float width = 0.5f * engine::LabelTTF::create("A mighty golden cannon", "", 20)->getContentSize().width;
  EXPECT_TRUE(vtFitText(label, width, 0));
  const std::vector<float> widths = lineWidths(label);
  EXPECT_GE(widths.size(), 3u);
  for (float w : widths) EXPECT_LE(w, width + 0.01f);
  EXPECT_FLOAT_EQ(label->getScaleX(), 1.f) << label->getString();
  // Nothing is lost: the same words, in the same order.
  std::string flat = label->getString();
  for (char& c : flat)
    if (c == '\n') c = ' ';
  EXPECT_EQ(flat, "A mighty golden cannon with strong nets.");

  // With fewer lines allowed it shrinks until they are enough.
  engine::LabelTTF* two = engine::LabelTTF::create("A mighty golden cannon\nwith strong nets.", "", 20);
  const float wider = 1.3f * width;
  EXPECT_TRUE(vtFitText(two, wider, 2));
  const std::vector<float> twoWidths = lineWidths(two);
  EXPECT_EQ(twoWidths.size(), 2u);
  for (float w : twoWidths) EXPECT_LE(w, wider + 0.01f);
  EXPECT_LT(two->getScaleX(), 1.f);
  EXPECT_GE(two->getScaleX() * 20.f, kMinType);
}

TEST_F(TextFitTest, ChineseBreaksBetweenCharacters) {
  engine::LabelTTF* label = engine::LabelTTF::create("威力巨大的黄金大炮，网更结实。", "", 20);
  const float width = 0.4f * label->getContentSize().width;
  EXPECT_TRUE(vtFitText(label, width, 0));
  const std::vector<float> widths = lineWidths(label);
  EXPECT_GE(widths.size(), 3u);
  for (float w : widths) EXPECT_LE(w, width + 0.01f);
}

TEST_F(TextFitTest, OneLineShrinksToTheFloorAndIsCutOnlyBelowIt) {
  // A little too wide: it shrinks and stays whole.
  engine::LabelTTF* name = engine::LabelTTF::create("WWWWWWWWWWWWWWWWWWWW", "", 24);
  const float natural = name->getContentSize().width;
  EXPECT_TRUE(vtFitText(name, 0.8f * natural, 1));
  EXPECT_EQ(name->getString(), "WWWWWWWWWWWWWWWWWWWW");
  EXPECT_NEAR(name->getScaleX(), 0.8f, 0.01f);
  // Far too wide: it stops at 12 points of type and ends in "...".
  engine::LabelTTF* cut = engine::LabelTTF::create("WWWWWWWWWWWWWWWWWWWW", "", 24);
  EXPECT_FALSE(vtFitText(cut, 0.25f * natural, 1));
  EXPECT_FLOAT_EQ(cut->getScaleX() * 24.f, kMinType);
  const std::string s = cut->getString();
  ASSERT_GE(s.size(), 3u);
  EXPECT_EQ(s.substr(s.size() - 3), "...");
  EXPECT_LE(cut->getContentSize().width * cut->getScaleX(), 0.25f * natural + 0.01f);
}

TEST_F(TextFitTest, AShortTextIsLeftAsItIs) {
  engine::LabelTTF* label = engine::LabelTTF::create("Owned", "", 20);
  label->setScale(0.9f);
  EXPECT_TRUE(vtFitText(label, 1000.f, 1));
  EXPECT_EQ(label->getString(), "Owned");
  EXPECT_FLOAT_EQ(label->getScaleX(), 0.9f);
}

}  // namespace
