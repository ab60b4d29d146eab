#pragma once
// A vertical list of rows of equal height inside a clipped rectangle centred on the list's
// origin. Rows are dragged up and down; a release with vertical speed glides on with friction;
// a list dragged or glided past its ends jumps back onto the nearest rest position one 0.05 s
// tick after it stops. A grey wait overlay with one line of text covers it while data loads.
//
//   VTListView* list = VTListView::createListView(engine::Size(576, 330), 122.4f, 0);
//   for (engine::Node* row : rows) list->addItem(row);    // row i hangs below row i - 1
//   list->setVisible(false);                              // hidden while a parent is scaled
//   panelPicture->addChild(list);
//   list->showWaitLayer("Loading...");  ...  list->hindWaitLayer();
//
// Drawing: the list and its rows are clipped by scissor to the view rectangle (its origin taken
// to window coordinates, its size unscaled), so the list must not be drawn while an ancestor is
// scaled. Only rows that overlap the view rectangle are visited, found from their index, so long
// lists cost no more per frame than short ones; rows stay where addItem put them.
//
// Touch: targeted, priority -129, not swallowing, while the list is in the running scene and
// visible; only touches that begin inside the view rectangle are taken.
//
// Ownership: the list retains its rows (the rows array and the content node both keep them).
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/base/Types.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {
class ColorLayer;
class LabelTTF;
class Touch;
}  // namespace engine

class VTListView : public engine::Node, public engine::TargetedTouchDelegate {
 public:
  static VTListView* createListView(const engine::Size& size, float itemHeight, float topOffset);
  virtual bool initListView(const engine::Size& size, float itemHeight, float topOffset);

  // Appends a row: anchor (0.5, 1), its top edge one item height below the previous row's.
  void addItem(engine::Node* row);

  // The wait overlay: the text on its label, shown / hidden.
  void showWaitLayer(const char* text);
  void hindWaitLayer();

  // Moves the rows by dy; with clamp the content stays within half a view past either end.
  void moveByDis(float dy, bool clamp);
  // Starts settling onto the nearest rest position (on the next 0.05 s tick).
  void reposition();
  // The glide, every frame.
  void moveLoop(float dt);
  // The settling, every 0.05 s.
  void repositionLoop(float dt);

  void onEnter() override;
  void onExit() override;
  // The per-frame step: moveLoop.
  void update(float dt) override;
  void visit() override;

  bool touchBegan(engine::Touch* touch) override;
  void touchMoved(engine::Touch* touch) override;
  void touchEnded(engine::Touch* touch) override;
  void touchCancelled(engine::Touch* touch) override;

  // --- read access (owners, tests) ---
  const engine::Rect& getViewRect() const { return viewRect; }
  float getItemHeight() const { return itemHeight; }
  float getTopOffset() const { return topOffset; }
  engine::Node* getContentNode() const { return content.get(); }
  const engine::RefVector<engine::Node>& getItems() const { return rows; }
  float getSpeed() const { return speed; }
  bool isDragging() const { return dragging; }
  bool isSettling() const { return settleDistance != 0.f; }
  engine::ColorLayer* getWaitLayer() const { return waitLayer.get(); }
  engine::LabelTTF* getWaitLabel() const { return waitLabel.get(); }
  // The scissor rectangle of the next draw, in window points.
  engine::Rect getClipRectInWindow() const;
  // Rows visited by the last draw (those overlapping the view rectangle).
  int getLastVisitedRows() const { return lastVisitedRows; }

  static constexpr int kTouchPriority = -129;
  static constexpr float kMaxUpSpeed = 40.f;
  static constexpr float kFriction = 0.95f;
  static constexpr float kRepositionInterval = 0.05f;
  static constexpr float kSettleStep = 10.f;
  static constexpr int kContentZ = 1;
  static constexpr int kWaitZ = 2;
  static constexpr float kWaitFontSize = 24.f;

 protected:
  VTListView() = default;
  // (low, high) of the content node's y as moveByDis clamps it.
  void clampRange(float* low, float* high) const;
  float totalHeight() const;
  // A release at p: the glide speed from the last move, or settling when there is none.
  void releaseAt(const engine::Vec2& p);
  // Visits the rows that overlap the view rectangle; returns how many.
  int visitRowsInView();

  engine::Rect viewRect;
  float itemHeight = 0.f;
  float topOffset = 0.f;
  engine::Vec2 lastPoint;
  engine::RefPtr<engine::Node> content;
  float speed = 0.f;
  engine::RefVector<engine::Node> rows;
  float settleDistance = 0.f;
  float settleTarget = 0.f;
  float settleStep = 0.f;
  bool dragging = false;
  engine::RefPtr<engine::LabelTTF> waitLabel;
  engine::RefPtr<engine::ColorLayer> waitLayer;
  bool touchRegistered = false;
  int lastVisitedRows = 0;
  float tallestRow = 0.f;  // of the rows added, in content coordinates
};
