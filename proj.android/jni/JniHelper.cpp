/*
 * Connects native code to the Java VM: it finds the calling thread's environment, looks up static
 * methods and converts strings between Java's UTF-16 and standard UTF-8. The VM pointer has to be
 * stored before getEnv can give anything but null. cacheClass fills a table of global class
 * references that findStaticMethod falls back on when a lookup by name fails. A failed lookup or
 * conversion clears the Java exception it raised, because most JNI calls are not allowed while one
 * is pending.
 */
#include "JniHelper.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "engine/base/Log.h"

namespace {

JavaVM* g_vm = nullptr;
std::atomic<int> g_missingLookups{0};
std::mutex g_classesMutex;
// Built on first use; callers hold g_classesMutex while they touch the map. Its values are global
// references that nothing here deletes, so a class found in it stays usable from every thread.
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
  // A thread the VM does not know yet is attached here; its next call then succeeds at GetEnv
  // above.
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
  // A local reference ends with the current native call, so a global one is kept. The count test
  // stops a repeated call from making a second global reference and losing the first.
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
  // On a natively attached thread FindClass searches the system class loader, which does not know
  // application classes; the table then supplies the class.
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
    // A fresh local reference, so the caller can delete clazz the same way whichever path found
    // it.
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
  const jsize length = env->GetStringLength(s);
  const jchar* units = env->GetStringChars(s, nullptr);
  if (!units) {
    env->ExceptionClear();
    return false;
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(length));
  // Appends one code point as one to four bytes: 0x20AC takes the three-byte branch and becomes E2
  // 82 AC.
  auto put = [&text](std::uint32_t code) {
    if (code < 0x80) {
      text.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      text.push_back(static_cast<char>(0xC0 | (code >> 6)));
      text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      text.push_back(static_cast<char>(0xE0 | (code >> 12)));
      text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      text.push_back(static_cast<char>(0xF0 | (code >> 18)));
      text.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  };
  for (jsize i = 0; i < length; ++i) {
    const std::uint32_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      put(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      put(0xFFFD);
    } else {
      put(unit);
    }
  }
  env->ReleaseStringChars(s, units);
  *out = std::move(text);
  return true;
}

jstring JniHelper::toJava(JNIEnv* env, const std::string& utf8) {
  std::vector<jchar> units;
  units.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // C0 and C1 could only start overlong forms and F5 upwards would exceed 0x10FFFF, so they get
    // length 0, as do stray continuation bytes.
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    std::uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    bool good = length > 0 && i + length <= utf8.size();
    for (std::size_t k = 1; good && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      good = (next & 0xC0u) == 0x80u;
      code = (code << 6) | (next & 0x3Fu);
    }
    // Refuses overlong forms (E0 80 80 decodes to 0), encoded surrogates (ED A0 80 gives 0xD800)
    // and values past the last code point.
    good = good && !(length == 3 && code < 0x800) && !(length == 4 && code < 0x10000) &&
           !(code >= 0xD800 && code <= 0xDFFF) && code <= 0x10FFFF;
    if (!good) {
      units.push_back(0xFFFD);
      // Only one byte is skipped, so a good character right after a broken sequence survives: E2
      // 82 41 becomes U+FFFD, U+FFFD, "A".
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      units.push_back(static_cast<jchar>(0xD800 + ((code - 0x10000) >> 10)));
      units.push_back(static_cast<jchar>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<jchar>(code));
    }
    i += length;
  }
  // data() of an empty vector may be null, so an empty text passes this valid pointer with a
  // length of 0.
  const jchar none = 0;
  jstring made = env->NewString(units.empty() ? &none : units.data(), static_cast<jsize>(units.size()));
  if (!made) env->ExceptionClear();
  return made;
}
