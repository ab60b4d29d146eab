#pragma once
// Shares a link through the host (Weibo: channel 2, WeChat: channel 1). The first press of
// either clears the record's firstShare flag (which unlocks the sharing achievement) and saves
// the record, whatever the host then does. The message: "share_info_disable" without wall
// adverts, else "share_info" before the first share and "share_again_info" after; it is not
// refreshed while the panel stays open.
//
//   menu->openPanel(ShareLayer::create());
#include "panels/ShareDialog.h"
#include "ui/VTExitableLayer.h"
#include "ui/VTPanelParts.h"

class ShareLayer : public VTExitableLayer {
 public:
  ENGINE_CREATE_FUNC(ShareLayer)
  bool init() override;

  void onWeibo(engine::RefCounted* sender = nullptr);
  void onWeixin(engine::RefCounted* sender = nullptr);
  void onCloseCallback(engine::RefCounted* sender);

  const ShareDialog& getDialog() const { return dialog; }

  static constexpr int kChannelWeixin = 1;
  static constexpr int kChannelWeibo = 2;
  static constexpr int kWeiboTag = 0xFA21;
  static constexpr int kWeixinTag = 0xFA22;
  static constexpr int kCloseTag = 0xFA23;

 protected:
  ShareLayer() : sheet(ShareDialog::kSheet, {ShareDialog::kTexture}) {}
  void share(int channel);
  VTSheetUse sheet;
  ShareDialog dialog;
};
