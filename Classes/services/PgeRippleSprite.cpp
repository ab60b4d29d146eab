/*
 * Shows a picture on a grid of quads and feeds a shader program the ripples that spread over it.
 * Initialisation builds the program, then the picture, then the grid, since the grid needs the
 * picture's size. addRipple() appends to rippleList; each update() ages the list, adds mirrored
 * copies for ripples that reach a window edge and sends the newest ones to the shader. draw()
 * copies the grid into GL buffers when buffersDirty or a changed program name asks for it, then
 * draws it as one triangle strip.
 */
#include "services/PgeRippleSprite.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GlDraw.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/sprites/TextureCache.h"

namespace {

// The size of the shader's ripple array, read from "#define MAX_RIPPLES n" in its source.
int rippleArraySize(const std::string& source, int fallback) {
  // Exactly one space must separate the two words. atoi skips the blanks before the number, so
  // "#define MAX_RIPPLES 12" gives 12, while a value that is not a number reads as 0 and selects
  // the fallback.
  const char* key = "#define MAX_RIPPLES";
  const std::size_t at = source.find(key);
  if (at == std::string::npos) return fallback;
  const int n = std::atoi(source.c_str() + at + std::strlen(key));
  return n > 0 ? n : fallback;
}

}  // namespace

PgeRippleSprite* PgeRippleSprite::rippleSpriteWithFile(const char* file) {
  auto* sprite = new PgeRippleSprite();
  // A failure at any stage of the initialisation ends here, before autorelease(), so the
  // half-built sprite is deleted directly and the caller gets null.
  if (!sprite->initWithFile(file)) {
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

PgeRippleSprite::~PgeRippleSprite() { dropBuffers(); }

bool PgeRippleSprite::initWithFile(const char* file) {
  if (!engine::Node::init()) return false;
  if (!initShader()) return false;
  engine::Texture* picture = file ? engine::TextureCache::instance()->addImage(file) : nullptr;
  if (!picture) {
    engine::log("PgeRippleSprite: cannot load %s", file ? file : "(null)");
    return false;
  }
  // Must precede tesselate(), which takes the vertex positions from contentSize and the texture
  // coordinates from the texture's maxS and maxT.
  setTexture(picture);
  quadCountX = quadCountY = kDefaultQuadCount;
  tesselate();
  scheduleUpdate();
  {
    // Outside the drawing pass the renderer must learn that its program is no longer bound.
    engine::gl::CustomDraw scope(engine::AffineTransform::identity());
    // A uniform goes to the program in use, so the program is bound first. texture_max depends on
    // the picture alone and is therefore not sent again with the ripples.
    program->use();
    program->setUniform2f(textureMaxLocation, texture->getMaxS(), texture->getMaxT());
    ENGINE_CHECK_GL_ERROR();
  }
  return true;
}

bool PgeRippleSprite::initShader() {
  engine::ShaderProgram* p = engine::ShaderProgram::create(kVertexShader, kFragmentShader);
  if (!p) {
    engine::log("PgeRippleSprite: the ripple shaders do not build");
    return false;
  }
  program = p;
  // Attribute positions take effect at linking, so all three are named before link(). draw() feeds
  // its arrays to these same positions.
  p->addAttribute(engine::ShaderProgram::kAttributeNamePosition, engine::ShaderProgram::kAttributePosition);
  p->addAttribute(engine::ShaderProgram::kAttributeNameTexCoord, engine::ShaderProgram::kAttributeTexCoord);
  p->addAttribute("a_edge", kAttributeEdge);
  if (!p->link()) {
    engine::log("PgeRippleSprite: the ripple program does not link");
    program = nullptr;
    return false;
  }
  ENGINE_CHECK_GL_ERROR();
  p->lookupStandardUniforms();
  // Uniform locations exist only after a successful link. The ripple capacity is taken from the
  // shader source itself, so changing the array size there needs no change here.
  textureMaxLocation = p->getUniformLocation("texture_max");
  rippleNumLocation = p->getUniformLocation("ripple_num");
  shaderCapacity =
      rippleArraySize(engine::FileUtils::instance()->getStringFromFile(kVertexShader), kDefaultShaderRipples);
  setShaderProgram(p);
  ENGINE_CHECK_GL_ERROR();
  return true;
}

void PgeRippleSprite::setTexture(engine::Texture* t) {
  // Changes neither the grid nor its buffers; tesselate() has to run afterwards for a new size to
  // reach the vertices. A null texture gives an empty size, and draw() then shows nothing.
  texture = t;
  contentSize = t ? t->getContentSize() : engine::Size();
}

const engine::Size& PgeRippleSprite::getContentSize() const { return contentSize; }

// Turns a node position into a texture coordinate, flipping the vertical axis. With a 200 x 100
// picture and maxS = maxT = 1, (50, 25) becomes (0.25, 0.75). Points outside the picture are not
// clamped, since mirrored ripples have their centres there. An empty size divides by 1 instead of
// 0.
engine::Vec2 PgeRippleSprite::textureCoordinateOf(const engine::Vec2& p) const {
  const float maxS = texture ? texture->getMaxS() : 1.f;
  const float maxT = texture ? texture->getMaxT() : 1.f;
  const float w = contentSize.width > 0 ? contentSize.width : 1.f;
  const float h = contentSize.height > 0 ? contentSize.height : 1.f;
  return engine::Vec2(p.x / w * maxS, maxT - p.y / h * maxT);
}

void PgeRippleSprite::tesselate() {
  vertice.clear();
  textureCoordinate.clear();
  edgeVertice.clear();
  // Each row of quads owns its lower and upper vertices, so lines between rows are stored twice. A
  // grid of 4 x 3 quads has 10 vertices per row and 30 in all.
  verticesPrStrip = (quadCountX + 1) * 2;
  buffSize = quadCountY * verticesPrStrip;
  vertice.resize(static_cast<std::size_t>(buffSize));
  textureCoordinate.resize(vertice.size());
  edgeVertice.resize(vertice.size());
  const float w = contentSize.width, h = contentSize.height;
  const float maxS = texture ? texture->getMaxS() : 1.f;
  const float maxT = texture ? texture->getMaxT() : 1.f;
  for (int y = 0; y < quadCountY; ++y) {
    const int start = y * verticesPrStrip;
    for (int x = 0; x <= quadCountX; ++x) {
      // k = 0 is the lower vertex of a column and k = 1 the upper one; this alternation is the
      // zigzag order a triangle strip needs.
      for (int k = 0; k < 2; ++k) {
        const auto i = static_cast<std::size_t>(start + 2 * x + k);
        const float u = static_cast<float>(x) / static_cast<float>(quadCountX);
        const float v = static_cast<float>(y + k) / static_cast<float>(quadCountY);
        vertice[i] = engine::Vec2(u * w, v * h);
        textureCoordinate[i] = engine::Vec2(u * maxS, maxT - v * maxT);
        // Marks the outer border of the whole grid with 1. The lines between rows stay 0, except
        // at their two ends, which lie on the border.
        const bool edge = x == 0 || x == quadCountX || (y == 0 && k == 0) || (k == 1 && y == quadCountY - 1);
        edgeVertice[i] = edge ? 1.f : 0.f;
      }
    }
  }
  // One strip for the whole grid: after each row the row's last vertex and the next row's first
  // are repeated, which makes four empty triangles and keeps the winding of every row's first
  // triangle (rows have an even number of vertices).
  stripIndices.clear();
  // 65536 vertices use the indices 0 to 65535, the full range of an unsigned short. A larger grid
  // leaves stripIndices empty, and draw() then skips the sprite.
  if (buffSize > 0 && buffSize <= 65536) {
    stripIndices.reserve(static_cast<std::size_t>(buffSize + 2 * (quadCountY - 1)));
    for (int y = 0; y < quadCountY; ++y) {
      const int start = y * verticesPrStrip;
      if (y > 0) {
        // With 10 vertices per row, the join between the first two rows reads 8, 9, 9, 10, 10, 11.
        stripIndices.push_back(static_cast<unsigned short>(start - 1));
        stripIndices.push_back(static_cast<unsigned short>(start));
      }
      for (int j = 0; j < verticesPrStrip; ++j) stripIndices.push_back(static_cast<unsigned short>(start + j));
    }
  } else if (buffSize > 65536) {
    engine::log("PgeRippleSprite: a grid of %d vertices does not fit 16-bit indices", buffSize);
  }
  // The GL copy waits for the next draw(), so this method needs no GL context.
  buffersDirty = true;
}

// The centre is kept both in node units and as a texture coordinate, because the shader receives
// both. New ripples go to the end, so the list stays in order of age of arrival, which update()
// and uploadRipples() rely on.
void PgeRippleSprite::addRipple(const engine::Vec2& p, RIPPLE_TYPE type, float strength) {
  _rippleData ripple;
  ripple.ripple_type = type;
  ripple.center = p;
  ripple.coor_center = textureCoordinateOf(p);
  ripple.strength = strength;
  rippleList.push_back(ripple);
}

void PgeRippleSprite::addRippleChild(_rippleData* ripple, RIPPLE_CHILD edge) {
  // The range check also guards childCreated, which is indexed by edge further down.
  if (!ripple || edge < RIPPLE_CHILD_LEFT || edge > RIPPLE_CHILD_BOTTOM) return;
  const engine::Size win = engine::Director::instance()->getWinSize();
  _rippleData copy = *ripple;
  // A copy is not a parent, so update() never mirrors it again and the number of ripples stays
  // bounded: at most four copies for each original.
  copy.parent = false;
  for (bool& made : copy.childCreated) made = false;
  const engine::Vec2 c = ripple->center;
  switch (edge) {
    // The centre is mirrored across the window edge, so the copy looks like a wave thrown back by
    // it. In a window 960 wide, a centre at x = 900 is mirrored on the right to 2 * 960 - 900 =
    // 1020, 60 units beyond the edge.
    case RIPPLE_CHILD_LEFT:
      copy.center = engine::Vec2(-c.x, c.y);
      break;
    case RIPPLE_CHILD_TOP:
      copy.center = engine::Vec2(c.x, 2 * win.height - c.y);
      break;
    case RIPPLE_CHILD_RIGHT:
      copy.center = engine::Vec2(2 * win.width - c.x, c.y);
      break;
    case RIPPLE_CHILD_BOTTOM:
      copy.center = engine::Vec2(c.x, -c.y);
      break;
  }
  copy.coor_center = textureCoordinateOf(copy.center);
  copy.strength = ripple->strength / 2;
  // The copy's age starts here whatever the parent's age, so the next update() gives it the radius
  // 0.25 * maxRadius / lifespan.
  copy.run_time = 0.25f;
  ripple->childCreated[edge] = true;
  rippleList.push_back(copy);
}

void PgeRippleSprite::update(float dt) {
  if (rippleList.empty()) return;
  const engine::Size win = engine::Director::instance()->getWinSize();
  // Newest first; copies made during the walk join the end and are aged from the next frame.
  std::vector<std::list<_rippleData>::iterator> walk;
  // Iterators are collected first because the walk both erases and appends. In a std::list,
  // appending invalidates none of them and erasing only the one erased.
  walk.reserve(rippleList.size());
  for (auto it = rippleList.begin(); it != rippleList.end(); ++it) walk.push_back(it);
  for (auto w = walk.rbegin(); w != walk.rend(); ++w) {
    _rippleData& r = **w;
    // The radius grows linearly with age and uses the age before this frame's dt: with a lifespan
    // of 2 and a maxRadius of 400, an age of 0.5 gives 100.
    r.current_radius = r.run_time * r.maxRadius / r.lifespan;
    r.run_time += dt;
    if (r.run_time >= r.lifespan) {
      // r refers to the erased element from here on, so the loop must move on at once.
      rippleList.erase(*w);
      continue;
    }
    if (!r.parent) continue;
    const float radius = r.current_radius;
    const float x = r.center.x, y = r.center.y;
    // The radius is compared with the distance from the centre to each window edge, which takes
    // the node's origin to be the window's lower left corner. In a window 960 wide, a centre at x
    // = 900 is mirrored on the right once the radius passes 60, on the left once it passes 900.
    // The flags limit this to one copy per edge.
    if (!r.childCreated[RIPPLE_CHILD_LEFT] && radius > x) addRippleChild(&r, RIPPLE_CHILD_LEFT);
    if (!r.childCreated[RIPPLE_CHILD_TOP] && radius > win.height - y) addRippleChild(&r, RIPPLE_CHILD_TOP);
    if (!r.childCreated[RIPPLE_CHILD_RIGHT] && radius > win.width - x) addRippleChild(&r, RIPPLE_CHILD_RIGHT);
    if (!r.childCreated[RIPPLE_CHILD_BOTTOM] && radius > y) addRippleChild(&r, RIPPLE_CHILD_BOTTOM);
  }
  // Also reached when the walk has just removed the last ripple, so the shader is told the count 0
  // before the early return takes over in later frames.
  uploadRipples();
}

void PgeRippleSprite::uploadRipples() {
  if (!program) return;
  // Runs in the update, outside the drawing pass: the scope tells the renderer its program and
  // state are no longer what it bound.
  engine::gl::CustomDraw scope(engine::AffineTransform::identity());
  program->use();
  // The shader's array has room for shaderCapacity ripples: the newest are handed over, the
  // oldest dropped, so no uniform outside the array is ever set.
  const int live = static_cast<int>(rippleList.size());
  // Ripples beyond the capacity stay in the list and keep ageing. With room for 10 and 12 alive,
  // the two oldest are not sent.
  handedToShader = live < shaderCapacity ? live : shaderCapacity;
  program->setUniform1i(rippleNumLocation, handedToShader);
  int i = 0;
  char name[64];
  // Slot 0 holds the newest ripple, so a ripple's slot changes as others come and go, and every
  // field is sent again each time. Slots past the count keep old values.
  for (auto it = rippleList.rbegin(); it != rippleList.rend() && i < handedToShader; ++it, ++i) {
    std::snprintf(name, sizeof name, "ripples[%d].center", i);
    program->setUniform2f(program->getUniformLocation(name), it->center.x, it->center.y);
    std::snprintf(name, sizeof name, "ripples[%d].coor_center", i);
    program->setUniform2f(program->getUniformLocation(name), it->coor_center.x, it->coor_center.y);
    std::snprintf(name, sizeof name, "ripples[%d].ripple_type", i);
    program->setUniform1i(program->getUniformLocation(name), it->ripple_type);
    std::snprintf(name, sizeof name, "ripples[%d].run_time", i);
    program->setUniform1f(program->getUniformLocation(name), it->run_time);
    std::snprintf(name, sizeof name, "ripples[%d].current_radius", i);
    program->setUniform1f(program->getUniformLocation(name), it->current_radius);
  }
  ENGINE_CHECK_GL_ERROR();
}

void PgeRippleSprite::dropBuffers() {
  // Without GL no delete call can be made. Otherwise the names are zeroed after deletion, so a
  // second call does nothing.
  if (!engine::gl::isAvailable()) return;
  if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
  if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
  vertexBuffer = indexBuffer = 0;
}

bool PgeRippleSprite::ensureBuffers() {
  // A changed program name is taken as the sign of a new context. The old buffer names are
  // forgotten without being deleted, because there they could belong to other buffers.
  if (program->getProgramName() != buffersProgram) {
    // A rebuilt context: the old names belong to the lost one.
    vertexBuffer = indexBuffer = 0;
    buffersDirty = true;
  }
  if (!buffersDirty && vertexBuffer && indexBuffer) return true;
  if (!vertexBuffer) glGenBuffers(1, &vertexBuffer);
  if (!indexBuffer) glGenBuffers(1, &indexBuffer);
  if (!vertexBuffer || !indexBuffer) return false;
  // Positions, then texture coordinates, then edge flags, one block each.
  const std::size_t n = vertice.size();
  // Byte size of one block of pairs. For 30 vertices it is 240, so the texture coordinates start
  // at byte 240, the edge flags at 480, and the buffer holds 600 bytes. draw() computes the same
  // offsets, so the two must change together.
  const std::size_t pairs = n * sizeof(engine::Vec2);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  // The null pointer only reserves the storage; the three calls below fill it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(2 * pairs + n * sizeof(float)), nullptr, GL_STATIC_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(pairs), vertice.data());
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(pairs), static_cast<GLsizeiptr>(pairs),
                  textureCoordinate.data());
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(2 * pairs), static_cast<GLsizeiptr>(n * sizeof(float)),
                  edgeVertice.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(stripIndices.size() * sizeof(unsigned short)),
               stripIndices.data(), GL_STATIC_DRAW);
  buffersProgram = program->getProgramName();
  buffersDirty = false;
  ENGINE_CHECK_GL_ERROR();
  return true;
}

void PgeRippleSprite::draw() {
  if (!engine::gl::isAvailable()) return;
  if (!getShaderProgram()) {
    engine::log("No shader program set for this node");
    return;
  }
  // stripIndices is empty for a grid without vertices or one too large for 16-bit indices.
  if (!texture || stripIndices.empty()) return;
  static_assert(sizeof(engine::Vec2) == 2 * sizeof(float), "Vec2 is two packed floats");
  engine::gl::CustomDraw scope(getNodeToWorldTransform());
  program->use();
  program->uploadStandardUniforms();
  engine::gl::bindTexture2D(texture.get());
  engine::gl::setBlendFunc(engine::BlendFunc::alphaPremultiplied());
  // Must come before the attribute pointers are set, since it may create the buffers or replace
  // their contents.
  if (!ensureBuffers()) return;
  const std::size_t pairs = vertice.size() * sizeof(engine::Vec2);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  glEnableVertexAttribArray(engine::ShaderProgram::kAttributePosition);
  glEnableVertexAttribArray(engine::ShaderProgram::kAttributeTexCoord);
  glEnableVertexAttribArray(kAttributeEdge);
  // While a buffer is bound to GL_ARRAY_BUFFER, the last argument is a byte offset into it and not
  // an address, so the null pointer here means the start of the positions.
  glVertexAttribPointer(engine::ShaderProgram::kAttributePosition, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glVertexAttribPointer(engine::ShaderProgram::kAttributeTexCoord, 2, GL_FLOAT, GL_FALSE, 0,
                        reinterpret_cast<const void*>(pairs));
  glVertexAttribPointer(kAttributeEdge, 1, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(2 * pairs));
  glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(stripIndices.size()), GL_UNSIGNED_SHORT, nullptr);
  // Unbinding keeps later drawing code that passes plain memory addresses from having them read as
  // offsets into these buffers.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  ENGINE_CHECK_GL_ERROR();
}
