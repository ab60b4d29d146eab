#pragma once
// The library's link to the Java VM: the VM stored by the load hook, the calling thread's JNI
// environment, and static-method calls on the host class that report a missing class or method
// (or a Java exception) instead of aborting.
//
//   JNIEnv* env = JniHelper::getEnv();
//   JniHelper::StaticMethod m;
//   if (JniHelper::findStaticMethod(env, "com/kel/vantrel/tavimoor/Corvatine", "isShowWave", "()Z", &m)) {
//     jboolean b = env->CallStaticBooleanMethod(m.clazz, m.method);
//     JniHelper::clearException(env);
//     env->DeleteLocalRef(m.clazz);
//   }
#include <jni.h>

#include <string>

class JniHelper {
 public:
  struct StaticMethod {
    jclass clazz = nullptr;  // local reference, to be deleted by the caller
    jmethodID method = nullptr;
  };

  static void setJavaVM(JavaVM* vm);
  static JavaVM* getJavaVM();
  // The environment of the calling thread, attaching it to the VM when needed; null without VM.
  static JNIEnv* getEnv();

  // Remembers the host class while the load hook runs (threads the VM did not start cannot
  // find application classes by name later).
  static void cacheClass(JNIEnv* env, const char* classPath);

  // Looks up a static method. False when the class or the method is not there; any pending
  // exception from the lookup is cleared.
  static bool findStaticMethod(JNIEnv* env, const char* classPath, const char* name, const char* signature,
                               StaticMethod* out);
  // Clears a pending exception (logging it); true when there was one.
  static bool clearException(JNIEnv* env);
  // Lookups that found no class or method since the library loaded (diagnostics and tests).
  static int getMissingLookupCount();
  // Standard UTF-8 copy of a Java string (a character beyond the BMP, a surrogate pair in Java,
  // becomes four bytes; a lone surrogate becomes U+FFFD); false for null. Not the JVM's modified
  // UTF-8, which writes such a character as two three-byte surrogates and U+0000 as two bytes.
  static bool toUtf8(JNIEnv* env, jstring s, std::string* out);
  // A Java string of standard UTF-8 text (bytes that are not UTF-8 become U+FFFD); null when the
  // JVM is out of memory.
  static jstring toJava(JNIEnv* env, const std::string& utf8);
};
