// The particle-file loader, and a few seconds of the system it builds.
#include "engine/base/RefCounted.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/Harness.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::testing::Harness* harness = new engine::testing::Harness();  // kept for the whole run
  (void)harness;
  vtfuzz::Quiet quiet;
  engine::FileUtils::instance()->addOverlayFile("fuzz/dot.plist", std::vector<std::uint8_t>(data, data + size));
  if (engine::ParticleSystem* system = engine::ParticleSystem::create("fuzz/dot.plist")) {
    for (int i = 0; i < 40; ++i) system->update(0.05f);
  }
  engine::AutoreleasePool::instance()->clear();
  engine::FileUtils::instance()->removeOverlayFile("fuzz/dot.plist");
  return 0;
}
