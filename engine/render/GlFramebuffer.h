#pragma once
// The one way a framebuffer with a colour texture is made: the GL renderer's render targets and
// the headless host's offscreen window both use it. Needs a current GL context (it does not ask
// for the GL renderer).
//
//   unsigned fbo = 0, colour = 0;
//   if (!gl::createColourFramebuffer(w, h, &fbo, &colour)) log(...);   // bound on success
//   ...
//   gl::deleteColourFramebuffer(&fbo, &colour);
namespace engine {
namespace gl {

// A framebuffer with a width x height RGBA colour texture (nearest filtering, contents undefined)
// attached; it is left bound, texture unit 0 has no texture bound. False when GL calls it
// incomplete: both are deleted again and the names are 0.
bool createColourFramebuffer(int width, int height, unsigned* framebuffer, unsigned* colour);
// Deletes what createColourFramebuffer made (a 0 name is skipped) and sets the names to 0.
void deleteColourFramebuffer(unsigned* framebuffer, unsigned* colour);

}  // namespace gl
}  // namespace engine
