#pragma once
// A text label drawn with a TrueType font: the text is laid out in lines ('\n' breaks them, nothing
// wraps), each line placed left, centred (default) or right within the text block. Its glyphs are
// drawn from the glyph atlas shared by every label of the same font and size (GlyphAtlas.h): one
// quad per cluster of neighbouring glyphs, the same pixels as one picture of the whole block. A label
// drawn scaled or turned, or on a window whose pixels per point are no whole multiple or fraction of
// the picture's, a label whose clusters cannot go to an atlas (too big for a page), and every label
// while the atlases are switched off, rasterises its block into a texture of its own drawn as a
// single quad (where the atlas quads could part from that picture by one in a few pixels).
//
//   LabelTTF* title = LabelTTF::create("请输入昵称", "Arial", 24);
//   title->setColor({95, 37, 18});
//   title->setPosition(400, 240);            // anchor (0.5, 0.5): centred there
//   layer->addChild(title);
//
// Content size: the dimensions given at creation when they are non-zero (a zero height takes the
// text's), else the text block: the widest line x (lines x line height), measured by FontMetrics
// (deterministic metrics when no font exists or a test forces them). It is updated at once by
// setString / setFontSize / setFontName / setDimensions.
// Drawing is lazy: the picture is rasterised on the first draw after a change, never on setString
// itself, so labels that change every frame but are hidden cost nothing. On a window bigger than the
// design size the picture has the window's resolution (up to 4 pixels per point) to stay sharp.
// Colour and opacity tint the glyphs (vertex colour over a white picture).
// Ownership: the label owns its picture (a Texture made from raw pixels, not in the texture cache) or
// holds the atlas pages it shows.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/text/FontMetrics.h"
#include "engine/text/GlyphAtlas.h"

namespace engine {

class Texture;

class LabelTTF : public Node {
 public:
  static LabelTTF* create();
  static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
  static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                          TextAlignment hAlignment);

  bool init() override;
  virtual bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions = Size(), TextAlignment hAlignment = TextAlignment::Center);

  virtual void setString(const std::string& text);
  virtual const std::string& getString() const { return text_; }

  virtual void setFontName(const std::string& fontName);
  const std::string& getFontName() const { return fontName_; }
  virtual void setFontSize(float fontSize);
  float getFontSize() const { return fontSize_; }
  // A fixed text block ((0, 0) = fit the text; a zero height takes the text's height).
  virtual void setDimensions(const Size& dimensions);
  const Size& getDimensions() const { return dimensions_; }
  virtual void setHorizontalAlignment(TextAlignment alignment);
  TextAlignment getHorizontalAlignment() const { return hAlignment_; }

  // The lines after splitting on '\n', and where each starts inside the block (label space, x from
  // the block's left edge; y of the line's bottom from the block's bottom), as drawn.
  int getLineCount() const { return static_cast<int>(lineOffsets_.size()); }
  Vec2 getLineOrigin(int line) const;
  float getLineWidth(int line) const;

  void draw() override;

  // Labels draw from the shared glyph atlases (default), or each from a picture of its own (false).
  // Labels change over on their next draw.
  static void setGlyphAtlasEnabled(bool enabled);
  static bool isGlyphAtlasEnabled();

  // The picture of its own last rasterised (null before the first draw, when nothing can be drawn, or
  // while the label draws from an atlas).
  Texture* getTexture() const { return texture_; }
  // The atlas pieces the label draws (empty when it draws a picture of its own), one quad each.
  const std::vector<GlyphAtlas::Piece>& getAtlasPieces() const { return atlasHold_.pieces(); }
  // How many times the text was rasterised (tests check laziness).
  int getRasterizeCount() const { return rasterizeCount_; }
  const BlendFunc& getBlendFunc() const { return blendFunc_; }
  void setBlendFunc(const BlendFunc& b) { blendFunc_ = b; }

 protected:
  LabelTTF();
  ~LabelTTF() override;
  // Re-measures the text and updates the content size and line placement; marks the picture stale.
  void updateLayout();
  // Makes the picture: from the glyph atlas when useAtlas (and the clusters fit), else its own.
  void rasterize(bool useAtlas);
  bool samplesAlikeFromAtlas(const AffineTransform& worldTransform) const;
  static float currentRasterScale();

  std::string text_;
  std::string fontName_;
  float fontSize_ = 12.f;
  Size dimensions_;
  TextAlignment hAlignment_ = TextAlignment::Center;
  std::vector<Vec2> lineOffsets_;
  std::vector<float> lineWidths_;
  Texture* texture_ = nullptr;  // retained
  GlyphAtlasHold atlasHold_;    // the atlas pieces shown, when drawn from an atlas
  bool atlasWanted_ = false;    // the way asked for at the last rasterize
  int pictureWidth_ = 0;        // texels of the block last rasterised
  int pictureHeight_ = 0;
  bool dirty_ = true;
  int rasterizeCount_ = 0;
  float rasterScale_ = 1.f;  // texture pixels per point of the last picture
  BlendFunc blendFunc_ = BlendFunc::alphaPremultiplied();
};

}  // namespace engine
