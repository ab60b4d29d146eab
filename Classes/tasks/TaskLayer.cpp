/*
 * Builds the left column once in init and then reacts to taps, to the events of the task panel and
 * to calls from its owner. The panel decides when a task starts, completes or fails; the layer
 * answers with the bubble, the tip and, for a completed task, coin flights and changes to the
 * player record. The number of eggs lives in the record, and refreshEggs brings button and label
 * in line after a change. Bubble, slide and coin wait run as actions, and a new one first stops
 * its predecessor. The stage must be set before a reward or an egg game can pay coins.
 */
#include "tasks/TaskLayer.h"

#include <cstdio>
#include <cstdlib>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "field/FlyCoin.h"
#include "field/GameStage.h"
#include "record/GameData.h"
#include "services/VTTextManager.h"
#include "tasks/AwardData.h"
#include "tasks/GameTask.h"
#include "tasks/GoldenEggsLayer.h"
#include "tasks/TaskPanel.h"
#include "ui/VTDrawnBox.h"
#include "ui/VTTextFit.h"

namespace {
// Tag of the running slide, so a new slide replaces one still under way.
constexpr int kSlideActionTag = 0x5D03;
// Tag of the wait of a reward's coins on their spot.
constexpr int kCoinsWaitActionTag = 0x5D04;
// The coins' picture, for the size of their spot.
constexpr const char* kCoinFrame = "gold_0.png";
constexpr float kFallbackCoinSide = 40.f;
// Above the panel and the bubble, which are added without a z of their own.
constexpr int kMenuZ = 2;
constexpr float kButtonScale = 0.68f;
constexpr float kTipPulse = 1.3f;
constexpr float kTipPulseTime = 0.5f;
// Shares of a 1024 by 768 window: at that size the panel's origin lies at (170, 570).
constexpr float kPanelX = 170.f / 1024.f, kPanelY = 570.f / 768.f;
constexpr float kHintX = 180.f / 1024.f, kHintY = 500.f / 768.f;
constexpr float kHintFontSize = 20.f;
// The text keeps inside the bubble's body: this share of its width, two lines.
constexpr float kHintWidth = 0.77f;
constexpr int kHintLines = 2;
const engine::Color3B kHintInk(29, 53, 87);
constexpr float kHintGrow = 0.3f;
constexpr float kHintShrinkOnPress = 0.1f;
constexpr float kNewTaskStay = 20.f, kCompletedStay = 5.f, kFailedStay = 3.f;
constexpr float kEggPulseTime = 0.2f;
constexpr float kSmallHeadY = 250.f / 768.f;
constexpr float kSmallHeadScale = 0.7f;
constexpr const char* kEggFont = "font_prop.fnt";
constexpr const char* kLevelDigits = "game_level_num.png";

// A missing frame yields an empty sprite and a log line, so callers can place and attach the
// result without a null check.
engine::Sprite* frameSprite(const char* name) {
  if (engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(name)) return s;
  engine::log("TaskLayer: missing frame %s", name);
  return engine::Sprite::create();
}

// Turns a missing text into an empty one, because building a std::string from a null pointer is
// undefined.
const char* textOf(const char* key) {
  const char* text = VTTextManager::shareManager()->getStringByName(key);
  return text ? text : "";
}

// Climbs from the node to the layer and fails at the first hidden ancestor. The layer's own
// visibility is not tested; a null node, or one outside the layer, gives false.
bool shownInLayer(const engine::Node* node, const engine::Node* layer) {
  for (; node && node != layer; node = node->getParent())
    if (!node->isVisible()) return false;
  return node != nullptr;
}

// Sixteen characters hold any 32-bit int: -2147483648 needs eleven and the terminator.
std::string decimal(int n, const char* format) {
  char text[16];
  std::snprintf(text, sizeof text, format, n);
  return text;
}
}  // namespace

TaskLayer::TaskLayer() = default;
TaskLayer::~TaskLayer() = default;

bool TaskLayer::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();
  const float W = win.width, H = win.height;
  GameData* record = GameData::shareData();

  engine::Menu* menu = engine::Menu::create();
  taskButton = engine::MenuItemSprite::create(frameSprite("task_btn_nor.png"), frameSprite("task_btn_dow.png"), this,
                                              ENGINE_SEL_SENDER(TaskLayer::menuCallback));
  if (!menu || !taskButton) return false;
  menu->setPosition(engine::Vec2(0, 0));
  taskButton->setPosition(engine::Vec2(kButtonX * W, kTaskButtonY * H));
  taskButton->setScale(kButtonScale);
  menu->addChild(taskButton);
  addChild(menu, kMenuZ);

  taskTip = frameSprite("task_tip.png");
  taskTip->setPosition(taskButton->getPosition());
  taskTip->setScale(kButtonScale);
  taskTip->setVisible(false);
  addChild(taskTip, kMenuZ);

  // No handler runs during this call: the panel's init only schedules its timers, so the bubble
  // made further down exists before the first event.
  taskPanel = TaskPanel::create(this, ENGINE_SEL_SENDER(TaskLayer::taskCompletedCallback),
                                ENGINE_SEL_VOID(TaskLayer::taskCreatedCallback),
                                ENGINE_SEL_VOID(TaskLayer::taskFailedCallback));
  if (!taskPanel) return false;
  taskPanel->setPosition(engine::Vec2(kPanelX * W, kPanelY * H));
  taskPanel->setVisible(false);
  addChild(taskPanel);

  taskHint = frameSprite("task_hint.png");
  taskHint->setPosition(engine::Vec2(kHintX * W, kHintY * H));
  addChild(taskHint);
  const engine::Size bubble = taskHint->getContentSize();
  hintLabel = engine::LabelTTF::create("", "", kHintFontSize);
  if (!hintLabel) return false;
  // Dark ink: the bubble is white.
  hintLabel->setColor(kHintInk);
  hintLabel->setPosition(engine::Vec2(0.57f * bubble.width, 0.6f * bubble.height));
  // Scale 1 belongs to a bubble 182 wide; one 364 wide doubles the text. popHint uses the same
  // formula.
  hintLabel->setScale(bubble.width / 182.f);
  taskHint->addChild(hintLabel);
  // The bubble is hidden by scale, not by visibility: popHint grows it from here and coveredBoxes
  // reads the scale to tell whether it shows.
  taskHint->setScale(0.f);

  engine::Sprite* disabled = frameSprite("btn_egg_dis.png");
  const float d = disabled->getContentSize().width;
  eggButton = engine::MenuItemSprite::create(frameSprite("btn_egg_nor.png"), frameSprite("btn_egg_dow.png"), disabled,
                                             this, ENGINE_SEL_SENDER(TaskLayer::onEgg));
  if (!eggButton) return false;
  eggButton->setPosition(engine::Vec2(kButtonX * W, kEggButtonY * H));
  menu->addChild(eggButton.get());

  eggCountLabel = engine::LabelBMFont::create(decimal(record->eggCount, "%d"), kEggFont);
  if (!eggCountLabel) return false;
  eggCountLabel->setScale(d / 62.f);
  // Anchored by its lower right corner to that of the button, so a longer number grows to the
  // left.
  eggCountLabel->setAnchorPoint(engine::Vec2(1.f, 0.f));
  eggCountLabel->setPosition(engine::Vec2(d, 0));
  eggButton->addChild(eggCountLabel.get());
  eggButton->setEnabled(record->eggCount > 0);
  eggCountLabel->setVisible(record->eggCount >= 1);

  smallHead = frameSprite("level_bar_bg.png");
  smallHead->setPosition(engine::Vec2(kButtonX * W, kSmallHeadY * H));
  addChild(smallHead.get());
  int glyphW = 0, glyphH = 0;
  // The picture holds ten digits of equal width in one row, starting with 0, hence the division by
  // 10. Without it the glyph size stays 0.
  if (engine::Texture* digits = engine::TextureCache::instance()->addImage(kLevelDigits)) {
    glyphW = digits->getPixelsWide() / 10;
    glyphH = digits->getPixelsHigh();
  } else {
    engine::log("TaskLayer: missing picture %s", kLevelDigits);
  }
  smallHeadLevelLabel = engine::LabelAtlas::create(decimal(record->level, "%02d"), kLevelDigits, glyphW, glyphH, '0');
  if (!smallHeadLevelLabel) return false;
  smallHeadLevelLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  const engine::Size head = smallHead->getContentSize();
  smallHeadLevelLabel->setPosition(engine::Vec2(0.5f * head.width, 0.5f * head.height));
  smallHead->addChild(smallHeadLevelLabel.get());
  smallHead->setScale(kSmallHeadScale);
  smallHead->setVisible(false);
  return true;
}

// Every announcement goes through here. With a stay of 5 s the bubble is busy for 0.3 + 5 + 0.3 =
// 5.6 s.
void TaskLayer::popHint(const std::string& text, float stay) {
  // Two lines at most inside the bubble's body, around the label's place.
  const engine::Size bubble = taskHint->getContentSize();
  // Set afresh for each text, so that fitting starts from the design scale and not from what an
  // earlier text left behind.
  hintLabel->setScale(bubble.width / 182.f);
  hintLabel->setString(text);
  vtFitText(hintLabel, kHintWidth * bubble.width, kHintLines);
  // Otherwise the closing shrink of an earlier announcement would still run and fold up the new
  // one too soon.
  taskHint->stopAllActions();
  taskHint->runAction(
      engine::Sequence::create({engine::ScaleTo::create(kHintGrow, 1.f), engine::DelayTime::create(stay),
                                engine::ScaleTo::create(kHintGrow, 0.f)}));
}

void TaskLayer::menuCallback(engine::RefCounted*) {
  taskPanel->setVisible(!taskPanel->isVisible());
  taskTip->setVisible(false);
  taskTip->stopAllActions();
  // Stopping the sequence also drops its final shrink, so the bubble needs a shrink of its own; it
  // starts from whatever scale was reached.
  taskHint->stopAllActions();
  taskHint->runAction(engine::ScaleTo::create(kHintShrinkOnPress, 0.f));
}

void TaskLayer::taskCreatedCallback() {
  // With the panel open the new task is already in view, so neither tip nor bubble is needed.
  if (taskPanel->isVisible()) return;
  taskTip->setVisible(true);
  taskTip->stopAllActions();
  // ScaleBy multiplies the current scale. A pulse stopped halfway would leave the tip too large
  // and the next one would build on that; from 0.68 it swings to 0.884 and back.
  taskTip->setScale(kButtonScale);
  engine::FiniteTimeAction* grow = engine::ScaleBy::create(kTipPulseTime, kTipPulse);
  engine::FiniteTimeAction* back = static_cast<engine::FiniteTimeAction*>(grow->reverse());
  taskTip->runAction(engine::RepeatForever::create(engine::Sequence::create({grow, back})));
  popHint(textOf("task_new_lab"), kNewTaskStay);
}

// Runs after the panel has closed the task, so the record changes made here cannot count toward
// it. A sender that is not an AwardData is ignored.
void TaskLayer::taskCompletedCallback(engine::RefCounted* sender) {
  auto* award = dynamic_cast<AwardData*>(sender);
  if (!award) return;
  srand48(static_cast<long>(engine::Clock::timeSeconds()));
  popHint(GameTask::formatInts(textOf("task_completed_info"), {award->awardGold}), kCompletedStay);

  GameData* record = GameData::shareData();
  // A multiplier of zero or less counts as 1, which also keeps the division below from failing.
  const int multiplier = record->coinMultiplier > 0 ? record->coinMultiplier : 1;
  // The share of one flight, with both divisions rounding down: 250 gold at multiplier 2 gives
  // 125, then 12. The 10 must match kRewardFlights.
  const int c = award->awardGold / multiplier / 10;
  const engine::Size win = engine::Director::instance()->getWinSize();
  // While the coins wait on their spot, the numbers stand clear of it (coveredBoxes).
  rewardCoinsWaiting = true;
  // The end of an earlier wait would clear the flag while the new coins still lie on their spot.
  stopActionByTag(kCoinsWaitActionTag);
  engine::Action* wait =
      engine::Sequence::create({engine::DelayTime::create(FlyCoin::kStartPause),
                                engine::CallFunc::create(this, ENGINE_SEL_VOID(TaskLayer::rewardCoinsGone))});
  wait->setTag(kCoinsWaitActionTag);
  runAction(wait);
  const int spread = static_cast<int>(kRewardSpread);
  for (int i = 0; i < kRewardFlights; ++i) {
    // Two separate statements fix which draw goes to x and which to y; inside one argument list
    // the order of the calls would be unspecified.
    const long r1 = lrand48();
    const long r2 = lrand48();
    // lrand48 is never negative, so with a spread of 50 the remainder lies in 0..99 and the offset
    // in -49..50.
    const engine::Vec2 at(kCoinX * win.width + static_cast<float>(spread - r1 % (2 * spread)),
                          kCoinY * win.height + static_cast<float>(spread - r2 % (2 * spread)));
    if (stage) stage->addFlyCoin(c, at);
  }
  record->earnExperience(award->awardExp);
  record->countTask();
  record->saveNecessaryData();
  record->dataChange();
}

// Unlike a new task, a failure is announced in the bubble even while the panel is open.
void TaskLayer::taskFailedCallback() {
  taskTip->setVisible(false);
  taskTip->stopAllActions();
  popHint(textOf("task_failed_lab"), kFailedStay);
}

// Must follow each change of the egg count. At zero the label keeps its old text but is hidden, so
// no 0 appears.
void TaskLayer::refreshEggs() {
  const int eggs = GameData::shareData()->eggCount;
  if (eggs <= 0) {
    eggCountLabel->setVisible(false);
    eggButton->setEnabled(false);
  } else {
    eggCountLabel->setVisible(true);
    eggButton->setEnabled(true);
    eggCountLabel->setString(decimal(eggs, "%d"));
  }
}

void TaskLayer::onEgg(engine::RefCounted*) {
  GameData* record = GameData::shareData();
  if (record->eggCount <= 0) return;
  GoldenEggsLayer* eggs = GoldenEggsLayer::showEggLayer(stage);
  if (!eggs) return;  // no game could open: the egg stays
  // The egg taken below comes back through this call-back, by way of addAnEgg, if the game closes
  // unopened.
  eggs->setUnopenedCallback(this, ENGINE_SEL_VOID(TaskLayer::giveEggBack));
  record->takeEgg();
  refreshEggs();
}

// Counts the egg even before init has made the button; only the pulse and the refresh depend on
// it. The count comes before the refresh, which reads it back from the record.
void TaskLayer::addAnEgg() {
  if (eggButton) {
    eggButton->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(kEggPulseTime, 1.2f), engine::ScaleTo::create(kEggPulseTime, 1.f)}));
  }
  GameData::shareData()->countEgg();
  if (eggButton) refreshEggs();
}

void TaskLayer::giveEggBack() { addAnEgg(); }

// The level is read from the record at each call, so the number is the one valid at the last fold
// or unfold. Level 7 shows as 07.
void TaskLayer::setSmallHeadVisible(bool visible) {
  smallHeadVisible = visible;
  if (smallHeadLevelLabel) smallHeadLevelLabel->setString(decimal(GameData::shareData()->level, "%02d"));
  if (smallHead) smallHead->setVisible(visible);
}

void TaskLayer::coveredBoxes(std::vector<engine::Rect>& out) const {
  // The casts give all entries one type, without which the braced list could not be looped over.
  // Entries still null before init are skipped.
  for (const engine::Node* node :
       {static_cast<const engine::Node*>(taskButton), static_cast<const engine::Node*>(taskTip),
        static_cast<const engine::Node*>(eggButton.get()), static_cast<const engine::Node*>(taskPanel),
        static_cast<const engine::Node*>(smallHead.get())}) {
    engine::Rect box;
    if (node && shownInLayer(node, this) && vtDrawnBox(node, box)) out.push_back(box);
  }
  // The bubble grows from nothing when it pops: it counts whole from the moment it starts.
  if (taskHint && shownInLayer(taskHint, this) &&
      (taskHint->getScaleX() > 0.f || taskHint->getNumberOfRunningActions() > 0))
    out.push_back(vtFullSizeBox(taskHint));
  if (rewardCoinsWaiting) out.push_back(rewardCoinsBox());
}

// In a 1024 by 768 window with the fallback coin of 40 the box starts at (50, 360) and measures
// 140 each way: 50 of spread and 20 of coin on every side of (120, 430).
engine::Rect TaskLayer::rewardCoinsBox() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  engine::Size coin(kFallbackCoinSide, kFallbackCoinSide);
  if (engine::SpriteFrame* frame = engine::SpriteFrameCache::instance()->findSpriteFrame(kCoinFrame))
    coin = frame->getOriginalSize();
  // The draws reach kRewardSpread - 1 below and kRewardSpread above the point.
  return engine::Rect(kCoinX * win.width - kRewardSpread - coin.width / 2,
                      kCoinY * win.height - kRewardSpread - coin.height / 2, 2 * kRewardSpread + coin.width,
                      2 * kRewardSpread + coin.height);
}

void TaskLayer::moveOut() {
  const float w = engine::Director::instance()->getWinSize().width;
  // Stopped by tag, not with stopAllActions: the coin wait runs on this same node, and without its
  // end rewardCoinsWaiting would stay set.
  stopActionByTag(kSlideActionTag);
  auto* slide = engine::EaseBackIn::create(engine::MoveTo::create(kSlideTime, engine::Vec2(kSlideOffset * w, 0)));
  slide->setTag(kSlideActionTag);
  runAction(slide);
}

void TaskLayer::moveIn() {
  stopActionByTag(kSlideActionTag);
  // The target is absolute, so a slide out that is cut short still returns exactly to the origin.
  auto* slide = engine::EaseBackOut::create(engine::MoveTo::create(kSlideTime, engine::Vec2(0, 0)));
  slide->setTag(kSlideActionTag);
  runAction(slide);
}
