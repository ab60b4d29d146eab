#pragma once
// Asks the player to rate the game; the first rating pays 500 gold and one of each prop
// ("rate_success_info"), every later one pays nothing ("already_rate_info"). Either way the host's
// rateGame() is called, the panel closes and the text is shown as a prompt. The reward does not
// wait for the host.
//
//   menu->openPanel(RateLayer::create());
#include "panels/ShareDialog.h"
#include "ui/VTExitableLayer.h"
#include "ui/VTPanelParts.h"

class RateLayer : public VTExitableLayer {
 public:
  ENGINE_CREATE_FUNC(RateLayer)
  bool init() override;

  void onRateCallback(engine::RefCounted* sender);
  void onCloseCallback(engine::RefCounted* sender);

  const ShareDialog& getDialog() const { return dialog; }

  static constexpr unsigned kRewardGold = 500;
  static constexpr int kRateTag = 0xFA01;
  static constexpr int kCloseTag = 0xFA02;

 protected:
  RateLayer() : sheet(ShareDialog::kSheet, {ShareDialog::kTexture}) {}
  VTSheetUse sheet;
  ShareDialog dialog;
};
