// Entry points of the shared library the Java host loads: the load hook, the renderer's native
// calls (initialisation, one frame, pause and resume, touches, the Back key) and the two
// exports the host calls back.
//
// Everything except the load hook runs on the host's GL thread.
#include <EGL/egl.h>
#include <jni.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "JniHelper.h"
#include "JniPlatformBackend.h"
#include "app/AppDelegate.h"
#include "engine/base/Log.h"
#include "engine/input/BackKeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GlView.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/Settings.h"
#include "engine/render/GlRenderTargets.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderTargetBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"

#ifndef VT_PACKAGE_DIR
#define VT_PACKAGE_DIR "package"
#endif

namespace {

constexpr const char* kForegroundNotification = "event_come_to_foreground";
// Where the package and the writable folder are when the host does not say (environment).
constexpr const char* kPackageDirVariable = "VANTREL_PACKAGE_DIR";
constexpr const char* kDataDirVariable = "VANTREL_DATA_DIR";
// The host class's answer to "keep the design's proportions?" (()Z; missing: no, the exact fit).
constexpr const char* kKeepProportionsMethod = "isKeepProportions";

JniPlatformBackend g_platform;
std::unique_ptr<AppDelegate> g_app;
std::unique_ptr<engine::GlRenderer> g_gl;

void configureFiles() {
  const char* package = std::getenv(kPackageDirVariable);
  engine::FileUtils::instance()->setResourceRoot(package && *package ? package : VT_PACKAGE_DIR);
  const char* data = std::getenv(kDataDirVariable);
  if (data && *data) {
    engine::FileUtils::createDirectories(data);
    engine::FileUtils::instance()->setWritablePath(data);
    engine::Settings::instance()->setFolder(engine::FileUtils::instance()->getWritablePath());
  }
}

// The host makes its GL context current before it calls in; a JVM without one (tests) runs the
// game on the null renderer.
bool hasGlContext() { return eglGetCurrentContext() != EGL_NO_CONTEXT; }

void installGlRenderer(int width, int height) {
  if (!hasGlContext()) {
    engine::log("NativeBridge: no current GL context, drawing nothing");
    return;
  }
  g_gl.reset(new engine::GlRenderer());
  g_gl->setViewportSize(width, height);
  if (!g_gl->init()) {
    g_gl.reset();
    return;
  }
  engine::Renderer::install(g_gl.get());
  g_gl->setWindowView(engine::Director::instance()->getGlView());
  engine::RenderTargetBackend::install(&g_gl->renderTargets());
}

std::vector<engine::TouchPoint> onePoint(jint id, jfloat x, jfloat y) {
  return {engine::TouchPoint{static_cast<int>(id), engine::Vec2(x, y)}};
}

void dispatchPixels(engine::TouchPhase phase, jint id, jfloat x, jfloat y) {
  engine::TouchDispatcher* touches = engine::Director::instance()->getTouchDispatcher();
  if (touches && engine::Director::instance()->getGlView()) touches->dispatchPixels(phase, onePoint(id, x, y));
}

}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  JniHelper::setJavaVM(vm);
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK) {
    JniHelper::cacheClass(env, PlatformHandler::kHostClass);
  }
  PlatformHandler::setBackend(&g_platform);
  configureFiles();
  // The host may report bought gold before the first frame: the record loads on first use.
  GameData::registerHostCallbacks();
  return JNI_VERSION_1_4;
}

// First call: the view of the given size and the launch. Later calls (the GL context was lost
// and made anew): GL state, shaders and every texture are rebuilt and the foreground
// notification is posted; the scene stays.
JNIEXPORT void JNICALL Java_com_kel_vantrel_tavimoor_CorvatineRenderer_nativeInit(JNIEnv*, jobject, jint width,
                                                                                  jint height) {
  engine::Director* director = engine::Director::instance();
  if (!g_app) {
    engine::GlView* view = director->getGlView();
    if (!view) {
      view = engine::GlView::create();
      director->setGlView(view);
    }
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    installGlRenderer(width, height);
    g_app.reset(new AppDelegate(""));
    // The host chooses how the design fills its surface: stretched (the exact fit, also when it
    // does not say) or with its proportions kept, a band beside the picture.
    bool keepProportions = false;
    if (!g_platform.callBool(kKeepProportionsMethod, &keepProportions)) keepProportions = false;
    g_app->setFit(keepProportions ? engine::ResolutionPolicy::ShowAll : engine::ResolutionPolicy::ExactFit);
    g_app->run();
    return;
  }
  if (g_gl) {
    if (hasGlContext()) {
      g_gl->reloadAfterContextLoss();
    } else {
      engine::log("NativeBridge: context reload without a current GL context");
    }
  } else if (hasGlContext()) {
    installGlRenderer(width, height);
  }
  engine::NotificationCenter::instance()->postNotification(kForegroundNotification);
}

// One frame on the real clock.
JNIEXPORT void JNICALL Java_com_kel_vantrel_tavimoor_CorvatineRenderer_nativeRender(JNIEnv*, jobject) {
  if (g_app) engine::Director::instance()->mainLoop();
}

JNIEXPORT void JNICALL Java_com_kel_vantrel_tavimoor_CorvatineRenderer_nativeOnPause(JNIEnv*, jobject) {
  if (g_app) g_app->applicationDidEnterBackground();
}

JNIEXPORT void JNICALL Java_com_kel_vantrel_tavimoor_CorvatineRenderer_nativeOnResume(JNIEnv*, jobject) {
  if (g_app) g_app->applicationWillEnterForeground();
}

// Touches in surface pixels (origin top left).
JNIEXPORT void JNICALL Java_com_kel_vantrel_tavimoor_CorvatineRenderer_nativeTouchesBegin(JNIEnv*, jobject, jint id,
                                                                                          jfloat x, jfloat y) {
  dispatchPixels(engine::TouchPhase::Began, id, x, y);
}

JNIEXPORT void JNICALL Java_com_kel_vantrel_tavimoor_CorvatineRenderer_nativeTouchesMove(JNIEnv*, jobject, jint id,
                                                                                         jfloat x, jfloat y) {
  dispatchPixels(engine::TouchPhase::Moved, id, x, y);
}

JNIEXPORT void JNICALL Java_com_kel_vantrel_tavimoor_CorvatineRenderer_nativeTouchesEnd(JNIEnv*, jobject, jint id,
                                                                                        jfloat x, jfloat y) {
  dispatchPixels(engine::TouchPhase::Ended, id, x, y);
}

JNIEXPORT void JNICALL Java_com_kel_vantrel_tavimoor_CorvatineRenderer_nativeTouchesCancel(JNIEnv*, jobject, jint id,
                                                                                           jfloat x, jfloat y) {
  dispatchPixels(engine::TouchPhase::Cancelled, id, x, y);
}

JNIEXPORT void JNICALL Java_com_kel_vantrel_tavimoor_CorvatineRenderer_nativeKeyBack(JNIEnv*, jobject) {
  if (engine::BackKeyDispatcher* back = engine::Director::instance()->getBackKeyDispatcher()) back->dispatchBackKey();
}

// The host reports gold bought through it.
JNIEXPORT void JNICALL Java_com_kel_vantrel_tavimoor_Corvatine_addMoney(JNIEnv*, jclass, jint amount) {
  PlatformHandler::hostAddMoney(static_cast<int>(amount));
}

// The host switches the game's own advert area on (non-zero state).
JNIEXPORT void JNICALL Java_com_kel_vantrel_tavimoor_Corvatine_controlAdState(JNIEnv*, jclass, jint state) {
  PlatformHandler::hostControlAdState(static_cast<int>(state));
}

}  // extern "C"
