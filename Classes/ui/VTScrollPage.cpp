/*
 * Carries a row of pages from touch to rest. A drag passes sideways travel to moveItemByLen(), a
 * release calls rejustLocation(), and adjustUpdate() then moves the row each frame while
 * `settling` is set. The base only ever clears that flag; starting a glide, with its direction and
 * signed remainder, is left to a concrete row. `cellPressed` runs alongside and says whether the
 * touch may still count as a tap on a page.
 */
#include "ui/VTScrollPage.h"

#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"

VTScrollPage::VTScrollPage(bool flagArg, int visible, float farScaleArg, float middleScaleArg)
    : flag(flagArg), visibleCount(visible > 0 ? visible : 1), farScale(farScaleArg), middleScale(middleScaleArg) {
  engine::Node::init();
  const engine::Size win = engine::Director::instance()->getWinSize();
  // The fraction is dropped, so a window 1000 wide with 3 visible pages gives 333.
  pageWidth = static_cast<int>(win.width / static_cast<float>(visibleCount));
  touchRect = engine::Rect(0, -win.height / 2, win.width, win.height);
}

VTScrollPage::~VTScrollPage() = default;

void VTScrollPage::setTouchSize(const engine::Size& size) {
  // The rectangle starts at the row's x and is centred on its y: 600 x 200 covers x 0 to 600 and y
  // -100 to 100.
  touchRect = engine::Rect(0, -size.height / 2, size.width, size.height);
}

void VTScrollPage::setSelectCallback(engine::RefCounted* target, engine::SelSender selector) {
  selectTarget = selector ? target : nullptr;
  selectSelector = target ? selector : nullptr;
}

void VTScrollPage::addItem(VTPageNode* page) {
  if (!page) return;
  pages.pushBack(page);
  pageCount = static_cast<int>(pages.size());
  // The page is already in `pages` and counted here, so an override of getLastPagePosition() must
  // allow for the new page being included.
  page->setPosition(getLastPagePosition());
  addChild(page);
}

void VTScrollPage::removeItemByIndex(int index) {
  if (index < 0 || index >= pageCount) return;
  // Holds the page across the erase, so it is still alive when removeChild() needs it.
  engine::RefPtr<VTPageNode> page(pages.at(static_cast<std::size_t>(index)));
  pages.erase(static_cast<std::size_t>(index));
  pageCount = static_cast<int>(pages.size());
  removeChild(page.get(), true);
}

void VTScrollPage::removeAllItems() {
  while (pageCount > 0) removeItemByIndex(pageCount - 1);
}

void VTScrollPage::selectByIndex(int index) {
  if (index < 0 || index >= pageCount) return;
  settling = false;
  // Positive lengths move the row right: going from page 2 to page 0 at width 300 moves it by 600.
  moveItemByLen((getSelectedIndex() - index) * pageWidth);
  rejustLocation();
}

void VTScrollPage::onEnter() {
  engine::Node::onEnter();
  engine::Director::instance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
  schedule(ENGINE_SEL_TIMER(VTScrollPage::adjustUpdate));
}

void VTScrollPage::onExit() {
  engine::Director::instance()->getTouchDispatcher()->removeDelegate(static_cast<engine::TargetedTouchDelegate*>(this));
  unschedule(ENGINE_SEL_TIMER(VTScrollPage::adjustUpdate));
  engine::Node::onExit();
}

bool VTScrollPage::touchBegan(engine::Touch* touch) {
  cellPressed = false;
  settling = false;
  const engine::Vec2 p = convertTouchToNodeSpace(touch);
  if (!touchRect.containsPoint(p)) return false;
  startTouch = p;
  lastTouchX = p.x;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // The first page in list order to take the press ends the search, so one touch presses at most
    // one page.
    if (pages.at(i)->onTouchBeganHandler(touch)) {
      cellPressed = true;
      break;
    }
  }
  return true;
}

void VTScrollPage::touchMoved(engine::Touch* touch) {
  const engine::Vec2 p = convertTouchToNodeSpace(touch);
  if (cellPressed) {
    const engine::Vec2 d = p - startTouch;
    // Compares squares: travel of (8, 6) gives 100 and is still a tap, (8, 7) gives 113 and is
    // not.
    if (d.x * d.x + d.y * d.y > kTapSlop2) {
      // Must be cleared before the call, because itemTouchEndHandle() passes this flag to the page
      // as `fire`.
      cellPressed = false;
      itemTouchEndHandle();  // released without firing
    }
  }
  moveItemByLen(static_cast<int>(p.x - lastTouchX));
  lastTouchX = p.x;
}

void VTScrollPage::touchEnded(engine::Touch*) {
  rejustLocation();
  if (cellPressed) itemTouchEndHandle();
}

void VTScrollPage::touchCancelled(engine::Touch* touch) {
  cellPressed = false;
  touchEnded(touch);
}

void VTScrollPage::itemTouchEndHandle() {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    VTPageNode* page = pages.at(i);
    // Read before the handler, which may select the page; the difference tells a tap that selected
    // from one that fired.
    const bool wasSelected = page->isSelected();
    if (!page->onTouchEndHandler(cellPressed)) continue;
    // One page is selected at a time: a tap that selected this one leaves the others normal (a locked
    // page keeps its locked look).
    if (!wasSelected && page->isSelected()) {
      for (std::size_t j = 0; j < pages.size(); ++j) {
        VTPageNode* other = pages.at(j);
        if (j == i || !other->isSelected()) continue;
        // normalNode() also clears the lock, so it is remembered here and put back.
        const bool locked = other->isLocked();
        other->normalNode();
        if (locked) other->lockNode();
      }
    }
    break;
  }
  cellPressed = false;
}

// Direction 0 counts a negative remainder up, the other direction counts a positive one down. The
// last step moves by what was left, so the total is exact: a remainder of 10 at step 4 moves 4, 4
// and 2. A remainder of 8 moves 4 and 4, then needs one more frame, with a move of 0, to finish.
void VTScrollPage::adjustUpdate(float) {
  if (!settling) return;
  const int old = settleRemainder;
  if (settleDirection == 0) {
    settleRemainder += settleStep;
    if (settleRemainder < 1) {
      moveItemByLen(-settleStep);
    } else {
      moveItemByLen(old);
      settling = false;
      settleRemainder = 0;
    }
  } else {
    settleRemainder -= settleStep;
    if (settleRemainder >= 0) {
      moveItemByLen(settleStep);
    } else {
      moveItemByLen(old);
      settling = false;
      settleRemainder = 0;
    }
  }
  // Reached with `settling` false only on the step that ended the glide, so the callback runs once
  // for each glide. Both objects are held because it may release either.
  if (!settling && selectTarget && selectSelector) {
    engine::RefPtr<engine::RefCounted> keep(selectTarget);
    engine::RefPtr<VTScrollPage> keepSelf(this);
    engine::invokeSelector(selectTarget, selectSelector, static_cast<engine::RefCounted*>(this));
  }
}

// With these defaults each page is placed at the row's origin and moves have no effect.
int VTScrollPage::getSelectedIndex() { return 0; }

void VTScrollPage::rejustLocation() {}

void VTScrollPage::moveItemByLen(int) {}

engine::Vec2 VTScrollPage::getLastPagePosition() { return engine::Vec2(0, 0); }
