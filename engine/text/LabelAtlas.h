#pragma once
// A label of fixed-size character cells cut from one picture (the number pictures: ten digits
// side by side). Cell i of the picture, counted left to right in rows from the top, shows the
// character startChar + i.
//
//   LabelAtlas* gold = LabelAtlas::create("1200", "game_gold_num.png", 13, 20, '0');
//   gold->setString("1300");
//
// Content size: (characters x item width, item height), whatever the characters are; a character
// without a cell in the picture takes its place but draws nothing. Anchor (0.5, 0.5).
// A missing picture gives a working label that draws nothing (one log line).
// Ownership: the picture comes from the texture cache; the label retains it.
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

class LabelAtlas : public Node {
 public:
  static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            int startChar);
  virtual bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int startChar);

  virtual void setString(const std::string& text);
  const std::string& getString() const { return text_; }

  int getItemWidth() const { return itemWidth_; }
  int getItemHeight() const { return itemHeight_; }
  int getStartChar() const { return startChar_; }
  Texture* getTexture() const { return texture_; }
  // Cell index of a character in the picture, or -1 when the picture has no such cell.
  int cellIndexFor(unsigned char c) const;
  // Quads drawn by the last draw() (tests).
  int getVisibleCellCount() const;

  const BlendFunc& getBlendFunc() const { return blendFunc_; }
  void setBlendFunc(const BlendFunc& b) { blendFunc_ = b; }

  void draw() override;

 protected:
  LabelAtlas();
  ~LabelAtlas() override;

  std::string text_;
  int itemWidth_ = 0;
  int itemHeight_ = 0;
  int startChar_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  Texture* texture_ = nullptr;  // retained
  Texture* page_ = nullptr;     // retained: the page the picture sits on whole, drawn instead
  Vec2 pageOrigin_;             // the picture's top-left corner in the page, pixels
  BlendFunc blendFunc_ = BlendFunc::alphaPremultiplied();
};

}  // namespace engine
