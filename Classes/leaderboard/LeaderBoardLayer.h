#pragma once
// The leaderboard panel: once it has popped in, a worker thread uploads the player's best gold
// as score and downloads the top 30 and the player's own rank; the panel then shows them in a
// scrolling list with the player's own line above it, or the fail text.
//
// Opening it (the menu's leaderboard button):
//
//   LeaderBoardLayer::openInRunningScene(this, ENGINE_SEL_VOID(MenuLayer::showBanner));
//
// which creates the panel, sets the exit callback (called when closing starts, by the close
// button or by onQuit() from the Back key) and adds it to the running scene at
// VTExitableLayer::kPanelZ with the tag kPanelTag; or LeaderBoardLayer::create() handed to an
// opener of one's own. Nothing else is needed; the panel removes itself when closed.
//
// Threads: one detached worker per opening makes the two blocking requests and reads the reply;
// it creates no node. The values it sends and the server addresses are read on the GL thread
// when it starts. The hand-over of the result, the ready flag and the process-wide reference to
// the open panel are guarded by one lock; the GL thread polls every 0.05 s and builds all nodes.
// A result that comes back after its panel closed (or after another panel opened) is dropped. An
// upload that gets no answer at all ends the worker with the fail text, without a download.
// The browser has no threads: there the "worker" is the chain of the two asynchronous requests,
// whose last call-back delivers the result the same way (VTLeaderBoardCurlHandler::startWorker).
//
// Pictures: sheets "leaderboard.plist" and "head.plist" (added when built; the textures
// "leaderboard.vantrel1" and "head.png" are dropped when the panel goes), frames
// "leaderboard_bg.png", "str_title_leaderboard.png" (+ "_en"), "item_bg_leaderboard.png",
// "icon_1.png" to "icon_3.png", "head_N.png", "btn_close_nor.png" / "btn_close_dow.png"; the digit
// strip "game_gold_num.png". A missing picture is logged and left out.
//
// Ownership: the running scene owns the panel; the panel keeps its list and own-line nodes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Callbacks.h"
#include "engine/base/RefPtr.h"
#include "leaderboard/VTLeaderBoardItemData.h"
#include "ui/VTExitableLayer.h"

namespace engine {
class LabelAtlas;
class LabelTTF;
class Sprite;
}  // namespace engine
class VTListView;

class LeaderBoardLayer : public VTExitableLayer {
 public:
  ENGINE_CREATE_FUNC(LeaderBoardLayer)
  bool init() override;
  ~LeaderBoardLayer() override;

  // Creates the panel and adds it to the running scene (see above); null with a log line when
  // there is no running scene or the panel cannot be built.
  static LeaderBoardLayer* openInRunningScene(engine::RefCounted* target, engine::SelVoid onClose);

  // End of the pop-in: shows the list and starts the worker.
  void showCallback();
  // The worker's body; takes ownership of the job it is given.
  static void handleData(void* job);
  // GL thread, every 0.05 s: builds the rows once a result has been delivered.
  void leaderbaordLoop(float dt);
  // Fills the panel from the delivered result, or shows the fail text.
  void showLeaderboard();
  void onCloseCallback(engine::RefCounted* sender);
  // Also ends the panel's claim on late results and hides the list before the shrink.
  void onQuit() override;

  // --- read access (tests) ---
  VTListView* getList() const { return list.get(); }
  engine::LabelAtlas* getOwnRankLabel() const { return ownRank.get(); }
  engine::Sprite* getOwnHead() const { return ownHead.get(); }
  engine::LabelTTF* getOwnNameLabel() const { return ownName.get(); }
  engine::LabelTTF* getOwnScoreLabel() const { return ownScore.get(); }
  bool hasShownResult() const { return shown; }
  // The open panel, or null.
  static LeaderBoardLayer* currentPanel();
  // Workers still running (started and not yet ended).
  static int runningWorkers();
  // Blocks until no worker runs or `seconds` pass; true when none runs. Tests and shutdown.
  static bool waitForWorkers(double seconds);

  static constexpr const char* kGameId = "corvatine";
  static constexpr int kRankCount = 30;
  static constexpr float kPollInterval = 0.05f;
  static constexpr float kPopTime = 0.5f;
  static constexpr float kNameFontSize = 24.f;
  static constexpr int kRowRankTag = 0x1E01;
  static constexpr int kRowHeadTag = 0x1E02;
  static constexpr int kRowNameTag = 0x1E03;
  static constexpr int kRowScoreTag = 0x1E04;
  static constexpr int kBackgroundTag = 0x1E05;
  static constexpr int kCloseTag = 0x1E06;

 protected:
  LeaderBoardLayer();
  void build();
  engine::Node* makeRow(const VTLeaderBoardItemData& line, int position) const;
  void fillOwnLine(const VTLeaderBoardItemData& line);
  // The rank shown with the digit strip; null when the strip is missing.
  engine::LabelAtlas* makeDigits(const std::string& text) const;
  // The worker's end: hands the lines (or nothing) to the panel of opening `serial` if it is still
  // open, and counts the worker out.
  static void deliver(std::uint64_t serial, std::optional<VTLeaderBoardItemList> lines);

  engine::RefPtr<VTListView> list;
  engine::RefPtr<engine::LabelAtlas> ownRank;
  engine::RefPtr<engine::Sprite> ownHead;
  engine::RefPtr<engine::LabelTTF> ownName;
  engine::RefPtr<engine::LabelTTF> ownScore;
  // Written by the worker under the shared lock, taken by the GL thread under it.
  VTLeaderBoardItemList result;
  bool hasResult = false;
  bool ready = false;
  bool shown = false;
  std::uint64_t serial = 0;  // which opening this panel is, so that workers deliver only to it
  float rowWidth = 0.f, rowHeight = 0.f;
  int digitWidth = 0, digitHeight = 0;
};
