#pragma once
// What the browser host asks of its page (hosts/web/page.js), the script that loads the package
// files, mounts the settings store and calls main with the options of the page's address.
//
//   if (!web::filesReady()) return;     // hold the frame: a group of package files is still loading
//   web::postShot(frame);               // test pages: the canvas as PNG to /shot?frame=N
//   web::syncStore();                   // after a settings flush: copy the store to IndexedDB
//   web::finish("frames=600 ...");      // test pages: sync, wait for the shots, then POST /done
namespace web {

// True when the page's address names the canvas size (`size`).
bool sizeGiven();
// True once every group of package files listed in the page's manifest is in the file system.
bool filesReady();
// The first frame is drawn: the page starts fetching the later groups of package files.
void firstFrameDrawn();
// Test pages: sends the canvas, as drawn by the frame just finished, to /shot?frame=FRAME.
void postShot(int frame);
// Copies the writable folder (the IndexedDB mount) to IndexedDB; calls made while one copy runs
// are folded into one more copy after it.
void syncStore();
// Test pages: after the last frame. Syncs the store, waits for every shot to be answered, then
// POSTs `summary` to /done.
void finish(const char* summary);
// A text field of the game opened (true) or closed: the page focuses its hidden input, so a
// phone shows its keyboard, or lets it go, so the keyboard closes.
void textInput(bool open);
// The options of the address did not parse: the page shows `message` (and a test page reports it).
void fail(const char* message);

}  // namespace web
