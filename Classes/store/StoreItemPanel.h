#pragma once
// A horizontal strip of store cells, one page per cell 360 points apart, clipped to the store's
// window. A finger drags it 1:1 (no inertia); when nothing holds it, it glides 10 points per
// 0.01 s towards the nearest page and snaps onto it. moveLeft / moveRight page it in 0.5 s. A
// hidden strip ignores touches, paging and snapping, so the store keeps three strips and shows
// one.
//
//   StoreItemPanel* strip = StoreItemPanel::create();
//   strip->setVisible(false);
//   store->addChild(strip);
//   strip->addItem(cell);            // cell i sits at (360 i, -0.1 H) in the moving container
//
// Touch: targeted, priority -128, swallowing, while the strip is in the running scene; it claims
// touches that begin inside its touch rectangle. A touch that never moved 10 points
// horizontally fires the cell it began on when it ends. A cancelled touch releases the cell
// without firing and frees the strip.
//
// Under the cells a page marker (one dot per cell, the page the strip rests on or is nearest to
// lit) tells a finger that a tab holds more articles than the one in view; it follows drags,
// paging and snapping, and is hidden for a strip of one cell.
//
// Ownership: the strip retains its cells, its container and its marker (all also children).
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

class ToggleItem;

class StoreItemPanel : public engine::Layer {
 public:
  ENGINE_CREATE_FUNC(StoreItemPanel)
  bool init() override;

  void addItem(ToggleItem* cell);
  // One page to the left / right in 0.5 s; nothing when hidden, busy or at the first / last page.
  void moveLeft();
  void moveRight();
  // Ends the pressed cell's touch (firing it unless a drag released it first).
  void itemTouchEndHandle();
  // End of a paging move: the strip is free again.
  void unTouch();
  // The snapping tick, every 0.01 s.
  void controlLoop(float dt);

  void visit() override;
  bool touchBegan(engine::Touch* touch) override;
  void touchMoved(engine::Touch* touch) override;
  void touchEnded(engine::Touch* touch) override;
  void touchCancelled(engine::Touch* touch) override;

  // --- read access (the store, tests) ---
  const engine::RefVector<ToggleItem>& getItems() const { return items; }
  engine::Node* getContainer() const { return container.get(); }
  float getMinX() const { return minX; }
  float getMaxX() const { return maxX; }
  const engine::Rect& getTouchRect() const { return touchRect; }
  const engine::Vec2& getCenterPoint() const { return centerPoint; }
  bool isBusy() const { return busy; }
  bool isCellPressed() const { return cellPressed; }
  int getCurrentIndex() const { return currentIndex; }
  // The scissor rectangle of the strip, in window points: 330 high from H/2 - 210, centred, 0.9
  // of the store background's width, but never wider than the space between the neighbours of
  // a cell at rest (a page less half the widest cell on either side), so a strip at rest shows
  // its current cell whole and nothing of the next ones.
  engine::Rect getClipRect() const;
  // Width of the widest cell picture added so far (0 without cells).
  float getWidestCell() const { return widestCell; }
  // The page marker: a node at the window's centre column, halfway between the cells' lower edge
  // and the store background's; its children are the dots, child i for page i, centred on it.
  engine::Node* getPageMarker() const { return marker.get(); }
  // The lit dot: the page nearest to the container's offset (0 without cells).
  int getMarkedPage() const { return markedPage; }

  static constexpr float kPageWidth = 360.f;
  static constexpr float kDragBound = 179.f;
  static constexpr float kCellY = -0.1f;  // of the window height, below the centre
  static constexpr float kDragThreshold = 10.f;
  static constexpr float kGlideStep = 10.f;
  static constexpr float kSnapReach = 10.f;
  static constexpr float kLoopInterval = 0.01f;
  static constexpr float kPageTime = 0.5f;
  // The touch rectangle: (W/2 - 315, H/2 - 210, 620, 300).
  static constexpr float kTouchLeft = 315.f, kTouchBelow = 210.f, kTouchW = 620.f, kTouchH = 300.f;
  // The clip rectangle: (W/2 - 0.45 bgW, H/2 - 210, 0.9 bgW, 330) at the widest, bgW the store
  // background's width.
  static constexpr float kClipBelow = 210.f, kClipH = 330.f, kClipShare = 0.9f;
  static constexpr const char* kBackgroundFrame = "store_bg.png";
  static constexpr float kFallbackBackgroundW = 700.f;
  static constexpr int kPageActionTag = 0x5E01;
  // Marker dots, square colour quads: side of an unlit and of the lit dot, and the space between
  // the centres of two neighbours.
  static constexpr float kDotSide = 8.f, kLitDotSide = 12.f, kDotPitch = 22.f;
  static constexpr float kFallbackBackgroundH = 440.f;

 protected:
  StoreItemPanel() = default;
  // One dot per cell, laid out again after a cell is added.
  void buildMarker();
  // Lights the dot of the page nearest to the container.
  void markPage();

  engine::RefVector<ToggleItem> items;
  engine::RefPtr<engine::Node> container;
  float minX = 0.f;
  float maxX = 0.f;
  engine::Rect touchRect;
  float lastTouchX = 0.f;
  bool cellPressed = false;
  float startTouchX = 0.f;
  engine::Vec2 centerPoint;
  bool busy = false;
  int currentIndex = 0;
  float backgroundW = kFallbackBackgroundW;
  float backgroundH = kFallbackBackgroundH;
  float widestCell = 0.f;
  float tallestCell = 0.f;
  engine::RefPtr<engine::Node> marker;
  int markedPage = 0;
};
