/*
 * Defines font, sound and particle writers with empty bodies, writing nothing.
 */
#include "core.h"
namespace gen {




void writeFonts(const std::string&) {}
void writeSounds(const std::string&, const std::string&) {}

void writeParticlesAndShaders(const std::string&) {}
}
