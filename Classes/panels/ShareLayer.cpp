/*
 * Offers two sharing buttons and a close button on the common dialog. Both sharing buttons lead to
 * share(), which differs only in the channel it passes to the host and then marks and saves the
 * record. The panel stays open afterwards, so the other channel can still be used.
 */
#include "panels/ShareLayer.h"

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"
#include "ui/VTPanelParts.h"

bool ShareLayer::init() {
  if (!VTExitableLayer::init()) return false;
  // The advert query comes first: without wall adverts, the record's firstShare flag has no
  // influence on the text.
  const char* key = !PlatformHandler::isShowWallAd()    ? "share_info_disable"
                    : GameData::shareData()->firstShare ? "share_info"
                                                        : "share_again_info";
  dialog = ShareDialog::build(this, VTTextManager::shareManager()->getStringByName(key), -1, "ShareLayer");
  if (!dialog.menu) return true;
  const engine::Size p = dialog.size;
  if (auto* weibo = vtPictureItem("btn_weibo_nor.png", "btn_weibo_dow.png", engine::Size(100, 100), this,
                                  ENGINE_SEL_SENDER(ShareLayer::onWeibo), "ShareLayer")) {
    dialog.menu->addChild(weibo, 0, kWeiboTag);
  }
  if (auto* weixin = vtPictureItem("btn_weixin_nor.png", "btn_weixin_dow.png", engine::Size(100, 100), this,
                                   ENGINE_SEL_SENDER(ShareLayer::onWeixin), "ShareLayer")) {
    dialog.menu->addChild(weixin, 0, kWeixinTag);
  }
  // Aligned before the close button is added, so that only the two sharing buttons are laid out in
  // the row and the close button keeps its own position.
  dialog.menu->alignItemsHorizontallyWithPadding(p.width * 0.25f);
  if (auto* close = ShareDialog::closeButton(this, ENGINE_SEL_SENDER(ShareLayer::onCloseCallback), "ShareLayer")) {
    close->setPosition(engine::Vec2(p.width * 0.47f, p.height * 0.78f));
    dialog.menu->addChild(close, 0, kCloseTag);
  }
  return true;
}

void ShareLayer::share(int channel) {
  if (quitting) return;
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_IN);
  PlatformHandler::shareLink(channel);
  GameData* record = GameData::shareData();
  // The record is marked without waiting for the host, as shareLink returns no result to check.
  record->markShared();
  record->dataChange();
  record->saveNecessaryData();
}

void ShareLayer::onWeibo(engine::RefCounted*) { share(kChannelWeibo); }

void ShareLayer::onWeixin(engine::RefCounted*) { share(kChannelWeixin); }

void ShareLayer::onCloseCallback(engine::RefCounted*) {
  if (quitting) return;
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_OUT);
  onQuit();
}
