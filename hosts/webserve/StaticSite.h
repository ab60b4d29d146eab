#pragma once
// Serves one folder of files over HTTP for the browser build of the game: the page, its script, its
// WebAssembly module and the package files beside them. Only files under the folder are answered
// (no "..", no symbolic link leading out); each gets its media type (application/wasm for the module,
// so the browser compiles it while it streams in) and, when the browser accepts it, a compressed body
// for the kinds that shrink (pictures and sounds are sent as they are): the brotli copy NAME.br that
// the build wrote beside the file, when there is one no older than the file and the browser accepts
// "br", else gzip made here. Every answer is remembered, so a benchmark can tell what a page fetched.
//
//   webserve::StaticSite site("build-web/page");
//   httplib::Server server;
//   site.install(server);          // GET and HEAD of every path; "/" is index.html
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct stat;

namespace httplib {
class Server;
}

namespace webserve {

// The media type of a file name, by its extension (lower or upper case); application/octet-stream
// when unknown.
std::string mediaTypeOf(const std::string& path);
// Whether a body of that media type is worth compressing (text, scripts, WebAssembly, property lists,
// fonts, raw data; not PNG, JPEG or compressed sounds).
bool isCompressible(const std::string& mediaType);
// The gzip form of data (level 6); empty on failure.
std::string gzipOf(const std::string& data);

// Where a request path leads under root: the file's real path, or empty when the path escapes the
// root (a ".." segment, a NUL or backslash, a link out of the root) or names no regular file.
// A path ending in "/" means its index.html.
std::string resolveUnderRoot(const std::string& realRoot, const std::string& requestPath);

struct ServedFile {
  std::string path;       // the request path
  int status = 0;         // 200, 404, ...
  std::size_t bytes = 0;  // the file's size
  // Its size as sent to a browser accepting compression: the brotli copy's when one was sent, else
  // its gzip size when compressible, else its size.
  std::size_t compressedBytes = 0;
  std::string encoding;  // what was sent: "br", "gzip" or "" (as it is)
  std::chrono::steady_clock::time_point at;
};

class StaticSite {
 public:
  explicit StaticSite(const std::string& root);
  // False when the root is not a readable folder.
  bool isValid() const { return !realRoot_.empty(); }
  const std::string& root() const { return realRoot_; }
  void install(httplib::Server& server);
  // Every file answered so far, in order.
  std::vector<ServedFile> served() const;

 private:
  struct Compressed {
    long long mtime = 0;
    std::size_t size = 0;
    std::string body;
  };
  // The gzip body of a file, computed once per version of the file.
  std::string compressedBody(const std::string& file, long long mtime, const std::string& data);
  // The bytes of the brotli copy beside file (its real path), when there is a usable one.
  bool readPrecompressed(const std::string& file, const struct stat& original, std::string* data) const;

  std::string realRoot_;
  mutable std::mutex mutex_;
  std::map<std::string, Compressed> cache_;
  std::vector<ServedFile> served_;
};

}  // namespace webserve
