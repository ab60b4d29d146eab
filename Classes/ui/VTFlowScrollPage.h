#pragma once
// The cover-flow row: pages side by side one page width (window width / visible count) apart,
// scaled from the middle scale in the middle of the row down to the far scale one page width
// away and beyond; the first page may be dragged a third of a page past either end.
//
//   VTFlowScrollPage* row = new VTFlowScrollPage(false, 3, 0.6f, 1.0f);
//   row->autorelease();
//   for (VTPageNode* page : pages) row->addItem(page);
//   row->selectByIndex(0);                    // glides the first page into the middle
#include "ui/VTScrollPage.h"

class VTFlowScrollPage : public VTScrollPage {
 public:
  VTFlowScrollPage(bool flag, int visibleCount, float farScale, float middleScale);

  int getSelectedIndex() override;
  void rejustLocation() override;
  void moveItemByLen(int length) override;
  engine::Vec2 getLastPagePosition() override;

  // The middle of the row: page width x visible count / 2.
  int getMiddle() const { return pageWidth * visibleCount / 2; }
};
