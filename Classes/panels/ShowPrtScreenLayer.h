#pragma once
// The screenshot panel of the running game: 0.2 s after opening, the running scene is drawn into
// a picture of the window's size, saved as "PrtScreen.png" in the writable folder (written under
// a temporary name and renamed, so the host never reads half a picture) and shown inside the
// frame; the in-game bars are hidden meanwhile. Three buttons ask the host to save it to the
// device (channel 3) or share it (Weibo 2, WeChat 1). Once the pop-in has ended (0.7 s) a touch
// outside the frame closes the panel, which shows the bars again. There is no close button.
// When saving fails the frame stays hidden and the panel only swallows touches until closed.
//
//   ShowPrtScreenLayer* shot = ShowPrtScreenLayer::create();
//   shot->setBarHandlers([] { scene->hindBar(); }, [] { scene->showBar(); });
//   runningScene->addChild(shot, 1, VTExitableLayer::kPanelTag);
#include <functional>

#include "ui/VTExitableLayer.h"
#include "ui/VTPanelParts.h"

namespace engine {
class Sprite;
}

class ShowPrtScreenLayer : public VTExitableLayer {
 public:
  ENGINE_CREATE_FUNC(ShowPrtScreenLayer)
  bool init() override;

  // What hides and shows the game's bars (the opener's); either may be empty.
  void setBarHandlers(std::function<void()> hide, std::function<void()> show);

  void screenshot(float dt = 0);
  void showContentCallback();
  void onSaveNative(engine::RefCounted* sender);
  void onSaveWeibo(engine::RefCounted* sender);
  void onSaveWeixin(engine::RefCounted* sender);
  void onCloseCallback(engine::RefCounted* sender);
  void onQuit() override;
  bool touchBegan(engine::Touch* touch) override;

  engine::Sprite* getFrame() const;
  bool isContentShown() const { return contentShown; }

  static constexpr const char* kFileName = "PrtScreen.png";
  static constexpr int kFrameTag = 65281;
  static constexpr int kPictureTag = 65282;
  static constexpr float kShotDelay = 0.2f;
  static constexpr float kPopTime = 0.7f;

 protected:
  ShowPrtScreenLayer() : sheet("print_scene.plist", {"print_scene.png"}) {}
  VTSheetUse sheet;
  bool contentShown = false;
  std::function<void()> hideBars;
  std::function<void()> showBars;
};
