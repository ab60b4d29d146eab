/*
 * Makes and frees a framebuffer that draws into an RGBA texture, with no depth or stencil;
 * creation leaves it bound on success, and on failure calls the delete function, which zeroes both
 * names.
 */
#include "engine/render/GlFramebuffer.h"

#include <GLES2/gl2.h>

namespace engine {
namespace gl {

bool createColourFramebuffer(int width, int height, unsigned* framebuffer, unsigned* colour) {
  GLuint fbo = 0, tex = 0;
  glGenFramebuffers(1, &fbo);
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // GL's default minifying filter needs mipmaps; with only level 0 present, the texture would be
  // incomplete when sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  *framebuffer = fbo;
  *colour = tex;
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  deleteColourFramebuffer(framebuffer, colour);
  return false;
}

void deleteColourFramebuffer(unsigned* framebuffer, unsigned* colour) {
  // A zero name is skipped, so a repeated call does nothing.
  if (*framebuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLuint f = *framebuffer;
    glDeleteFramebuffers(1, &f);
    *framebuffer = 0;
  }
  if (*colour) {
    GLuint t = *colour;
    glDeleteTextures(1, &t);
    *colour = 0;
  }
}

}  // namespace gl
}  // namespace engine
