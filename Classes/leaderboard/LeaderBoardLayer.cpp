/*
 * Shows the ranking in a pop-in panel and fetches it on a worker thread. When the pop has ended,
 * showCallback copies the player's data into a job; the worker uploads it, downloads the ranking
 * and leaves the result in the open panel. A timer on the GL thread polls for that result and only
 * there builds rows and labels, so workers never touch the scene. Panel and workers meet in one
 * shared state under one mutex, where a serial number ties each job to the panel that started it.
 */
#include "leaderboard/LeaderBoardLayer.h"

#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "leaderboard/VTLeaderBoardCurlHandler.h"
#include "record/GameData.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"
#include "ui/VTListView.h"
#include "ui/VTTextFit.h"

namespace {

constexpr const char* kSheets[] = {"leaderboard.plist", "head.plist"};
constexpr const char* kTexturesToDrop[] = {"leaderboard.vantrel1", "head.png"};
constexpr const char* kBackgroundFrame = "leaderboard_bg.png";
constexpr const char* kTitleFrame = "str_title_leaderboard.png";
constexpr const char* kRowFrame = "item_bg_leaderboard.png";
constexpr const char* kCloseNormal = "btn_close_nor.png";
constexpr const char* kClosePressed = "btn_close_dow.png";
constexpr const char* kDigits = "game_gold_num.png";
constexpr const char* kFont = "Arial";
constexpr const char* kWaitKey = "leadboard_wait_info";
constexpr const char* kFailKey = "leadboard_fail_info";

// Layout: fractions of the background picture, and of the row picture along the own line.
constexpr float kTitleX = 0.5f, kTitleY = 0.93f;
constexpr float kOwnLineY = 0.75f;
constexpr float kRankX = 0.1f, kHeadX = 0.25f, kNameX = 0.35f, kScoreX = 0.75f;
// A name may take the row up to just before the score; a longer one (20 wide characters) shrinks.
constexpr float kNameRoom = kScoreX - kNameX - 0.02f;
// 1.0 - 0.75 - 0.03 leaves 0.22 of the row: on a row 500 wide a score may take 110 points before
// it shrinks.
constexpr float kScoreRoom = 1.0f - kScoreX - 0.03f;
constexpr float kOwnHeadScale = 0.4f, kRowHeadScale = 0.5f;
constexpr float kCloseX = 0.93f, kCloseY = 0.89f;
constexpr float kListWidth = 0.9f, kListHeight = 0.64f, kListX = 0.5f, kListY = 0.39f;
// Distance from one row to the next, in row heights: rows 80 high stand 96 apart.
constexpr float kRowSpacing = 1.2f;
constexpr int kIconRows = 3;
const engine::Color3B kRowTextColour(0, 0, 0);
// The own line stands on the light panel itself, where the label's default white is unreadable.
const engine::Color3B kOwnTextColour(95, 37, 18);

// What the panel and its workers share. Never destroyed: a worker may still end after main().
struct Shared {
  std::mutex lock;
  std::condition_variable workerEnded;
  // The panel that may still receive a result, or null. Workers use the pointer only while holding
  // the lock, and closing or destroying the panel clears it under the same lock, so it never
  // dangles.
  LeaderBoardLayer* openPanel = nullptr;
  // Needed beside the pointer because a new panel can be allocated at the address of an old one;
  // the address would match, the serial does not.
  std::uint64_t openSerial = 0;
  std::uint64_t lastSerial = 0;
  // Workers started and not yet finished. It goes up once in showCallback and must come down
  // exactly once for each job, or waitForWorkers would wait in vain.
  int running = 0;
};
// The language makes the first call of a local static thread-safe, so the GL thread and a worker
// may both come here first.
Shared& shared() {
  static auto* state = new Shared();
  return *state;
}

// Everything a worker needs, read on the GL thread when it starts.
struct Job {
  std::uint64_t serial = 0;
  VTLeaderBoardCurlHandler::Addresses at;
  // Copies, not pointers into the record, so the worker is unaffected when the record changes
  // during the requests.
  std::string uid;
  std::string nickname;
  int avatar = 0;
  int score = 0;
};

std::string text(const char* key) {
  const char* value = VTTextManager::shareManager()->getStringByName(key);
  return value ? value : "";
}

engine::Sprite* frameSprite(const std::string& name) {
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
  if (!sprite) engine::log("LeaderBoardLayer: missing frame %s", name.c_str());
  return sprite;
}

std::string headFrame(int avatar) { return "head_" + std::to_string(avatar) + ".png"; }

// Scales a label down (never up) so that it is at most `room` points wide.
// One line within `room`: shrunk down to the smallest readable type, then cut short.
void fitWidth(engine::Node* label, float room) {
  // Starts from full size, so the shrink of an earlier text does not carry over into this one.
  label->setScale(1.0f);
  vtFitText(label, room, 1);
}

}  // namespace

LeaderBoardLayer* LeaderBoardLayer::openInRunningScene(engine::RefCounted* target, engine::SelVoid onClose) {
  return static_cast<LeaderBoardLayer*>(
      VTExitableLayer::openInRunningScene(create(), target, onClose, "LeaderBoardLayer"));
}

bool LeaderBoardLayer::init() {
  if (!VTExitableLayer::init()) return false;
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::instance();
  for (const char* sheet : kSheets) frames->addSheet(sheet);
  // The transport's global set-up (libcurl's, natively) happens here, on the GL thread, before any
  // worker exists.
  VTLeaderBoardCurlHandler::sharedHandler();
  build();

  {
    Shared& state = shared();
    std::lock_guard<std::mutex> lock(state.lock);
    // Serials start at 1, so the initial 0 matches no panel. Opening another panel overwrites the
    // entry, and answers meant for the earlier one are then dropped.
    serial = ++state.lastSerial;
    state.openPanel = this;
    state.openSerial = serial;
  }
  // A pop already under this tag must go, because only the sequence below ends in showCallback,
  // which shows the list and starts the request.
  stopActionByTag(kPopActionTag);
  setScale(0.0f);
  engine::Action* pop =
      engine::Sequence::create({engine::EaseBackOut::create(engine::ScaleTo::create(kPopTime, 1.0f)),
                                engine::CallFunc::create(this, ENGINE_SEL_VOID(LeaderBoardLayer::showCallback))});
  pop->setTag(kPopActionTag);
  runAction(pop);
  // Polling starts at once but finds nothing until a worker has set ready.
  schedule(ENGINE_SEL_TIMER(LeaderBoardLayer::leaderbaordLoop), kPollInterval);
  return true;
}

LeaderBoardLayer::LeaderBoardLayer() = default;

LeaderBoardLayer::~LeaderBoardLayer() {
  {
    Shared& state = shared();
    std::lock_guard<std::mutex> lock(state.lock);
    // Cleared only if it is still this panel: a newer one may have registered before this one was
    // destroyed.
    if (state.openPanel == this) state.openPanel = nullptr;
    result.clear();
  }
  engine::TextureCache* textures = engine::TextureCache::instance();
  for (const char* file : kTexturesToDrop) textures->removeTexture(file);
}

void LeaderBoardLayer::build() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  engine::Sprite* background = frameSprite(kBackgroundFrame);
  if (!background) {
    background = engine::Sprite::create();
    background->setContentSize(engine::Size(640, 440));
  }
  background->setPosition(engine::Vec2(win.width / 2, win.height / 2));
  addChild(background, 0, kBackgroundTag);
  const engine::Size bg = background->getContentSize();

  if (engine::Sprite* title = frameSprite(vtGetLocalizedString(kTitleFrame))) {
    title->setPosition(engine::Vec2(bg.width * kTitleX, bg.height * kTitleY));
    background->addChild(title);
  }

  if (engine::SpriteFrame* row = engine::SpriteFrameCache::instance()->getSpriteFrame(kRowFrame)) {
    // The original size counts the transparent border that a sheet may have trimmed, so the layout
    // does not depend on how the picture was packed.
    rowWidth = row->getOriginalSize().width;
    rowHeight = row->getOriginalSize().height;
  }
  if (engine::Texture* digits = engine::TextureCache::instance()->addImage(kDigits)) {
    // The picture holds ten digits side by side: 200 pixels wide makes 20 per digit.
    digitWidth = digits->getPixelsWide() / 10;
    digitHeight = digits->getPixelsHigh();
  }

  const float lineY = bg.height * kOwnLineY;
  // Lines the own line up with a row centred on the background. With a background 640 wide and a
  // row 560 wide the left edge is 320 - 280 = 40, so the rank at 0.1 stands at 40 + 56 = 96.
  auto ownX = [&](float fraction) { return bg.width / 2 - rowWidth / 2 + rowWidth * fraction; };
  // Stays null when the digit picture is missing, so each later use tests it.
  ownRank = makeDigits("");
  if (ownRank) {
    ownRank->setPosition(engine::Vec2(ownX(kRankX), lineY));
    background->addChild(ownRank.get());
  }
  ownHead = engine::Sprite::create();
  ownHead->setScale(kOwnHeadScale);
  ownHead->setPosition(engine::Vec2(ownX(kHeadX), lineY));
  background->addChild(ownHead.get());
  ownName = engine::LabelTTF::create("", kFont, kNameFontSize);
  // Anchored at the left edge, so names of different lengths begin in the same column.
  ownName->setAnchorPoint(engine::Vec2(0, 0.5f));
  ownName->setColor(kOwnTextColour);
  ownName->setPosition(engine::Vec2(ownX(kNameX), lineY));
  background->addChild(ownName.get());
  ownScore = engine::LabelTTF::create("", kFont, kNameFontSize);
  ownScore->setAnchorPoint(engine::Vec2(0, 0.5f));
  ownScore->setColor(kOwnTextColour);
  ownScore->setPosition(engine::Vec2(ownX(kScoreX), lineY));
  background->addChild(ownScore.get());

  engine::Sprite* closeNormal = frameSprite(kCloseNormal);
  if (!closeNormal) {
    closeNormal = engine::Sprite::create();
    // Keeps an area to press when the picture is missing, so the panel can still be closed.
    closeNormal->setContentSize(engine::Size(50, 50));
  }
  engine::MenuItemSprite* close = engine::MenuItemSprite::create(closeNormal, frameSprite(kClosePressed), this,
                                                                 ENGINE_SEL_SENDER(LeaderBoardLayer::onCloseCallback));
  close->setPosition(engine::Vec2(bg.width * kCloseX, bg.height * kCloseY));
  engine::Menu* menu = engine::Menu::create({close});
  menu->setPosition(engine::Vec2(0, 0));
  close->setTag(kCloseTag);
  background->addChild(menu);

  list = VTListView::createListView(engine::Size(bg.width * kListWidth, bg.height * kListHeight),
                                    kRowSpacing * rowHeight, 0);
  // Hidden until the pop has ended, because the list clips by scissor and would not follow the
  // panel's scale. The wait text set below appears together with it.
  list->setVisible(false);
  list->setPosition(engine::Vec2(bg.width * kListX, bg.height * kListY));
  list->showWaitLayer(text(kWaitKey).c_str());
  background->addChild(list.get());
}

// Gives null while the digit size is unknown, and callers then leave the number out. The glyphs
// start at '0', so the text may hold digits only.
engine::LabelAtlas* LeaderBoardLayer::makeDigits(const std::string& digits) const {
  if (digitWidth <= 0 || digitHeight <= 0) return nullptr;
  engine::LabelAtlas* label = engine::LabelAtlas::create(digits, kDigits, digitWidth, digitHeight, '0');
  if (label) label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  return label;
}

void LeaderBoardLayer::showCallback() {
  // The player can press close while the panel is still popping in; no request is started then.
  if (quitting) return;
  list->setVisible(true);
  GameData* record = GameData::shareData();
  auto job = std::make_unique<Job>();
  job->serial = serial;
  job->at = VTLeaderBoardCurlHandler::addressesFromTextTable();
  job->uid = record->machineId;
  job->nickname = record->playerName;
  job->avatar = record->headIndex;
  // The record's gold is unsigned; the server takes 0 to 2^31-1.
  const unsigned best = static_cast<unsigned>(record->maxMoney);
  // A best of 3000000000 is above INT_MAX and is sent as 2147483647; a plain cast would turn it
  // negative.
  job->score = best > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(best);
  {
    Shared& state = shared();
    std::lock_guard<std::mutex> lock(state.lock);
    // Counted before the worker starts, so waitForWorkers cannot see 0 while one is about to run.
    ++state.running;
  }
  // Ownership of the job passes to handleData through the raw pointer.
  VTLeaderBoardCurlHandler::startWorker(&LeaderBoardLayer::handleData, job.release());
}

void LeaderBoardLayer::handleData(void* data) {
  // Shared because the callbacks below each keep a copy, and in the browser they run after this
  // function has returned.
  std::shared_ptr<Job> job(static_cast<Job*>(data));
  Shared& state = shared();
  {
    std::lock_guard<std::mutex> lock(state.lock);
    // The panel was closed or replaced before the worker got going, so no request is sent. This
    // path never reaches deliver and has to lower the count itself.
    if (state.openPanel == nullptr || state.openSerial != job->serial) {
      --state.running;
      state.workerEnded.notify_all();
      return;
    }
  }
  engine::log("handle data!");
  // Natively both requests block this worker and their call-backs run before each call returns;
  // in the browser the calls return at once and the call-backs come from its event loop.
  VTLeaderBoardCurlHandler* curl = VTLeaderBoardCurlHandler::sharedHandler();
  curl->updateLeaderBoardMsg(
      job->at, kGameId, job->uid.c_str(), job->nickname.c_str(), job->avatar, job->score, [job, curl](int result) {
        // No answer to the upload (refused, unreachable, timed out): the download would only wait
        // out its own time-out, so the fail text shows now. An answer, even a refusal, lets it run.
        if (result == VTLeaderBoardCurlHandler::kUploadUnanswered) return deliver(job->serial, std::nullopt);
        curl->downloadLeaderBoardMsg(
            job->at, kGameId, kRankCount, job->uid.c_str(),
            [job](std::optional<VTLeaderBoardItemList> lines) { deliver(job->serial, std::move(lines)); });
      });
}

// Ends a job that got as far as its requests, and is called once for each. An empty optional means
// failure, while a list, even an empty one, means the server answered. The panel is looked up
// again here because it may have closed during the requests.
void LeaderBoardLayer::deliver(std::uint64_t serial, std::optional<VTLeaderBoardItemList> lines) {
  Shared& state = shared();
  {
    std::lock_guard<std::mutex> lock(state.lock);
    if (state.openPanel && state.openSerial == serial) {
      LeaderBoardLayer* panel = state.openPanel;
      panel->hasResult = lines.has_value();
      if (lines) panel->result = std::move(*lines);
      panel->ready = true;
    }
  }
  // A result nobody took is dropped here, on the worker, before the count goes down.
  lines.reset();
  // Counted down in a second locked step after the hand-over, so whoever sees 0 knows that the
  // results have been stored or freed.
  std::lock_guard<std::mutex> lock(state.lock);
  --state.running;
  state.workerEnded.notify_all();
}

void LeaderBoardLayer::leaderbaordLoop(float) {
  {
    Shared& state = shared();
    std::lock_guard<std::mutex> lock(state.lock);
    if (!ready) return;
    // The block ends here to release the lock: showLeaderboard takes the same mutex, which is not
    // recursive, and would deadlock.
    ready = false;
  }
  // A panel starts one job and gets one result, so there is nothing more to poll for.
  unschedule(ENGINE_SEL_TIMER(LeaderBoardLayer::leaderbaordLoop));
  showLeaderboard();
}

void LeaderBoardLayer::showLeaderboard() {
  VTLeaderBoardItemList lines;
  bool delivered = false;
  {
    Shared& state = shared();
    std::lock_guard<std::mutex> lock(state.lock);
    // The panel has begun to close or another has taken its place, so it is left as it is.
    if (state.openPanel != this) return;
    delivered = hasResult;
    // Swapping takes the list out quickly, and the slow work of building rows then runs without
    // the lock.
    lines.swap(result);
  }
  shown = true;
  // The last entry is the player's own line, so a single entry is a ranking without rows.
  if (!delivered || lines.size() <= 1) {
    // No ranking (failure, or an empty one even when the own line came back).
    list->showWaitLayer(text(kFailKey).c_str());
    return;
  }
  list->hindWaitLayer();
  // Stops before the own line: 4 entries give rows 0 to 2, and entry 3 goes to fillOwnLine.
  // Written as i + 1 because size() - 1 would wrap around on an empty list.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (engine::Node* row = makeRow(*lines[i], static_cast<int>(i))) list->addItem(row);
  }
  fillOwnLine(*lines.back());
}

engine::Node* LeaderBoardLayer::makeRow(const VTLeaderBoardItemData& line, int position) const {
  engine::Sprite* row = frameSprite(kRowFrame);
  if (!row) {
    row = engine::Sprite::create();
    row->setContentSize(engine::Size(rowWidth, rowHeight));
  }
  const engine::Size size = row->getContentSize();
  const float midY = size.height * 0.5f;
  engine::Node* rank = nullptr;
  // Positions count from 0: 0 to 2 get icon_1.png to icon_3.png, and position 3 is written as the
  // number 4.
  if (position < kIconRows) {
    rank = frameSprite("icon_" + std::to_string(position + 1) + ".png");
  } else {
    rank = makeDigits(std::to_string(position + 1));
  }
  if (rank) {
    rank->setPosition(engine::Vec2(size.width * kRankX, midY));
    row->addChild(rank, 0, kRowRankTag);
  }
  if (engine::Sprite* head = frameSprite(headFrame(line.avatar))) {
    head->setScale(kRowHeadScale);
    head->setPosition(engine::Vec2(size.width * kHeadX, midY));
    row->addChild(head, 0, kRowHeadTag);
  }
  const struct {
    std::string text;
    float x;
    int tag;
  } labels[] = {{line.nickname, kNameX, kRowNameTag}, {std::to_string(line.score), kScoreX, kRowScoreTag}};
  for (const auto& entry : labels) {
    engine::LabelTTF* label = engine::LabelTTF::create(entry.text, kFont, kNameFontSize);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(engine::Vec2(size.width * entry.x, midY));
    label->setColor(kRowTextColour);
    // Each column has its own limit: on a row 500 wide the name gets 0.38, or 190 points, and the
    // score 110.
    fitWidth(label, size.width * (entry.tag == kRowNameTag ? kNameRoom : kScoreRoom));
    row->addChild(label, 0, entry.tag);
  }
  return row;
}

void LeaderBoardLayer::fillOwnLine(const VTLeaderBoardItemData& line) {
  // Taken from the answer, unlike the rows, which are numbered by their place in the list: the
  // player may rank far below the last row shown.
  if (ownRank) ownRank->setString(std::to_string(line.rankIndex));
  if (engine::SpriteFrame* head = engine::SpriteFrameCache::instance()->getSpriteFrame(headFrame(line.avatar))) {
    ownHead->setDisplayFrame(head);
  } else {
    engine::log("LeaderBoardLayer: missing frame %s", headFrame(line.avatar).c_str());
  }
  ownName->setString(line.nickname);
  // Measured against the row's width, not the background's, since the own line uses the row's
  // columns. The fit follows setString because it depends on the new text.
  fitWidth(ownName.get(), rowWidth * kNameRoom);
  ownScore->setString(std::to_string(line.score));
  fitWidth(ownScore.get(), rowWidth * kScoreRoom);
}

void LeaderBoardLayer::onCloseCallback(engine::RefCounted*) {
  // A second press during the closing shrink plays no second sound.
  if (quitting) return;
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_OUT);
  onQuit();
}

void LeaderBoardLayer::onQuit() {
  if (quitting) return;
  {
    Shared& state = shared();
    std::lock_guard<std::mutex> lock(state.lock);
    // Done before the shrink starts, so an answer that arrives while the panel is closing is
    // dropped by deliver.
    if (state.openPanel == this) state.openPanel = nullptr;
  }
  // The list clips by scissor and must not be drawn while the panel shrinks.
  if (list) list->setVisible(false);
  VTExitableLayer::onQuit();
}

// The lock covers only the reading of the pointer; it does not keep the panel alive for the
// caller.
LeaderBoardLayer* LeaderBoardLayer::currentPanel() {
  Shared& state = shared();
  std::lock_guard<std::mutex> lock(state.lock);
  return state.openPanel;
}

int LeaderBoardLayer::runningWorkers() {
  Shared& state = shared();
  std::lock_guard<std::mutex> lock(state.lock);
  return state.running;
}

bool LeaderBoardLayer::waitForWorkers(double seconds) {
  Shared& state = shared();
  std::unique_lock<std::mutex> lock(state.lock);
  // Waiting releases the lock, so workers can finish meanwhile. The test is made before the first
  // wait and after each wake-up: with no workers this returns true at once, and false means some
  // were still running when the time was up.
  return state.workerEnded.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return state.running == 0; });
}
