#pragma once
// What a host offers the game: static methods of its host class, reached by name and signature.
//
// A host (the JNI library, the desktop and headless runners, a test) installs one backend with
// PlatformHandler::setBackend; PlatformHandler is the only caller. Each call names the host
// method and its JNI-style signature and answers whether the host has that method: false means
// "missing" (class or method not found, or the call failed), and PlatformHandler then uses its
// fixed fallback. A string method that returns null also answers false.
//
//   class MyHost : public PlatformBackend { ... };
//   static MyHost host;                  // the host keeps ownership; it must outlive its use
//   PlatformHandler::setBackend(&host);
#include <string>

class PlatformBackend {
 public:
  virtual ~PlatformBackend() = default;

  // "()Z": *result is true when the host returned non-zero.
  virtual bool callBool(const char* method, bool* result) = 0;
  // "()V"
  virtual bool callVoid(const char* method) = 0;
  // "(I)V"
  virtual bool callVoidInt(const char* method, int arg) = 0;
  // "(Z)V"
  virtual bool callVoidBool(const char* method, bool arg) = 0;
  // "()Ljava/lang/String;": *result is the UTF-8 text.
  virtual bool callString(const char* method, std::string* result) = 0;
  // "(I)Ljava/lang/String;"
  virtual bool callStringInt(const char* method, int arg, std::string* result) = 0;
};
