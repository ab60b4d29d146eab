#pragma once
// The bookkeeping every hunting field shares (the game's field layer and the tutorial's practice
// field): what flies on a field is both a child of the field node and an entry of one of its lists.
//
//   vtEnlist(this, bulletList, new Bullet(kind, level, x, y, rotation, delay), kZBullet);
//   ...
//   for (std::size_t i = 0; i < bulletList.size(); ++i)
//     if (bulletList[i]->isUsed()) vtSweepOut(this, bulletList, i);
#include <cstddef>

#include "engine/base/RefVector.h"
#include "engine/scene/Node.h"

// Hands a freshly made `item` (from new, not yet autoreleased) to `list` and to `field` at `z`:
// from then on the two own it. Returns the item.
template <class T>
T* vtEnlist(engine::Node* field, engine::RefVector<T>& list, T* item, int z) {
  item->autorelease();
  list.pushBack(item);
  field->addChild(item, z);
  return item;
}

// Takes the object at `index` off `list` and off the field, keeping it alive until both are done
// (the list may hold its last reference), and steps `index` back so the sweep's loop visits the
// object that moved into its place.
template <class T>
void vtSweepOut(engine::Node* field, engine::RefVector<T>& list, std::size_t& index) {
  engine::RefPtr<T> leaving(list[index]);
  list.erase(index);
  field->removeChild(leaving.get(), true);
  --index;
}
