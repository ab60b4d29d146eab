#pragma once
// Where a node shows on screen, in window points, for code that keeps things clear of it (the
// field's floating numbers stay off the HUD).
//
//   engine::Rect box;
//   if (vtDrawnBox(button, box)) covered.push_back(box);
//   covered.push_back(vtFullSizeBox(bubble));   // a bubble still growing, as it will stand
#include "engine/base/Types.h"

namespace engine {
class Node;
}

// The union of the boxes of `node` and of its shown descendants. A layer is a window-sized holder
// and counts only by what it holds; a node scaled to nothing counts for nothing. False when
// nothing of it shows (hidden, or no box of any size).
bool vtDrawnBox(const engine::Node* node, engine::Rect& box);

// The box of `node`'s content at scale 1 about its anchor, in window points: where a node that
// pops in from scale 0 will stand.
engine::Rect vtFullSizeBox(const engine::Node* node);
