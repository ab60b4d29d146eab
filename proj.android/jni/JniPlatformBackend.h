#pragma once
// The platform bridge to the Java host: every call looks up the static method of the host class
// by name and signature and calls it; a missing class or method, or an exception thrown by the
// method, reports "missing" so PlatformHandler falls back.
//
//   static JniPlatformBackend backend;
//   PlatformHandler::setBackend(&backend);
#include "platform/PlatformBackend.h"

class JniPlatformBackend : public PlatformBackend {
 public:
  bool callBool(const char* method, bool* result) override;
  bool callVoid(const char* method) override;
  bool callVoidInt(const char* method, int arg) override;
  bool callVoidBool(const char* method, bool arg) override;
  bool callString(const char* method, std::string* result) override;
  bool callStringInt(const char* method, int arg, std::string* result) override;
};
