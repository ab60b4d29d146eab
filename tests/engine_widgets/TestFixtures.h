#pragma once
// Small fixtures made in memory: PNG pictures of a given size and .fnt descriptors, registered in
// the file overlay so labels and particle systems find them by name.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

namespace widgets_test {

// A w x h opaque white PNG under name in the overlay.
inline void addPng(const std::string& name, int w, int h) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u, 255u);
  engine::FileUtils::instance()->addOverlayFile(name, engine::Image::encodePng(rgba.data(), w, h));
}

// A descriptor with glyphs 'A' (advance 10), 'B' (advance 12), '1' (advance 8), U+4E2D (advance 20),
// line height 24, one page "<page>", and a kerning A->B of -2.
inline std::string sampleFnt(const std::string& page) {
  return "info face=\"Sample\" size=24 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\n"
         "common lineHeight=24 base=20 scaleW=64 scaleH=64 pages=1 packed=0\n"
         "page id=0 file=\"" +
         page +
         "\"\n"
         "chars count=4\n"
         "char id=65 x=0 y=0 width=9 height=18 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
         "char id=66 x=10 y=0 width=11 height=18 xoffset=0 yoffset=2 xadvance=12 page=0 chnl=15\n"
         "char id=49 x=22 y=0 width=7 height=18 xoffset=0 yoffset=2 xadvance=8 page=0 chnl=15\n"
         "char id=20013 x=30 y=0 width=20 height=20 xoffset=0 yoffset=0 xadvance=20 page=0 chnl=15\n"
         "kernings count=1\n"
         "kerning first=65 second=66 amount=-2\n";
}

}  // namespace widgets_test
