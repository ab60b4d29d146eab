#pragma once
// The particle system that draws: each live particle becomes one quad of the texture (the whole
// texture, or the rectangle set with setTextureWithRect), sized, turned by its spin and tinted by its
// colour, all sent to the renderer in one call with the system's blend function.
//
//   class Sparkle : public ParticleSystemQuad {            // a preset
//    public:
//     static Sparkle* create();                            // new, initWithTotalParticles(30), autorelease
//    protected:
//     bool initWithTotalParticles(int n) override {
//       if (!ParticleSystemQuad::initWithTotalParticles(n)) return false;
//       setDuration(kDurationInfinity); setEmissionRate(75); setLife(0.4f); ...
//       return true;
//     }
//   };
//
// Free particles are drawn where they are in the world; relative ones through the parent's
// transform; grouped ones through the system's own transform. Quads keep the emitter's scale and
// rotation. See ParticleSystem.h for emission, lifecycle and the particle-file keys.
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystemQuad : public ParticleSystem {
 public:
  static ParticleSystemQuad* create(const std::string& plistFile);
  static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

  // Sets the texture and uses only the rectangle (in texture pixels) for every particle.
  void setTextureWithRect(Texture* texture, const Rect& rectInPixels);
  void setTexture(Texture* texture) override;

  void draw() override;

  // The quads built by the last draw() (tests, benchmarks).
  const std::vector<Quad>& getLastQuads() const { return quads_; }

 protected:
  ParticleSystemQuad() = default;
  ~ParticleSystemQuad() override = default;

  float u0_ = 0.f, v0_ = 0.f, u1_ = 1.f, v1_ = 1.f;
  std::vector<Quad> quads_;
};

}  // namespace engine
