#pragma once
// A horizontal row of pages (VTPageNode) the user drags sideways; on release the row glides,
// 4 points a frame, until a page sits on a page position, and then the select callback gets the
// row. A tap (less than 10 points of travel) on the selected page fires that page; a tap on another
// page selects it instead (see VTPageNode). The layout rules (where
// pages go, which one is selected, how far the row may go) belong to the concrete row; this
// base lays nothing out (see VTFlowScrollPage).
//
//   VTFlowScrollPage* row = new VTFlowScrollPage(false, 3, 0.6f, 1.0f);
//   row->autorelease();
//   row->setSelectCallback(this, ENGINE_SEL_SENDER(Chooser::onRowSettled));
//   row->addItem(page);      // for each page
//   layer->addChild(row);
//
// Touch: targeted at priority -129 while in the running scene, not swallowing; only touches
// inside the touch rectangle (widget coordinates; the window's width and height, centred on the
// row's y at first) are claimed. Ownership: the pages are children, also held in a RefVector;
// the callback target is not retained.
#include "engine/base/Callbacks.h"
#include "engine/base/RefVector.h"
#include "engine/base/Types.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "ui/VTPageNode.h"

class VTScrollPage : public engine::Node, public engine::TargetedTouchDelegate {
 public:
  VTScrollPage(bool flag, int visibleCount, float farScale, float middleScale);
  ~VTScrollPage() override;

  void setTouchSize(const engine::Size& size);
  void setSelectCallback(engine::RefCounted* target, engine::SelSender selector);
  void addItem(VTPageNode* page);
  void removeItemByIndex(int index);
  void removeAllItems();
  void selectByIndex(int index);
  void itemTouchEndHandle();
  void adjustUpdate(float dt);

  virtual int getSelectedIndex();
  virtual void rejustLocation();
  virtual void moveItemByLen(int length);
  virtual engine::Vec2 getLastPagePosition();

  void onEnter() override;
  void onExit() override;
  bool touchBegan(engine::Touch* touch) override;
  void touchMoved(engine::Touch* touch) override;
  void touchEnded(engine::Touch* touch) override;
  void touchCancelled(engine::Touch* touch) override;

  int getPageCount() const { return pageCount; }
  int getPageWidth() const { return pageWidth; }
  bool isSettling() const { return settling; }
  const engine::Rect& getTouchRect() const { return touchRect; }
  const engine::RefVector<VTPageNode>& getPages() const { return pages; }

  static constexpr int kTouchPriority = -129;
  static constexpr int kSettleStep = 4;
  // Squared travel (points) after which a press on a page is no longer a tap.
  static constexpr float kTapSlop2 = 100.f;

 protected:
  engine::RefCounted* selectTarget = nullptr;  // not retained
  engine::SelSender selectSelector = nullptr;
  bool flag = false;
  int visibleCount = 1;
  int pageCount = 0;
  int pageWidth = 0;
  engine::Vec2 startTouch;
  float lastTouchX = 0;
  bool cellPressed = false;
  engine::Rect touchRect;
  engine::RefVector<VTPageNode> pages;
  float farScale = 1.f;
  float middleScale = 1.f;
  int settleDirection = 0;  // 1 moving right, 0 moving left
  bool settling = false;
  int settleRemainder = 0;
  int settleStep = kSettleStep;
};
