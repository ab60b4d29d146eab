#pragma once
// Confirms leaving the application (the menu's Back key): OK saves the player record and asks
// the host to exit; the close button closes the panel.
//
//   QuitLayer* quit = QuitLayer::create();
#include "panels/ShareDialog.h"
#include "ui/VTExitableLayer.h"
#include "ui/VTPanelParts.h"

class QuitLayer : public VTExitableLayer {
 public:
  ENGINE_CREATE_FUNC(QuitLayer)
  bool init() override;

  void onOKCallback(engine::RefCounted* sender);
  void onCloseCallback(engine::RefCounted* sender);

  const ShareDialog& getDialog() const { return dialog; }

  static constexpr int kOkTag = 0xFA11;
  static constexpr int kCloseTag = 0xFA12;

 protected:
  QuitLayer() : sheet(ShareDialog::kSheet, {ShareDialog::kTexture}) {}
  VTSheetUse sheet;
  ShareDialog dialog;
};
