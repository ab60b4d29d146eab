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
