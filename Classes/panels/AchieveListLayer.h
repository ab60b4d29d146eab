#pragma once
// The achievements list: a modal panel with all 34 achievements in a scrolling list, each row
// with its title and description; unlocked ones on the active row picture with brown texts
// (achievement 1 black), locked ones on the disabled picture. It reads the record's flags once,
// when it is built.
//
// Opening it from any scene (the menu's achievements button):
//
//   AchieveListLayer::openInRunningScene(this, ENGINE_SEL_VOID(Opener::onAchievementsClosed));
//   // null when it could not be built (logged); else in the running scene at z 1 with
//   // VTExitableLayer::kPanelTag; the call-back runs once when it starts closing.
//
// The list is clipped by scissor, so it is hidden while the panel pops in and out.
//
// Ownership: the running scene owns the panel; the panel keeps its list (also a child of its
// background). It adds the frames of "achieve_scene.plist" when built and removes them and the
// texture "achieve_scene.vantrel1" when destroyed.
#include "engine/base/Callbacks.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "ui/VTExitableLayer.h"
#include "ui/VTPanelParts.h"

class VTListView;

namespace engine {
class Sprite;
}

class AchieveListLayer : public VTExitableLayer {
 public:
  ENGINE_CREATE_FUNC(AchieveListLayer)
  bool init() override;
  ~AchieveListLayer() override;

  // Builds the panel, gives it `onClose` as exit call-back and adds it to the running scene
  // (z kPanelZ, tag kPanelTag). Null, with a log line, when that fails.
  static AchieveListLayer* openInRunningScene(engine::RefCounted* target, engine::SelVoid onClose);

  // End of the pop-in: shows the list.
  void showCallback();
  // Close button (and onQuit): hides the list, then closes.
  void onCloseCallback(engine::RefCounted* sender);
  void onQuit() override;

  VTListView* getList() const { return list.get(); }
  engine::Sprite* getBackground() const { return background; }

  static constexpr int kLabelZ = 1;
  static constexpr int kTitleLabelTag = 1;
  static constexpr int kInfoLabelTag = 2;
  static constexpr int kRowPictureTag = 3;
  // Text colours of an unlocked row; achievement 1 has its own.
  static constexpr int kUnlockedR = 95, kUnlockedG = 37, kUnlockedB = 18;
  static constexpr int kBlackTextAchievement = 1;

 protected:
  // Out of line: the members point to classes only declared here.
  AchieveListLayer();
  engine::Node* buildRow(int i, bool unlocked);

  // The panel's frames and texture, for its life (first, so it goes last).
  VTSheetUse sheetUse{"achieve_scene.plist", {"achieve_scene.vantrel1"}};
  engine::RefPtr<VTListView> list;
  engine::Sprite* background = nullptr;  // a child
};
