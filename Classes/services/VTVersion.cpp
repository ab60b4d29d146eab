// The game library's version string, so the library always has at least one object.
namespace vt {
const char* versionString() { return "1.0.0"; }
}  // namespace vt
