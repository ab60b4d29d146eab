#pragma once
// The game's seven small particle effects, each a quad particle system with a fixed preset
// (gravity emitter, free position type by default, no spin, additive blending).
//
//   auto* burst = ParticleBijo::create();            // null when the system cannot be built
//   burst->setTexture(engine::TextureCache::instance()->addImage("star3.png"));
//   burst->setPosition(net->getPosition());
//   burst->setAutoRemoveOnFinish(true);
//   parent->addChild(burst);
//
// create() returns an autoreleased system; the user sets the texture and, where needed, the
// position, position type, position variance and removal when finished. The two bursts
// (ParticleBijo, ParticleChangeWeapon) stop emitting after 0.2 s; the others never finish and
// go with the node they belong to.
#include "engine/particles/ParticleSystemQuad.h"

// Burst when a net opens: 150 particles, 0.2 s.
class ParticleBijo : public engine::ParticleSystemQuad {
 public:
  static ParticleBijo* create();
  static constexpr int kTotalParticles = 150;
  // The base initialisation, then the preset.
  bool initWithTotalParticles(int numberOfParticles) override;
};

// Burst when the cannon changes: 100 particles, 0.2 s.
class ParticleChangeWeapon : public engine::ParticleSystemQuad {
 public:
  static ParticleChangeWeapon* create();
  static constexpr int kTotalParticles = 100;
  // The base initialisation, then the preset.
  bool initWithTotalParticles(int numberOfParticles) override;
};

// Flames on a burning bird: 60 particles, endless.
class ParticleCrazy : public engine::ParticleSystemQuad {
 public:
  static ParticleCrazy* create();
  static constexpr int kTotalParticles = 60;
  // The base initialisation, then the preset.
  bool initWithTotalParticles(int numberOfParticles) override;
};

// Frost on a frozen bird: 60 particles, endless.
class ParticleSlow : public engine::ParticleSystemQuad {
 public:
  static ParticleSlow* create();
  static constexpr int kTotalParticles = 60;
  // The base initialisation, then the preset.
  bool initWithTotalParticles(int numberOfParticles) override;
};

// Sparkle on flying coins and eggs: 30 particles, endless.
class ParticleGold : public engine::ParticleSystemQuad {
 public:
  static ParticleGold* create();
  static constexpr int kTotalParticles = 30;
  // The base initialisation, then the preset.
  bool initWithTotalParticles(int numberOfParticles) override;
};

// Trail of a bullet: 30 particles, endless.
class ParticleBullet : public engine::ParticleSystemQuad {
 public:
  static ParticleBullet* create();
  static constexpr int kTotalParticles = 30;
  // The base initialisation, then the preset.
  bool initWithTotalParticles(int numberOfParticles) override;
};

// Glow of the golden egg: 200 particles, endless.
class ParticleEgg : public engine::ParticleSystemQuad {
 public:
  static ParticleEgg* create();
  static constexpr int kTotalParticles = 200;
  // The base initialisation, then the preset.
  bool initWithTotalParticles(int numberOfParticles) override;
};
