/*
 * Keeps the scroll position solely in the pages' x coordinates. moveItemByLen() shifts and
 * rescales the pages, getSelectedIndex() reads the middle one back from those positions, and
 * rejustLocation() leaves the distance to the nearest slot in the inherited settle fields. Slot k
 * is centred at half a page width plus k page widths.
 */
#include "ui/VTFlowScrollPage.h"

#include <cmath>
#include <cstdlib>

VTFlowScrollPage::VTFlowScrollPage(bool flagArg, int visible, float farScaleArg, float middleScaleArg)
    : VTScrollPage(flagArg, visible, farScaleArg, middleScaleArg) {}

engine::Vec2 VTFlowScrollPage::getLastPagePosition() {
  return engine::Vec2(static_cast<float>(pageWidth * (pageCount - 1) + pageWidth / 2), 0);
}

int VTFlowScrollPage::getSelectedIndex() {
  if (pageWidth <= 0) return 0;
  const float P = static_cast<float>(pageWidth);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const float x = pages.at(i)->getPositionX();
    if (static_cast<int>(std::lround((x - P / 2) / P)) == visibleCount / 2) return static_cast<int>(i);
  }
  return 0;
}

void VTFlowScrollPage::rejustLocation() {
  if (pageCount < 1 || pageWidth <= 0) return;
  const float P = static_cast<float>(pageWidth);
  const float x0 = pages.at(0)->getPositionX();
  const long k = std::lround((x0 - P / 2) / P);
  // With pages 200 wide and the first at 340, k is 1, its slot is at 300 and r is -40, so the
  // direction is 0.
  const int r = static_cast<int>(std::lround(static_cast<float>(pageWidth / 2) + P * static_cast<float>(k) - x0));
  if (r == 0) return;
  settleRemainder = r;
  settleStep = kSettleStep;
  settleDirection = r > 0 ? 1 : 0;
  settling = true;
}

void VTFlowScrollPage::moveItemByLen(int length) {
  if (length == 0 || pageCount < 1) return;
  const int P = pageWidth;
  const int C = getMiddle();
  // Four pages of 200, three visible: the middle is 300 and the first page may run from -366 to
  // 366. At -366 the last page stands at 234, 66 short of the middle.
  const float low = static_cast<float>(P * (1 - pageCount) - P / 3 + C);
  const float high = static_cast<float>(C + P / 3);
  const float x0 = pages.at(0)->getPositionX();
  float d = static_cast<float>(length);
  if (d > 0 && x0 + d > high) d = high - x0;
  if (d < 0 && x0 + d < low) d = low - x0;
  // One clamped distance serves all pages, which keeps their spacing.
  for (std::size_t i = 0; i < pages.size(); ++i) {
    VTPageNode* page = pages.at(i);
    page->setPositionX(page->getPositionX() + d);
    const int t = std::abs(C - static_cast<int>(page->getPositionX()));
    const float scale =
        t < P ? middleScale - (middleScale - farScale) * static_cast<float>(t) / static_cast<float>(P) : farScale;
    page->setScale(scale);
  }
}
