/*
 * Carries the host's C++ calls into the page's JavaScript: a web:: function forwards to its EM_JS
 * stub, whose body runs in the browser, and no state is kept on this side.
 */
#include "hosts/web/WebPage.h"

#include <emscripten.h>

// Each call goes to the page's object `vantrelPage` (page.js), which is there before main runs.

// clang-format off
EM_JS(int, vt_page_size_given, (), { return vantrelPage.sizeGiven() ? 1 : 0; });
EM_JS(int, vt_page_files_ready, (), { return vantrelPage.filesReady() ? 1 : 0; });
EM_JS(void, vt_page_first_frame_drawn, (), { vantrelPage.firstFrameDrawn(); });
EM_JS(void, vt_page_post_shot, (int frame), { vantrelPage.postShot(frame); });
EM_JS(void, vt_page_sync_store, (), { vantrelPage.syncStore(); });
// UTF8ToString copies the text into a JavaScript string first, so the page can still use it after
// WebHost::end has returned and its stack buffer is gone.
EM_JS(void, vt_page_finish, (const char* summary), { vantrelPage.finish(UTF8ToString(summary)); });
EM_JS(void, vt_page_text_input, (int open), { vantrelPage.textInput(open !== 0); });
EM_JS(void, vt_page_fail, (const char* message), { vantrelPage.fail(UTF8ToString(message)); });
// clang-format on

namespace web {

bool sizeGiven() { return vt_page_size_given() != 0; }

bool filesReady() { return vt_page_files_ready() != 0; }

void firstFrameDrawn() { vt_page_first_frame_drawn(); }

void postShot(int frame) { vt_page_post_shot(frame); }

void syncStore() { vt_page_sync_store(); }

void finish(const char* summary) { vt_page_finish(summary); }

// The flag crosses as 1 or 0; the stub's test against 0 makes it a JavaScript boolean again.
void textInput(bool open) { vt_page_text_input(open ? 1 : 0); }

void fail(const char* message) { vt_page_fail(message); }

}  // namespace web
