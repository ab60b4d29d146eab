#pragma once
// Filling numbers into texts from the text table. The table is data, so its texts are never
// handed to printf as they stand: only integer conversions (%d %i %u %x %X, with flags and a
// width) are filled, one argument each in order.
//
//   vtFormatInts("Level %d reached!", {7});                 // "Level 7 reached!"
//   bool complete = false;
//   vtFormatInts("%s %d", {1}, &complete);                  // "%s 1", complete == false
#include <initializer_list>
#include <string>

// Anything that is not a usable integer conversion, and every conversion left when the arguments
// run out, stays in the text as written; *complete (when given) tells whether every conversion of
// the text was filled. "%%" gives "%". A null format gives "".
std::string vtFormatInts(const char* format, std::initializer_list<int> args, bool* complete = nullptr);

// Fills a text of the table that must hold exactly one "%s", then one "%d", then one "%s" (in that
// order; "%%" gives "%"; no flags, widths or other conversions). True with the filled text in *out;
// false, leaving *out alone, when the format is null or has any other shape.
//
//   vtFormatTextIntText("top?rid=%s&count=%d&uid=%s", "corvatine", 30, "ab", &url);
bool vtFormatTextIntText(const char* format, const std::string& first, int number, const std::string& second,
                         std::string* out);
