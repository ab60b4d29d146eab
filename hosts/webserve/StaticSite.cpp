/*
 * Answers GET requests with files from under one root folder and keeps a record of each answer.
 * The handler set by install turns the request path into a real file with resolveUnderRoot, reads
 * it, picks its type by extension and, for compressible types, tries the brotli copy before the
 * gzip body from compressedBody. The library runs handlers on its worker threads, so mutex_ guards
 * cache_ and served_; realRoot_ is set in the constructor only and is read without the lock. The
 * handler keeps a pointer to the site, which must therefore outlive the server's use of it.
 */
#include "StaticSite.h"

#include <httplib.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace webserve {

namespace {

// Extensions stand here in lower case and without the dot, because mediaTypeOf lowers the name's
// extension before it compares.
struct TypeEntry {
  const char* extension;
  const char* type;
};

// What the page and the package hold, and the usual web kinds besides.
constexpr TypeEntry kTypes[] = {
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"wasm", "application/wasm"},
    {"data", "application/octet-stream"},
    {"txt", "text/plain; charset=utf-8"},
    {"xml", "application/xml"},
    {"plist", "application/xml"},
    {"fnt", "text/plain; charset=utf-8"},
    {"vsh", "text/plain; charset=utf-8"},
    {"fsh", "text/plain; charset=utf-8"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"ttc", "font/collection"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ogg", "audio/ogg"},
    {"mp3", "audio/mpeg"},
    {"m4a", "audio/mp4"},
    {"aac", "audio/aac"},
    {"wav", "audio/wav"},
};

std::string lower(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for a negative char, which a byte
  // above 127 can be.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool readWhole(const std::string& file, std::string* data) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream out;
  out << in.rdbuf();
  // An empty file sets the fail bit on out, not the bad bit on in, so it still counts as read,
  // with an empty body.
  if (in.bad()) return false;
  *data = out.str();
  return true;
}

// The first item that names the coding or "*" decides. "gzip ; q=0.8" splits at the semicolon into
// "gzip", once trimmed, and "q=0.8", so gzip is accepted; weights above zero are not ranked. A
// missing header yields no items and so false.
bool accepts(const httplib::Request& req, const char* wanted) {
  // "gzip", "gzip;q=0.8" or "*"; a q=0 refuses it.
  std::string accept = lower(req.get_header_value("Accept-Encoding"));
  std::stringstream items(accept);
  std::string item;
  while (std::getline(items, item, ',')) {
    item.erase(0, item.find_first_not_of(" \t"));
    const std::size_t semi = item.find(';');
    std::string coding = item.substr(0, semi);
    // For a blank item find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string
    // is erased.
    coding.erase(coding.find_last_not_of(" \t") + 1);
    if (coding != wanted && coding != "*") continue;
    if (semi != std::string::npos) {
      std::string params = item.substr(semi + 1);
      params.erase(std::remove(params.begin(), params.end(), ' '), params.end());
      if (params == "q=0" || params == "q=0.0" || params == "q=0.00" || params == "q=0.000") return false;
    }
    return true;
  }
  return false;
}

}  // namespace

std::string mediaTypeOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: in "/v1.2/readme" the dot is at 3 and the
  // slash at 5, so the file has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "application/octet-stream";
  const std::string extension = lower(path.substr(dot + 1));
  for (const TypeEntry& entry : kTypes) {
    if (extension == entry.extension) return entry.type;
  }
  return "application/octet-stream";
}

// Compares prefixes because a type may carry a parameter such as "; charset=utf-8". Unknown
// extensions count as compressible too, through application/octet-stream.
bool isCompressible(const std::string& mediaType) {
  return startsWith(mediaType, "text/") || startsWith(mediaType, "application/json") ||
         startsWith(mediaType, "application/manifest+json") || startsWith(mediaType, "application/xml") ||
         startsWith(mediaType, "application/wasm") || startsWith(mediaType, "application/octet-stream") ||
         startsWith(mediaType, "image/svg+xml") || startsWith(mediaType, "font/ttf") ||
         startsWith(mediaType, "font/otf") || startsWith(mediaType, "font/collection") ||
         startsWith(mediaType, "audio/wav");
}

std::string gzipOf(const std::string& data) {
  z_stream stream{};
  // 15 window bits + 16: a gzip header and trailer instead of zlib's.
  if (deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // deflateBound gives the worst-case size, so the single deflate call with Z_FINISH has room to
  // finish. Even empty input gives a gzip header and trailer, so an empty result can only mean
  // failure.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&stream, Z_FINISH);
  const std::size_t written = stream.total_out;
  deflateEnd(&stream);
  if (rc != Z_STREAM_END) return {};
  out.resize(written);
  return out;
}

std::string resolveUnderRoot(const std::string& realRoot, const std::string& requestPath) {
  if (realRoot.empty() || requestPath.empty() || requestPath[0] != '/') return {};
  if (requestPath.find('\0') != std::string::npos || requestPath.find('\\') != std::string::npos) return {};
  // No segment may be "." or ".." (even if it would stay inside: such addresses are not ours).
  std::stringstream segments(requestPath);
  std::string segment;
  while (std::getline(segments, segment, '/')) {
    if (segment == "." || segment == "..") return {};
  }
  std::string relative = requestPath;
  if (relative.back() == '/') relative += "index.html";
  // realRoot comes from realpath and has no trailing slash, and the path starts with one, so plain
  // joining gives a well-formed name.
  const std::string joined = realRoot + relative;
  char resolved[PATH_MAX];
  if (!realpath(joined.c_str(), resolved)) return {};
  const std::string real = resolved;
  // Symbolic links may point anywhere: what they lead to must still lie under the root.
  if (real.size() <= realRoot.size() || real.compare(0, realRoot.size(), realRoot) != 0 || real[realRoot.size()] != '/')
    return {};
  struct stat info;
  if (stat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return real;
}

// Leaves realRoot_ either empty, in which case isValid is false and requests get a 404, or an
// absolute folder path with its links resolved.
StaticSite::StaticSite(const std::string& root) {
  char resolved[PATH_MAX];
  struct stat info;
  if (realpath(root.c_str(), resolved) && stat(resolved, &info) == 0 && S_ISDIR(info.st_mode)) realRoot_ = resolved;
  if (realRoot_ == "/") realRoot_.clear();  // serving the whole file system is never what is meant
}

std::string StaticSite::compressedBody(const std::string& file, long long mtime, const std::string& data) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = cache_.find(file);
    if (it != cache_.end() && it->second.mtime == mtime && it->second.size == data.size()) return it->second.body;
  }
  // Compresses outside the lock so that a large file does not hold up other requests. Two threads
  // may both compress the same new file; the later one just overwrites the entry.
  std::string body = gzipOf(data);
  std::lock_guard<std::mutex> lock(mutex_);
  cache_[file] = Compressed{mtime, data.size(), body};
  return body;
}

bool StaticSite::readPrecompressed(const std::string& file, const struct stat& original, std::string* data) const {
  // The copy must itself lie under the root (a link named NAME.br may point anywhere) and be at
  // least as new as the file, to the second (compressors copy the file's time so): an older one is
  // left from an earlier build.
  const std::string copy = resolveUnderRoot(realRoot_, file.substr(realRoot_.size()) + ".br");
  struct stat info;
  if (copy.empty() || stat(copy.c_str(), &info) != 0 || info.st_mtime < original.st_mtime) return false;
  return readWhole(copy, data) && !data->empty();
}

// Returns a copy made under the lock, so the caller can walk it while requests still add records.
std::vector<ServedFile> StaticSite::served() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return served_;
}

void StaticSite::install(httplib::Server& server) {
  server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    ServedFile record;
    record.path = req.path;
    record.at = std::chrono::steady_clock::now();
    const std::string file = resolveUnderRoot(realRoot_, req.path);
    std::string data;
    struct stat info;
    // The order matters: info is filled before the contents are read. If the file is replaced in
    // between, the gzip is cached under the old time, and a request that sees a new time
    // compresses afresh.
    if (file.empty() || stat(file.c_str(), &info) != 0 || !readWhole(file, &data)) {
      res.status = 404;
      res.set_content("not found\n", "text/plain");
      record.status = 404;
      std::lock_guard<std::mutex> lock(mutex_);
      served_.push_back(record);
      return;
    }
    const std::string type = mediaTypeOf(file);
    // A range request is recorded as 200 with the full sizes too, as the library settles on 206
    // only after this handler returns.
    record.status = 200;
    record.bytes = data.size();
    record.compressedBytes = data.size();
    // A person reloading the page after a new build gets the new files.
    res.set_header("Cache-Control", "no-cache");
    if (isCompressible(type)) {
      // Set even when the body goes out uncompressed, since a cache must know that the answer
      // depends on that header.
      res.set_header("Vary", "Accept-Encoding");
      std::string brotli;
      if (accepts(req, "br") && readPrecompressed(file, info, &brotli)) {
        record.compressedBytes = brotli.size();
        record.encoding = "br";
        res.set_header("Content-Encoding", "br");
        data = std::move(brotli);
      } else {
        // Runs even for a browser that refuses gzip, because the record wants the compressed size;
        // only the body sent depends on accepts.
        std::string body = compressedBody(file, static_cast<long long>(info.st_mtime), data);
        if (!body.empty()) {
          record.compressedBytes = body.size();
          if (accepts(req, "gzip")) {
            record.encoding = "gzip";
            res.set_header("Content-Encoding", "gzip");
            data = std::move(body);
          }
        }
      }
    }
    // The status is left to the library: 206 for a range request (sounds are fetched so), else 200.
    // Through a provider of known length the library sends the body as it is: it would otherwise
    // compress text kinds itself, a second time over ours.
    auto body = std::make_shared<std::string>(std::move(data));
    // The library calls the provider after the handler has returned, so the lambda shares
    // ownership of the body. Offsets count within the bytes as sent, after any compression.
    res.set_content_provider(body->size(), type,
                             [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               sink.write(body->data() + offset, length);
                               return true;
                             });
    std::lock_guard<std::mutex> lock(mutex_);
    served_.push_back(record);
  });
}

}  // namespace webserve
