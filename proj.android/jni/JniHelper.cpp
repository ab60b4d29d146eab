/*
 * Keeps the Java VM pointer and turns class and method names into call handles on whichever thread
 * asks. The VM must be stored first, since getEnv answers null without it. Classes cached early as
 * global references back up later lookups by name that fail. Failed lookups are logged and counted
 * and their Java exceptions cleared, so callers just get false.
 */
#include "JniHelper.h"

#include <atomic>
#include <map>
#include <mutex>

#include "engine/base/Log.h"

namespace {

JavaVM* g_vm = nullptr;
std::atomic<int> g_missingLookups{0};
std::mutex g_classesMutex;
std::map<std::string, jclass>& cachedClasses() {
  static std::map<std::string, jclass> classes;
  return classes;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) { g_vm = vm; }
JavaVM* JniHelper::getJavaVM() { return g_vm; }

JNIEnv* JniHelper::getEnv() {
  if (!g_vm) return nullptr;
  JNIEnv* env = nullptr;
  const jint rc = g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
  if (rc == JNI_OK) return env;
  // A thread the VM did not start gets JNI_EDETACHED and is attached here; its next call then
  // returns at the JNI_OK check above.
  if (rc == JNI_EDETACHED && g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
    return env;
  }
  engine::log("JniHelper: no JNI environment for this thread");
  return nullptr;
}

void JniHelper::cacheClass(JNIEnv* env, const char* classPath) {
  jclass local = env->FindClass(classPath);
  if (!local) {
    env->ExceptionClear();
    return;
  }
  std::lock_guard<std::mutex> lock(g_classesMutex);
  auto& classes = cachedClasses();
  // A global reference stays valid after this native call returns, unlike the local one. A path
  // already cached keeps its first reference and gets no second.
  if (!classes.count(classPath)) classes[classPath] = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
}

bool JniHelper::clearException(JNIEnv* env) {
  if (!env || !env->ExceptionCheck()) return false;
  env->ExceptionClear();
  engine::log("JniHelper: a host method threw an exception; the game goes on with its fallback");
  return true;
}

bool JniHelper::findStaticMethod(JNIEnv* env, const char* classPath, const char* name, const char* signature,
                                 StaticMethod* out) {
  if (!env) return false;
  jclass clazz = env->FindClass(classPath);
  if (!clazz) {
    env->ExceptionClear();
    std::lock_guard<std::mutex> lock(g_classesMutex);
    auto it = cachedClasses().find(classPath);
    if (it == cachedClasses().end()) {
      engine::log("JniHelper: class %s not found", classPath);
      ++g_missingLookups;
      return false;
    }
    // A fresh local reference lets the caller delete clazz the same way on both paths, leaving the
    // cached global one alone.
    clazz = static_cast<jclass>(env->NewLocalRef(it->second));
  }
  jmethodID method = env->GetStaticMethodID(clazz, name, signature);
  if (!method) {
    env->ExceptionClear();
    engine::log("JniHelper: static method %s%s not found in %s", name, signature, classPath);
    ++g_missingLookups;
    env->DeleteLocalRef(clazz);
    return false;
  }
  out->clazz = clazz;
  out->method = method;
  return true;
}

int JniHelper::getMissingLookupCount() { return g_missingLookups.load(); }

bool JniHelper::toUtf8(JNIEnv* env, jstring s, std::string* out) {
  if (!env || !s) return false;
  const char* chars = env->GetStringUTFChars(s, nullptr);
  if (!chars) {
    env->ExceptionClear();
    return false;
  }
  *out = chars;
  env->ReleaseStringUTFChars(s, chars);
  return true;
}
