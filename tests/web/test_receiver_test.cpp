// The page's answers in test mode: shots, log lines and the end of the run, over a real loopback
// connection, and what is refused.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Loopback.h"
#include "StaticSite.h"
#include "TestReceiver.h"

namespace {

namespace fs = std::filesystem;

// The length 8 is spelled out for the signature bytes, and plain text follows them. The shots
// below are accepted with this body, so the signature is enough and the picture need not decode.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest of a picture";

// A file that cannot be opened reads as an empty string, so a missing shot fails the comparison
// with its expected content.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each test gets its own page folder, receiver, running server and client. Tests post through
// client_ as the page would, then look at the files under out(), at lines_ or at the receiver
// itself.
class Receiving : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    base_ = fs::temp_directory_path() / ("vt-web-receiver-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(base_ / "page");
    std::ofstream(base_ / "page" / "index.html") << "page";
    site_ = std::make_unique<webserve::StaticSite>((base_ / "page").string());
    // Neither out nor shots exists yet, so a valid receiver has to create both levels itself.
    receiver_ = std::make_unique<webserve::TestReceiver>((base_ / "out" / "shots").string());
    ASSERT_TRUE(receiver_->isValid());
    // Set before the server starts, so no line can arrive without a listener. The callback takes
    // no lock; the tests read lines_ only after their posts have returned.
    receiver_->onLog([this](const std::string& line) { lines_.push_back(line); });
    loopback_ = std::make_unique<webserve::Loopback>(*site_, receiver_.get());
    std::string error;
    // Port 0 lets the system pick a free port, and start returns the one the client must use.
    port_ = loopback_->start(0, &error);
    ASSERT_GT(port_, 0) << error;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  }
  void TearDown() override {
    // The server goes first, while the site and receiver it was built on still exist and before
    // their folder is deleted.
    loopback_.reset();
    fs::remove_all(base_);
  }
  fs::path out() const { return base_ / "out" / "shots"; }

  fs::path base_;
  std::unique_ptr<webserve::StaticSite> site_;
  std::unique_ptr<webserve::TestReceiver> receiver_;
  std::unique_ptr<webserve::Loopback> loopback_;
  std::unique_ptr<httplib::Client> client_;
  std::vector<std::string> lines_;
  int port_ = 0;
};

TEST_F(Receiving, WritesShotsNamedLikeTheHeadlessHost) {
  // The number is padded with zeros to five digits but never cut: 30 gives frame-00030.png, while
  // 99999999 keeps all eight digits.
  for (const char* frame : {"1", "30", "600", "99999999"}) {
    auto res = client_->Post((std::string("/shot?frame=") + frame).c_str(), kPng, "image/png");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << frame;
  }
  EXPECT_EQ(readFile(out() / "frame-00001.png"), kPng);
  EXPECT_EQ(readFile(out() / "frame-00030.png"), kPng);
  EXPECT_EQ(readFile(out() / "frame-00600.png"), kPng);
  EXPECT_EQ(readFile(out() / "frame-99999999.png"), kPng);
  EXPECT_EQ(receiver_->shots().size(), 4u);
}

TEST_F(Receiving, RefusesShotsWithoutAFrameOrAPicture) {
  // Frames run from 1 to 99999999, so 0 and 100000000 fall just outside. The value must be digits
  // to its end, which rules out 12a and path parts, plain or percent-encoded. A good frame number
  // does not help a body without the picture signature.
  const struct {
    const char* path;
    std::string body;
  } cases[] = {
      {"/shot", kPng},
      {"/shot?frame=0", kPng},
      {"/shot?frame=-1", kPng},
      {"/shot?frame=100000000", kPng},
      {"/shot?frame=12a", kPng},
      {"/shot?frame=../../escape", kPng},
      {"/shot?frame=%2F..%2F1", kPng},
      {"/shot?frame=5", "not a picture"},
      {"/shot?frame=5", ""},
  };
  for (const auto& c : cases) {
    auto res = client_->Post(c.path, c.body, "image/png");
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->status, 400) << c.path;
  }
  // Only the log line of each refusal was written; no picture anywhere.
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(out())) files.push_back(entry.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"page.log"});
  EXPECT_EQ(receiver_->logLines(), std::size(cases));
  EXPECT_FALSE(fs::exists(base_ / "escape"));
  // The shots folder must be the only entry of out; a picture written one level up would make the
  // count 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(base_ / "out"), fs::directory_iterator()), 1);
}

TEST_F(Receiving, AppendsLogLinesInOrder) {
  ASSERT_TRUE(client_->Post("/log", "first line\nsecond line\n", "text/plain"));
  // The carriage return is dropped and a last line without a newline gets one, so the next post
  // cannot run on from it.
  ASSERT_TRUE(client_->Post("/log", "third line\r\nno newline at the end", "text/plain"));
  EXPECT_EQ(readFile(out() / "page.log"), "first line\nsecond line\nthird line\nno newline at the end\n");
  EXPECT_EQ(lines_, (std::vector<std::string>{"first line", "second line", "third line", "no newline at the end"}));
}

TEST_F(Receiving, DoneEndsTheWaitWithTheSummary) {
  webserve::TestReceiver::Done done;
  // With a timeout of zero this only asks whether the end has been reported, and nothing has been
  // posted yet.
  EXPECT_FALSE(receiver_->waitDone(std::chrono::milliseconds(0), &done));
  // The post may land before or after the wait begins; either way the wait must return true. Only
  // the first line of the body becomes the summary, so "more" is left out.
  std::thread page([this] { client_->Post("/done", "frames=3 elapsed_ms=50 first_frame_ms=10\nmore", "text/plain"); });
  EXPECT_TRUE(receiver_->waitDone(std::chrono::seconds(30), &done));
  page.join();
  EXPECT_TRUE(done.ok);
  EXPECT_EQ(done.summary, "frames=3 elapsed_ms=50 first_frame_ms=10");
  // A second /done does not change the first one's answer.
  ASSERT_TRUE(client_->Post("/done?status=error", "late", "text/plain"));
  // The end stays recorded after it has been read, so a further wait returns at once.
  EXPECT_TRUE(receiver_->waitDone(std::chrono::milliseconds(0), &done));
  EXPECT_TRUE(done.ok);
}

TEST_F(Receiving, AnErrorFromThePageIsNotASuccess) {
  ASSERT_TRUE(client_->Post("/done?status=error", "error abort(out of memory)", "text/plain"));
  webserve::TestReceiver::Done done;
  ASSERT_TRUE(receiver_->waitDone(std::chrono::seconds(30), &done));
  EXPECT_FALSE(done.ok);
  EXPECT_EQ(done.summary, "error abort(out of memory)");
}

// No status is given here, so the failure is recognised from the summary's own error= start.
TEST_F(Receiving, AnErrorSummaryIsNotASuccessEither) {
  ASSERT_TRUE(client_->Post("/done", "error=The game could not be loaded: files.json: HTTP 404\n", "text/plain"));
  webserve::TestReceiver::Done done;
  ASSERT_TRUE(receiver_->waitDone(std::chrono::seconds(30), &done));
  EXPECT_FALSE(done.ok);
  EXPECT_EQ(done.summary, "error=The game could not be loaded: files.json: HTTP 404");
}

TEST_F(Receiving, StopWakesTheWaitWithoutDone) {
  std::thread browserGone([this] { receiver_->stop(); });
  webserve::TestReceiver::Done done;
  // The hour is far longer than the test should take: stop must end the wait, even when it runs
  // before the wait begins. The result is false because no end was posted.
  EXPECT_FALSE(receiver_->waitDone(std::chrono::hours(1), &done));
  browserGone.join();
}

// The receiver's routes are added beside the files, so "/" still answers with index.html.
TEST_F(Receiving, TheFilesAreStillServed) {
  auto res = client_->Get("/");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "page");
}

}  // namespace
