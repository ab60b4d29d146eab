/*
 * Each bridge call goes through one template that gets the thread's environment, looks up the
 * host's static method, runs a lambda with the typed JNI call and cleans up. The signature string
 * must match the Java method's types, because the lookup uses it. The string calls also need a
 * non-null string to succeed.
 */
#include "JniPlatformBackend.h"

#include "JniHelper.h"
#include "platform/PlatformHandler.h"

namespace {

// Runs `call` on the looked-up method; false when the method is missing or threw.
template <typename Call>
bool withMethod(const char* name, const char* signature, Call call) {
  JNIEnv* env = JniHelper::getEnv();
  JniHelper::StaticMethod m;
  if (!JniHelper::findStaticMethod(env, PlatformHandler::kHostClass, name, signature, &m)) return false;
  call(env, m);
  const bool threw = JniHelper::clearException(env);
  env->DeleteLocalRef(m.clazz);
  return !threw;
}

// Takes over the local reference s and deletes it whether or not the copy worked. A null string
// gives false and leaves result alone.
bool callStringMethod(JNIEnv* env, jstring s, std::string* result) {
  if (!s) return false;
  const bool ok = JniHelper::toUtf8(env, s, result);
  env->DeleteLocalRef(s);
  return ok;
}

}  // namespace

bool JniPlatformBackend::callBool(const char* method, bool* result) {
  jboolean value = JNI_FALSE;
  const bool ok = withMethod(method, "()Z", [&](JNIEnv* env, const JniHelper::StaticMethod& m) {
    value = env->CallStaticBooleanMethod(m.clazz, m.method);
  });
  // Written only on success, so the caller's value survives a missing or throwing method.
  if (ok) *result = value != JNI_FALSE;
  return ok;
}

bool JniPlatformBackend::callVoid(const char* method) {
  return withMethod(method, "()V", [&](JNIEnv* env, const JniHelper::StaticMethod& m) {
    env->CallStaticVoidMethod(m.clazz, m.method);
  });
}

bool JniPlatformBackend::callVoidInt(const char* method, int arg) {
  return withMethod(method, "(I)V", [&](JNIEnv* env, const JniHelper::StaticMethod& m) {
    env->CallStaticVoidMethod(m.clazz, m.method, static_cast<jint>(arg));
  });
}

bool JniPlatformBackend::callVoidBool(const char* method, bool arg) {
  return withMethod(method, "(Z)V", [&](JNIEnv* env, const JniHelper::StaticMethod& m) {
    env->CallStaticVoidMethod(m.clazz, m.method, static_cast<jboolean>(arg ? JNI_TRUE : JNI_FALSE));
  });
}

bool JniPlatformBackend::callString(const char* method, std::string* result) {
  bool got = false;
  const bool ok = withMethod(method, "()Ljava/lang/String;", [&](JNIEnv* env, const JniHelper::StaticMethod& m) {
    auto s = static_cast<jstring>(env->CallStaticObjectMethod(m.clazz, m.method));
    // With an exception pending the string must not be touched. The exception is left for
    // withMethod, which clears it and returns false.
    if (!env->ExceptionCheck()) got = callStringMethod(env, s, result);
  });
  return ok && got;
}

bool JniPlatformBackend::callStringInt(const char* method, int arg, std::string* result) {
  bool got = false;
  const bool ok = withMethod(method, "(I)Ljava/lang/String;", [&](JNIEnv* env, const JniHelper::StaticMethod& m) {
    auto s = static_cast<jstring>(env->CallStaticObjectMethod(m.clazz, m.method, static_cast<jint>(arg)));
    if (!env->ExceptionCheck()) got = callStringMethod(env, s, result);
  });
  // A method that returns null without throwing gives ok true but got false, so the answer is
  // false.
  return ok && got;
}
