// The game's page on a phone: Chromium emulating a 20:9 phone held in landscape (DevTools mobile
// emulation, touch on), driven with touch events through the DevTools protocol. The page is the
// one a player opens (no test protocol), read through its probe line (scene, topmost layer, gold,
// name, touches down, text field open).
//
// VT_WEB_PAGE names the page folder (tools/web's build-web/page); OUT_DIR gets screenshots of the
// steps for a person to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Browser.h"
#include "DevTools.h"
#include "Loopback.h"
#include "StaticSite.h"

namespace {

using Json = webserve::DevTools::Json;
using namespace std::chrono_literals;

constexpr float kDesignW = 800.f, kDesignH = 480.f;
constexpr const char* kClock = "1700000000000";

struct Phone {
  const char* name;
  int cssW, cssH;  // the page's viewport in CSS pixels: a 2400 x 1080 screen at the density
  double density;
};

// The probe line's fields.
struct State {
  std::string line;
  std::string field(const std::string& name) const {
    const std::string key = name + "=";
    std::size_t at = 0;
    while ((at = line.find(key, at)) != std::string::npos) {
      if (at == 0 || line[at - 1] == ' ') break;
      at += key.size();
    }
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size();
    // The name may hold spaces: it runs to the next " touches=".
    const std::size_t end = name == "name" ? line.find(" touches=", from) : line.find(' ', from);
    return line.substr(from, end == std::string::npos ? std::string::npos : end - from);
  }
  long gold() const {
    const std::string g = field("gold");
    return g.empty() ? -1 : std::stol(g);
  }
};

class PhonePage {
 public:
  explicit PhonePage(std::string outFolder, const std::string& pageFolder = VT_WEB_PAGE)
      : site_(pageFolder), out_(std::move(outFolder)) {}
  ~PhonePage() {
    browser_.end();
    loopback_.stop();
    std::error_code ignored;
    if (!profile_.empty()) std::filesystem::remove_all(profile_, ignored);
  }

  // The page server and Chromium with the phone's screen; false with *error.
  bool open(const Phone& phone, std::string* error) {
    phone_ = phone;
    std::filesystem::create_directories(out_);
    if (!site_.isValid()) return fail(error, "no page folder");
    port_ = loopback_.start(0, error);
    if (port_ == 0) return false;
    char folder[] = "/tmp/vantrel-phone-profile-XXXXXX";
    if (!mkdtemp(folder)) return fail(error, "cannot make a profile folder");
    profile_ = folder;
    webserve::BrowserOptions options{webserve::findChromium(), profile_, phone.cssW, phone.cssH, "about:blank",
                                     out_ + "/chromium.log"};
    options.devtools = true;
    options.emulatedScreen = true;
    if (options.program.empty()) return fail(error, "no Chromium");
    if (!browser_.start(options, error)) return false;
    tools_ = std::make_unique<webserve::DevTools>(browser_.devtoolsIn(), browser_.devtoolsOut());
    session_ = tools_->attachToPage(error);
    if (session_.empty()) return false;
    return call("Page.enable") && call("Runtime.enable") && emulate(true, error);
  }

  // The phone held in landscape (or upright), touch on, as DevTools' device mode has it.
  bool emulate(bool landscape, std::string* error = nullptr) {
    const int w = landscape ? phone_.cssW : phone_.cssH, h = landscape ? phone_.cssH : phone_.cssW;
    Json orientation = {{"type", landscape ? "landscapePrimary" : "portraitPrimary"}, {"angle", landscape ? 90 : 0}};
    return call("Emulation.setDeviceMetricsOverride",
                {{"width", w},
                 {"height", h},
                 {"deviceScaleFactor", phone_.density},
                 {"mobile", true},
                 {"screenWidth", w},
                 {"screenHeight", h},
                 {"screenOrientation", orientation}},
                error) &&
           call("Emulation.setTouchEmulationEnabled", {{"enabled", true}, {"maxTouchPoints", 5}}, error);
  }

  std::string url(const std::string& query) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/index.html?" + query;
  }
  bool navigate(const std::string& query, std::string* error = nullptr) {
    return call("Page.navigate", {{"url", url(query)}}, error);
  }
  bool reload(std::string* error = nullptr) { return call("Page.reload", {{"ignoreCache", false}}, error); }

  bool call(const std::string& method, const Json& params = Json::object(), std::string* error = nullptr) {
    std::string why;
    const Json result = tools_->call(method, params, session_, &why);
    if (result.is_null()) {
      last_ = why;
      if (error) *error = why;
      return false;
    }
    return true;
  }
  Json result(const std::string& method, const Json& params, std::string* error = nullptr) {
    return tools_->call(method, params, session_, error);
  }
  Json evaluate(const std::string& script, std::string* error = nullptr) {
    return tools_->evaluate(script, session_, error);
  }

  State probe() {
    const Json v = evaluate(
        "(window.Module && Module._vt_web_probe) ? Module.UTF8ToString(Module._vt_web_probe()) : 'scene=loading'");
    return State{v.is_string() ? v.get<std::string>() : std::string("scene=unreachable")};
  }

  // Waits (bounded) until the probe line satisfies `ok`; the last line seen in *seen.
  bool waitFor(const std::function<bool(const State&)>& ok, State* seen, std::chrono::seconds bound = 120s) {
    const auto until = std::chrono::steady_clock::now() + bound;
    do {
      *seen = probe();
      if (ok(*seen)) return true;
      std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < until);
    return false;
  }
  // Waits for the game to draw `frames` more frames.
  void frames(int count) {
    const State now = probe();
    const std::string f = now.field("frames");
    const long from = f.empty() ? 0 : std::stol(f);
    State seen;
    waitFor(
        [&](const State& s) {
          const std::string g = s.field("frames");
          return !g.empty() && std::stol(g) >= from + count;
        },
        &seen, 60s);
  }

  // A design point (800 x 480, origin bottom left) to CSS pixels of the page, through the fit
  // the game uses: the largest 5:3 picture of whole device pixels, centred.
  std::pair<double, double> toCss(float x, float y) const {
    const double pw = std::round(phone_.cssW * phone_.density), ph = std::round(phone_.cssH * phone_.density);
    const double scale = std::min(pw / kDesignW, ph / kDesignH);
    const double vw = std::min(pw, std::round(kDesignW * scale)), vh = std::min(ph, std::round(kDesignH * scale));
    const double left = std::floor((pw - vw) / 2), bottom = std::floor((ph - vh) / 2);
    const double top = ph - bottom - vh;
    const double px = left + x * vw / kDesignW, py = top + (kDesignH - y) * vh / kDesignH;
    return {px * phone_.cssW / pw, py * phone_.cssH / ph};
  }
  Json point(float x, float y, int id) const {
    const auto [cx, cy] = toCss(x, y);
    return {{"x", cx}, {"y", cy}, {"id", id}, {"radiusX", 4}, {"radiusY", 4}, {"force", 1}};
  }
  bool touch(const char* type, const Json& points) {
    return call("Input.dispatchTouchEvent", {{"type", type}, {"touchPoints", points}});
  }
  bool tap(float x, float y) {
    const bool ok = touch("touchStart", Json::array({point(x, y, 1)})) && touch("touchEnd", Json::array());
    frames(4);
    return ok;
  }
  bool key(const char* name, int code) {
    return call("Input.dispatchKeyEvent",
                {{"type", "keyDown"}, {"key", name}, {"code", name}, {"windowsVirtualKeyCode", code}}) &&
           call("Input.dispatchKeyEvent",
                {{"type", "keyUp"}, {"key", name}, {"code", name}, {"windowsVirtualKeyCode", code}});
  }
  void screenshot(const std::string& name) {
    const Json shot = tools_->call("Page.captureScreenshot", {{"format", "png"}}, session_);
    if (!shot.is_object() || !shot.contains("data")) return;
    const std::string png = decodeBase64(shot["data"].get<std::string>());
    std::ofstream(out_ + "/" + name + ".png", std::ios::binary) << png;
  }

  webserve::StaticSite& site() { return site_; }
  const std::string& lastError() const { return last_; }

 private:
  static bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
  }
  static std::string decodeBase64(const std::string& text) {
    std::string out;
    int bits = 0, value = 0;
    for (char c : text) {
      int d = c >= 'A' && c <= 'Z'   ? c - 'A'
              : c >= 'a' && c <= 'z' ? c - 'a' + 26
              : c >= '0' && c <= '9' ? c - '0' + 52
              : c == '+'             ? 62
              : c == '/'             ? 63
                                     : -1;
      if (d < 0) continue;
      value = (value << 6) | d;
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        out.push_back(static_cast<char>((value >> bits) & 0xFF));
      }
    }
    return out;
  }

  webserve::StaticSite site_;
  webserve::Loopback loopback_{site_, nullptr};
  webserve::Browser browser_;
  std::unique_ptr<webserve::DevTools> tools_;
  std::string session_;
  std::string out_;
  std::string profile_;
  std::string last_;
  Phone phone_{};
  int port_ = 0;
};

bool inMenu(const State& s) { return s.field("top") == "MenuLayer"; }

class PhoneTest : public ::testing::TestWithParam<Phone> {
 protected:
  void SetUp() override {
    if (webserve::findChromium().empty()) GTEST_SKIP() << "no Chromium";
  }
  std::string outFolder(const std::string& test) const {
    return std::string(OUT_DIR) + "/" + test + "-" + GetParam().name;
  }
};

// From the menu into the game and a shot, two fingers at once, the store, the nickname typed
// through the page's hidden input (an input method's composition included), and a reload that
// finds the save.
TEST_P(PhoneTest, PlaysByTouchTypesANicknameAndKeepsTheSave) {
  PhonePage page(outFolder("play"));
  std::string error;
  ASSERT_TRUE(page.open(GetParam(), &error)) << error;
  ASSERT_TRUE(page.navigate(std::string("lang=en&clock=") + kClock, &error)) << error;
  State s;
  // The splash, then the menu with its daily log-on prompt over it.
  ASSERT_TRUE(page.waitFor([](const State& t) { return t.field("top") == "PromptLayer" || inMenu(t); }, &s)) << s.line;
  page.frames(30);
  page.screenshot("1-menu");
  // The canvas has the screen's device pixels; the picture keeps its proportions on it.
  const Json canvas = page.evaluate("[canvas.width, canvas.height, innerWidth, innerHeight].join(' ')");
  const Phone phone = GetParam();
  char expected[64];
  std::snprintf(expected, sizeof expected, "%d %d %d %d", static_cast<int>(std::lround(phone.cssW * phone.density)),
                static_cast<int>(std::lround(phone.cssH * phone.density)), phone.cssW, phone.cssH);
  EXPECT_EQ(canvas, Json(expected));
  if (!inMenu(page.probe())) {
    ASSERT_TRUE(page.tap(400, 240));  // the prompt touched away
    ASSERT_TRUE(page.waitFor(inMenu, &s, 20s)) << s.line;
  }

  // A finger put down on the band beside the picture is no touch.
  const auto [bandX, bandY] = page.toCss(-20, 240);
  if (bandX > 0) {
    ASSERT_TRUE(page.touch("touchStart", Json::array({{{"x", bandX / 2}, {"y", bandY}, {"id", 1}}})));
    page.frames(2);
    EXPECT_EQ(page.probe().field("touches"), "0") << page.probe().line;
    ASSERT_TRUE(page.touch("touchEnd", Json::array()));
  }

  // The store: opened from its button, closed with the Back key.
  ASSERT_TRUE(page.tap(63, 72));
  ASSERT_TRUE(page.waitFor([](const State& t) { return t.field("top") == "StoreLayer"; }, &s, 20s)) << s.line;
  page.frames(30);
  page.screenshot("2-store");
  ASSERT_TRUE(page.key("Escape", 27));
  ASSERT_TRUE(page.waitFor(inMenu, &s, 20s)) << s.line;

  // Settings: the name field opens the phone's keyboard (the hidden input takes the focus).
  ASSERT_TRUE(page.tap(380, 72));
  ASSERT_TRUE(page.waitFor([](const State& t) { return t.field("top") == "SettingLayer"; }, &s, 20s)) << s.line;
  page.frames(30);
  const std::string oldName = page.probe().field("name");
  ASSERT_TRUE(page.tap(450, 275));
  ASSERT_TRUE(page.waitFor([](const State& t) { return t.field("text") == "1"; }, &s, 20s)) << s.line;
  EXPECT_EQ(page.evaluate("document.activeElement && document.activeElement.id"), Json("text-input"));
  // Typed letters, one taken back with the delete key, then a Chinese input method's syllables
  // composed and committed as two characters.
  ASSERT_TRUE(page.call("Input.insertText", {{"text", "Adam"}}));
  ASSERT_TRUE(page.key("Backspace", 8));
  ASSERT_TRUE(page.call("Input.imeSetComposition", {{"text", "ni"}, {"selectionStart", 2}, {"selectionEnd", 2}}));
  ASSERT_TRUE(page.call("Input.imeSetComposition", {{"text", "nihao"}, {"selectionStart", 5}, {"selectionEnd", 5}}));
  ASSERT_TRUE(page.call("Input.insertText", {{"text", "\xe4\xbd\xa0\xe5\xa5\xbd"}}));
  page.frames(4);
  page.screenshot("3-nickname");
  // Return closes the field and lets the keyboard go.
  ASSERT_TRUE(page.key("Enter", 13));
  ASSERT_TRUE(page.waitFor([](const State& t) { return t.field("text") == "0"; }, &s, 20s)) << s.line;
  EXPECT_NE(page.evaluate("document.activeElement && document.activeElement.id"), Json("text-input"));
  ASSERT_TRUE(page.key("Escape", 27));  // the settings close and keep the name
  ASSERT_TRUE(page.waitFor(inMenu, &s, 20s)) << s.line;
  const std::string name = oldName + "Ada\xe4\xbd\xa0\xe5\xa5\xbd";
  EXPECT_EQ(s.field("name"), name) << s.line;

  // Play: a new player's first Play is the tutorial (left by its exit button), the next the game.
  ASSERT_TRUE(page.tap(400, 125));
  auto playing = [](const State& t) { return t.field("scene") == "GameScene" || t.field("scene") == "TutorialsScene"; };
  ASSERT_TRUE(page.waitFor(playing, &s)) << s.line;
  if (s.field("scene") == "TutorialsScene") {
    page.frames(30);
    ASSERT_TRUE(page.tap(288, 444));  // the tutorial's exit button
    ASSERT_TRUE(page.waitFor(inMenu, &s)) << s.line;
    page.frames(90);  // the menu's banner and bar come in first
    ASSERT_TRUE(page.tap(400, 125));
  }
  ASSERT_TRUE(page.waitFor([](const State& t) { return t.field("scene") == "GameScene"; }, &s)) << s.line;
  page.frames(60);
  // A shot: a tap on the field fires, and the shot's cost leaves the gold.
  const long before = page.probe().gold();
  ASSERT_TRUE(page.tap(400, 300));
  ASSERT_TRUE(page.waitFor([&](const State& t) { return t.gold() >= 0 && t.gold() < before; }, &s, 20s))
      << "gold " << before << ", then " << s.line;
  page.screenshot("4-shot");
  // Two fingers are two touches.
  ASSERT_TRUE(page.touch("touchStart", Json::array({page.point(300, 300, 1)})));
  ASSERT_TRUE(page.touch("touchStart", Json::array({page.point(300, 300, 1), page.point(520, 320, 2)})));
  page.frames(2);
  EXPECT_EQ(page.probe().field("touches"), "2") << page.probe().line;
  ASSERT_TRUE(page.touch("touchEnd", Json::array()));
  page.frames(2);
  EXPECT_EQ(page.probe().field("touches"), "0") << page.probe().line;
  page.frames(30);

  // The player leaves (the page hidden: the record saved and copied to IndexedDB) and comes back.
  const long gold = page.probe().gold();
  ASSERT_TRUE(
      page.evaluate("Module._vt_web_page_hidden(); vantrelPage.storeSynced().then(() => true)", &error).is_boolean())
      << error;
  ASSERT_TRUE(page.reload(&error)) << error;
  ASSERT_TRUE(page.waitFor([](const State& t) { return t.field("top") == "PromptLayer" || inMenu(t); }, &s)) << s.line;
  page.frames(10);
  s = page.probe();
  EXPECT_EQ(s.field("name"), name) << s.line;
  EXPECT_EQ(s.gold(), gold) << s.line;

  // Held upright, the page asks to be turned instead of showing a squeezed game.
  ASSERT_TRUE(page.emulate(false, &error)) << error;
  page.frames(4);
  EXPECT_EQ(page.evaluate("getComputedStyle(document.getElementById('turn')).display"), Json("flex"));
  page.screenshot("5-upright");
  ASSERT_TRUE(page.emulate(true, &error)) << error;
  EXPECT_EQ(page.evaluate("getComputedStyle(document.getElementById('turn')).display"), Json("none"));
}

// The first touch asks for the whole screen and the landscape lock: the request waits for the
// finger's lift (a touch's start gives the page no user activation), the browser's answers are
// what the page reports, and the game plays on, whether the browser grants them or refuses.
// Chromium on a desktop grants full screen but has no orientation lock (it always refuses), so
// a phone's granted lock, and refusals of both, are answered by a page script standing in for
// the browser's own functions (which it still counts).
enum class Answer { Browser, Grant, Refuse };
struct WholeScreenCase {
  const char* name;
  Answer fullscreen;
  Answer lock;
  const char* answers;  // what the page reports: "FULLSCREEN / ORIENTATION"; a trailing "*" any reason
};

class WholeScreenTest : public ::testing::TestWithParam<WholeScreenCase> {
 protected:
  void SetUp() override {
    if (webserve::findChromium().empty()) GTEST_SKIP() << "no Chromium";
  }
};

TEST_P(WholeScreenTest, TheFirstTouchAsksForTheWholeScreenInLandscape) {
  const WholeScreenCase c = GetParam();
  PhonePage page(std::string(OUT_DIR) + "/whole-screen-" + c.name);
  std::string error;
  ASSERT_TRUE(page.open(Phone{"dpr26", 923, 415, 2.6}, &error)) << error;
  // Every request the page makes is counted, and answered as the case has it.
  auto answer = [](Answer a, const char* browser) -> std::string {
    return a == Answer::Browser ? browser
           : a == Answer::Grant ? "Promise.resolve()"
                                : "Promise.reject(new DOMException('refused by the test', 'NotAllowedError'))";
  };
  const std::string watch =
      "window.vtAsked = [];"
      "const fullscreen = Element.prototype.requestFullscreen;"
      "Element.prototype.requestFullscreen = function (options) {"
      "  vtAsked.push('fullscreen ' + (options && options.navigationUI));"
      "  return " +
      answer(c.fullscreen, "fullscreen.call(this, options)") +
      "; };"
      "const lock = screen.orientation.lock;"
      "screen.orientation.lock = function (orientation) {"
      "  vtAsked.push('lock ' + orientation);"
      "  return " +
      answer(c.lock, "lock.call(screen.orientation, orientation)") + "; };";
  ASSERT_TRUE(page.call("Page.addScriptToEvaluateOnNewDocument", {{"source", watch}}, &error)) << error;
  ASSERT_TRUE(page.navigate(std::string("lang=en&clock=") + kClock, &error)) << error;
  State s;
  ASSERT_TRUE(page.waitFor([](const State& t) { return t.field("top") == "PromptLayer" || inMenu(t); }, &s)) << s.line;
  page.frames(30);
  EXPECT_EQ(page.evaluate("vtAsked.join(', ')"), Json(""));
  EXPECT_EQ(page.evaluate("navigator.userActivation.hasBeenActive"), Json(false));

  // A finger put down asks for nothing yet; its lift does, once.
  ASSERT_TRUE(page.touch("touchStart", Json::array({page.point(400, 240, 1)})));
  page.frames(2);
  EXPECT_EQ(page.evaluate("vtAsked.join(', ')"), Json(""));
  ASSERT_TRUE(page.touch("touchEnd", Json::array()));
  const char* kAnswered =
      "new Promise((resolve) => { const started = Date.now(); (function look() {"
      "  const w = vantrelPage.wholeScreen;"
      "  if ((w.fullscreen && w.fullscreen !== 'asked' && w.orientation && w.orientation !== 'asked') ||"
      "      Date.now() - started > 10000) return resolve(w.fullscreen + ' / ' + w.orientation);"
      "  setTimeout(look, 50); })(); })";
  const Json answers = page.evaluate(kAnswered, &error);
  ASSERT_TRUE(answers.is_string()) << error << answers.dump();
  EXPECT_EQ(page.evaluate("navigator.userActivation.hasBeenActive"), Json(true));
  EXPECT_EQ(page.evaluate("vtAsked.join(', ')"), Json("fullscreen hide, lock landscape"));
  const std::string expected = c.answers;
  if (expected.back() == '*') {
    EXPECT_EQ(answers.get<std::string>().substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1));
  } else {
    EXPECT_EQ(answers, Json(expected));
  }
  EXPECT_EQ(page.evaluate("document.fullscreenElement === document.documentElement"),
            Json(c.fullscreen == Answer::Browser));
  // Later touches ask nothing more, and the game answers them: the prompt goes, the store opens.
  page.frames(10);
  if (!inMenu(page.probe())) {
    ASSERT_TRUE(page.tap(400, 240));
    ASSERT_TRUE(page.waitFor(inMenu, &s, 20s)) << s.line;
  }
  ASSERT_TRUE(page.tap(63, 72));
  ASSERT_TRUE(page.waitFor([](const State& t) { return t.field("top") == "StoreLayer"; }, &s, 20s)) << s.line;
  page.frames(30);
  page.screenshot("store");
  EXPECT_EQ(page.evaluate("vtAsked.length"), Json(2));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WholeScreenTest,
    ::testing::Values(WholeScreenCase{"browser", Answer::Browser, Answer::Browser,
                                      "granted / refused (screen.orientation.lock() is not*"},
                      WholeScreenCase{"phone", Answer::Browser, Answer::Grant, "granted / granted"},
                      WholeScreenCase{"refused", Answer::Refuse, Answer::Refuse,
                                      "refused (refused by the test) / refused (refused by the test)"}),
    [](const ::testing::TestParamInfo<WholeScreenCase>& info) { return std::string(info.param.name); });

// What the first frame needs is fetched once each (the page's preloads are the requests its
// scripts make, not a second download beside them), the module and the scripts as brotli, the
// module compiled while it arrives.
TEST(PhoneFirstVisit, FetchesWhatTheFirstFrameNeedsOnceEachAndCompressed) {
  if (webserve::findChromium().empty()) GTEST_SKIP() << "no Chromium";
  PhonePage page(std::string(OUT_DIR) + "/first-visit");
  std::string error;
  ASSERT_TRUE(page.open(Phone{"dpr3", 800, 360, 3.0}, &error)) << error;
  ASSERT_TRUE(page.navigate(std::string("lang=en&clock=") + kClock, &error)) << error;
  State s;
  ASSERT_TRUE(page.waitFor([](const State& t) { return t.field("top") == "PromptLayer" || inMenu(t); }, &s)) << s.line;
  std::vector<std::string> wanted = {"/index.html", "/page.js", "/vantrel.js", "/vantrel.wasm", "/files.json"};
  {
    std::ifstream list(std::string(VT_WEB_PAGE) + "/files.json");
    const Json files = Json::parse(list, nullptr, false);
    ASSERT_TRUE(files.is_object());
    for (const Json& name : files["groups"][0]["files"]) wanted.push_back("/android/" + name.get<std::string>());
  }
  // The page's own requests: those before the service worker's script (registered once the whole
  // package is in, the worker then fetches every file again into its cache).
  std::vector<webserve::ServedFile> served = page.site().served();
  for (std::size_t i = 0; i < served.size(); ++i) {
    if (served[i].path == "/sw.js") {
      served.resize(i);
      break;
    }
  }
  for (const std::string& path : wanted) {
    int times = 0;
    std::string encoding;
    for (const webserve::ServedFile& f : served) {
      if (f.path != path) continue;
      ++times;
      encoding = f.encoding;
    }
    EXPECT_EQ(times, 1) << path;
    if (path == "/vantrel.wasm" || path == "/vantrel.js" || path == "/page.js") {
      EXPECT_EQ(encoding, "br") << path;
    }
  }
  EXPECT_EQ(page.evaluate("vantrelPage.moduleCompiled"), Json("while arriving"));
}

// Installable, and offline after the first visit: the manifest and the service worker satisfy the
// browser, and once the worker has kept the build, a reload with the network cut starts the game
// with nothing fetched from the server.
TEST_P(PhoneTest, InstallsAndStartsOffline) {
  PhonePage page(outFolder("offline"));
  std::string error;
  ASSERT_TRUE(page.open(GetParam(), &error)) << error;
  ASSERT_TRUE(page.navigate(std::string("lang=zh&clock=") + kClock, &error)) << error;
  State s;
  ASSERT_TRUE(page.waitFor([](const State& t) { return t.field("top") == "PromptLayer" || inMenu(t); }, &s)) << s.line;
  const Json active = page.evaluate(
      "navigator.serviceWorker.ready.then((r) => new Promise((resolve) => {"
      "  const w = r.active; if (w.state === 'activated') return resolve(w.state);"
      "  w.addEventListener('statechange', () => w.state === 'activated' && resolve(w.state)); }))",
      &error);
  ASSERT_EQ(active, Json("activated")) << error;
  const Json installability = page.result("Page.getInstallabilityErrors", Json::object(), &error);
  ASSERT_TRUE(installability.is_object()) << error;
  EXPECT_EQ(installability.value("installabilityErrors", Json::array()), Json::array()) << installability.dump();
  const Json manifestOk = page.evaluate(
      "fetch('manifest.webmanifest').then((r) => r.json()).then((m) => m.display + ' ' + m.orientation + ' ' + "
      "m.icons.map((i) => i.sizes).join(','))");
  EXPECT_EQ(manifestOk, Json("fullscreen landscape 48x48,72x72,96x96,144x144,192x192,512x512"));

  ASSERT_TRUE(page.call("Network.enable"));
  ASSERT_TRUE(page.call("Network.emulateNetworkConditions",
                        {{"offline", true}, {"latency", 0}, {"downloadThroughput", -1}, {"uploadThroughput", -1}}));
  const std::size_t servedBefore = page.site().served().size();
  ASSERT_TRUE(page.reload(&error)) << error;
  ASSERT_TRUE(page.waitFor([](const State& t) { return t.field("top") == "PromptLayer" || inMenu(t); }, &s)) << s.line;
  page.frames(30);
  page.screenshot("offline-menu");
  // Nothing but the browser's own look for a new build (sw.js, which it asks for in the worker's
  // name, outside the page's emulated network) reaches the server.
  std::vector<std::string> fetched;
  const std::vector<webserve::ServedFile> served = page.site().served();
  for (std::size_t i = servedBefore; i < served.size(); ++i)
    if (served[i].path != "/sw.js") fetched.push_back(served[i].path);
  EXPECT_TRUE(fetched.empty()) << "the offline start fetched " << fetched.size() << " file(s) from the server, first "
                               << (fetched.empty() ? "" : fetched.front());
  EXPECT_EQ(page.evaluate("navigator.serviceWorker.controller !== null"), Json(true));
}

// A new build replaces the old one whole: while a page of the old build is open its worker keeps
// answering from the old build's cache (the new one fills its own cache and waits); once no page
// of the old build is left the new worker takes over and the old cache is gone.
TEST_P(PhoneTest, ANewBuildReplacesTheOldOneWhole) {
  const std::string copy = outFolder("update") + "/page";
  std::error_code ignored;
  std::filesystem::remove_all(copy, ignored);
  std::filesystem::create_directories(copy);
  std::filesystem::copy(VT_WEB_PAGE, copy, std::filesystem::copy_options::recursive);
  std::string worker;
  {
    std::ifstream in(copy + "/sw.js");
    worker.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::size_t at = worker.find("const BUILD = '");
  ASSERT_NE(at, std::string::npos);
  const std::size_t from = at + 15, to = worker.find('\'', from);
  const std::string oldBuild = worker.substr(from, to - from);

  PhonePage page(outFolder("update"), copy);
  std::string error;
  ASSERT_TRUE(page.open(GetParam(), &error)) << error;
  ASSERT_TRUE(page.navigate(std::string("lang=en&clock=") + kClock, &error)) << error;
  State s;
  ASSERT_TRUE(page.waitFor([](const State& t) { return t.field("top") == "PromptLayer" || inMenu(t); }, &s)) << s.line;
  const char* kActive =
      "navigator.serviceWorker.ready.then((r) => new Promise((resolve) => {"
      "  const w = r.active; if (w.state === 'activated') return resolve(w.state);"
      "  w.addEventListener('statechange', () => w.state === 'activated' && resolve(w.state)); }))";
  ASSERT_EQ(page.evaluate(kActive, &error), Json("activated")) << error;
  const char* kCaches = "caches.keys().then((k) => k.sort().join(' '))";
  EXPECT_EQ(page.evaluate(kCaches), Json("vantrel-" + oldBuild));

  // The next build: another version written into its worker.
  std::string next = worker;
  next.replace(from, to - from, "next-" + oldBuild);
  std::ofstream(copy + "/sw.js", std::ios::trunc) << next;
  ASSERT_TRUE(page.reload(&error)) << error;
  ASSERT_TRUE(page.waitFor([](const State& t) { return t.field("top") == "PromptLayer" || inMenu(t); }, &s)) << s.line;
  // The new worker fills its cache and waits: the open page still runs on the old build.
  const Json waiting = page.evaluate(
      "navigator.serviceWorker.getRegistration().then((r) => r.update().then(() => new Promise((resolve) => {"
      "  if (r.waiting) return resolve('waiting');"
      "  const w = r.installing; if (!w) return resolve('none');"
      "  w.addEventListener('statechange', () => {"
      "    if (w.state === 'installed') resolve('waiting'); else if (w.state === 'redundant') resolve('redundant');"
      "  }); })))",
      &error);
  ASSERT_EQ(waiting, Json("waiting")) << error;
  EXPECT_EQ(page.evaluate(kCaches), Json("vantrel-" + oldBuild + " vantrel-next-" + oldBuild));
  // No page of the old build left: the next visit is the new build's, and the old cache is gone.
  ASSERT_TRUE(page.call("Page.navigate", {{"url", "about:blank"}}, &error)) << error;
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(page.navigate(std::string("lang=en&clock=") + kClock, &error)) << error;
  ASSERT_TRUE(page.waitFor([](const State& t) { return t.field("top") == "PromptLayer" || inMenu(t); }, &s)) << s.line;
  const auto until = std::chrono::steady_clock::now() + 30s;
  Json caches;
  do {
    caches = page.evaluate(kCaches);
    if (caches == Json("vantrel-next-" + oldBuild)) break;
    std::this_thread::sleep_for(200ms);
  } while (std::chrono::steady_clock::now() < until);
  EXPECT_EQ(caches, Json("vantrel-next-" + oldBuild));
  std::filesystem::remove_all(copy, ignored);
}

INSTANTIATE_TEST_SUITE_P(Phones, PhoneTest,
                         ::testing::Values(Phone{"dpr26", 923, 415, 2.6}, Phone{"dpr3", 800, 360, 3.0}),
                         [](const ::testing::TestParamInfo<Phone>& info) { return std::string(info.param.name); });

}  // namespace
