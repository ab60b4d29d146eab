#pragma once
// Game information: the about picture (at scale 0.8) with its title and three lines of text,
// and a close button. Opens over the menu's bar.
//
//   menu->openPanel(AboutUsLayer::create(), true);
#include "ui/VTExitableLayer.h"
#include "ui/VTPanelParts.h"

namespace engine {
class Sprite;
}

class AboutUsLayer : public VTExitableLayer {
 public:
  ENGINE_CREATE_FUNC(AboutUsLayer)
  bool init() override;

  void onCloseCallback(engine::RefCounted* sender);
  void showCallback() {}

  engine::Sprite* getPanel() const;

  // The three lines in Chinese, and in English for every other language.
  static constexpr const char* kLinesZh[3] = {"游戏类型：休闲益智     游戏版本：V1.0.0",
                                              "客服邮箱：support@vantrel.example    客服电话：400-000-0000",
                                              "本游戏仅供娱乐，游戏中的金币与道具不能兑换现金。\n"
                                              "未经许可，不得复制、修改或传播本游戏的任何部分。\n"
                                              "游戏中的图片、声音与文字均受著作权法保护。\n"
                                              "如有问题，请通过上面的方式与我们联系。"};
  static constexpr const char* kLinesEn[3] = {"Genre: casual     Version: V1.0.0",
                                              "Support: support@vantrel.example    Phone: 400-000-0000",
                                              "For entertainment only: gold and props are not money.\n"
                                              "Do not copy, change or pass on any part of the game.\n"
                                              "Pictures, sounds and texts are protected by copyright.\n"
                                              "Questions? Please contact us as shown above."};
  static constexpr int kPanelTag = 0xFA31;
  static constexpr int kCloseTag = 0xFA32;
  static constexpr float kOpenScale = 1.1f;

 protected:
  AboutUsLayer() : sheet("aboutus.plist", {"aboutus.png"}) {}
  VTSheetUse sheet;
};
