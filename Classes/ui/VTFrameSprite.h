#pragma once
// A sprite of a named sprite frame for panels that must keep their shape when the package lacks
// a picture: the frame's sprite, or an empty sprite of a stand-in size and one log line naming
// the panel and the frame.
//
//   engine::Sprite* bg = vtFrameSprite("store_bg.png", engine::Size(700, 440), "StoreLayer");
#include "engine/base/Types.h"

namespace engine {
class Sprite;
}

engine::Sprite* vtFrameSprite(const char* frame, const engine::Size& standIn, const char* owner);
