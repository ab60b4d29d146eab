#pragma once
// A picture drawn as water that ripples where it is touched (the main menu's background).
//
//   PgeRippleSprite* water = PgeRippleSprite::rippleSpriteWithFile("menu_bg.png");
//   layer->addChild(water);
//   water->addRipple(engine::Vec2(400, 144), RIPPLE_TYPE_WATER, 1.f);
//
// The picture is cut into a grid of quadCountX x quadCountY quads (100 x 100), one triangle strip
// per row in the vertex arrays. Every frame the ripples age; a wave front that reaches a window
// edge makes a reflected copy of its ripple (at most one per edge, copies make none), and the
// live ripples go to the shader program ("shaders/ripple.vsh" / ".fsh") as uniforms.
//
// Two limits the shader sets: its ripple array has a fixed size (the program's MAX_RIPPLES, 8
// when the source does not say), so at most that many ripples, the newest, are handed to it
// (older ones keep ageing and reflecting but are not drawn); and the grid goes out as one indexed
// triangle strip from buffer objects (rows joined by degenerate triangles), which draws exactly
// the pixels of one strip per row in one draw call.
//
// Ownership: the node holds its texture and program (RefPtr); it owns its vertex arrays and its
// ripple records. Without a GL renderer (logic tests) it ages and records uniforms but draws
// nothing. GL thread only.
#include <list>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Texture;
class ShaderProgram;
}  // namespace engine

// Handed to the shader as each ripple's ripple_type: 0 one sharp crest, 1 a broad swell, 2 a
// drop in water (the menu's).
enum RIPPLE_TYPE : int {
  RIPPLE_TYPE_RUBBER = 0,
  RIPPLE_TYPE_GEL = 1,
  RIPPLE_TYPE_WATER = 2,
};

// The window edge a reflected copy belongs to.
enum RIPPLE_CHILD : int {
  RIPPLE_CHILD_LEFT = 0,
  RIPPLE_CHILD_TOP = 1,
  RIPPLE_CHILD_RIGHT = 2,
  RIPPLE_CHILD_BOTTOM = 3,
};

struct _rippleData {
  bool parent = true;
  bool childCreated[4] = {false, false, false, false};
  RIPPLE_TYPE ripple_type = RIPPLE_TYPE_WATER;
  engine::Vec2 center;
  engine::Vec2 coor_center;
  float maxRadius = 800.f;
  float strength = 1.f;
  float run_time = 0.25f;
  float current_radius = 0.f;
  float lifespan = 1.5f;
};

class PgeRippleSprite : public engine::Node {
 public:
  static constexpr const char* kVertexShader = "shaders/ripple.vsh";
  static constexpr const char* kFragmentShader = "shaders/ripple.fsh";
  static constexpr int kDefaultQuadCount = 100;
  // The shader's ripple array size when its source does not name one.
  static constexpr int kDefaultShaderRipples = 8;
  static constexpr unsigned kAttributeEdge = 4;

  // Creates and initialises (initWithFile); autoreleased, null on failure.
  static PgeRippleSprite* rippleSpriteWithFile(const char* file);
  ~PgeRippleSprite() override;

  // False when the shader program cannot be built or the picture cannot be loaded.
  virtual bool initWithFile(const char* file);
  bool initShader();
  // Builds the grid arrays for the current quad counts (frees the earlier ones).
  void tesselate();

  void addRipple(const engine::Vec2& p, RIPPLE_TYPE type, float strength);
  void addRippleChild(_rippleData* ripple, RIPPLE_CHILD edge);

  void update(float dt) override;
  void draw() override;
  const engine::Size& getContentSize() const override;

  virtual engine::Texture* getTexture() const { return texture.get(); }
  virtual void setTexture(engine::Texture* t);
  virtual int getQuadCountX() const { return quadCountX; }
  virtual void setQuadCountX(int n) { quadCountX = n; }
  virtual int getQuadCountY() const { return quadCountY; }
  virtual void setQuadCountY(int n) { quadCountY = n; }
  virtual int getVerticesPrStrip() const { return verticesPrStrip; }
  virtual void setVerticesPrStrip(int n) { verticesPrStrip = n; }
  virtual int getBuffSize() const { return buffSize; }
  virtual void setBuffSize(int n) { buffSize = n; }
  virtual const std::vector<engine::Vec2>& getVertice() const { return vertice; }
  virtual void setVertice(const std::vector<engine::Vec2>& v) { vertice = v; }
  virtual const std::vector<engine::Vec2>& getTextureCoordinate() const { return textureCoordinate; }
  virtual void setTextureCoordinate(const std::vector<engine::Vec2>& v) { textureCoordinate = v; }
  virtual const std::vector<float>& getEdgeVertice() const { return edgeVertice; }
  virtual const std::list<_rippleData>& getRippleList() const { return rippleList; }

  // Ripples the shader can take at once (its MAX_RIPPLES).
  int getShaderRippleCapacity() const { return shaderCapacity; }
  // Ripples handed to the shader on the last ageing step.
  int getRipplesHandedToShader() const { return handedToShader; }
  // Indices of the joined strip (rows joined by degenerate triangles).
  const std::vector<unsigned short>& getStripIndices() const { return stripIndices; }

 protected:
  PgeRippleSprite() = default;
  void uploadRipples();
  bool ensureBuffers();
  void dropBuffers();
  engine::Vec2 textureCoordinateOf(const engine::Vec2& p) const;

  engine::RefPtr<engine::Texture> texture;
  int quadCountX = 0;
  int quadCountY = 0;
  int verticesPrStrip = 0;
  int buffSize = 0;
  std::vector<engine::Vec2> vertice;
  std::vector<engine::Vec2> textureCoordinate;
  std::vector<float> edgeVertice;
  std::list<_rippleData> rippleList;

  int textureMaxLocation = -1;
  int rippleNumLocation = -1;
  engine::RefPtr<engine::ShaderProgram> program;
  int shaderCapacity = kDefaultShaderRipples;
  int handedToShader = 0;
  std::vector<unsigned short> stripIndices;
  engine::Size contentSize;
  // Buffer objects of the grid and the program name they were made with: a new name means the
  // GL context was rebuilt, so the old buffers are forgotten and made again.
  unsigned vertexBuffer = 0;
  unsigned indexBuffer = 0;
  unsigned buffersProgram = 0;
  bool buffersDirty = true;
};
