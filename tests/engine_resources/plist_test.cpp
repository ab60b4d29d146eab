// Property lists: every value type, nesting, the writer round trip, broken and missing files.
#include <cstring>
#include <thread>

#include "ResourceFixtures.h"
#include "engine/base/Log.h"
#include "engine/platform/Plist.h"

namespace engine::testing_resources {
namespace {

class PlistTest : public ResourceTest {};

// The blob has a line break and indentation inside its base64, so the decoder must skip white
// space: AAEC gives 0, 1, 2 and /w== gives 255. The thread test reads the same document.
const char* kEveryType = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist SYSTEM "plist.dtd">
<plist version="1.0">
<dict>
  <key>name</key><string>a &lt;b&gt; &amp; "c" 中文</string>
  <key>count</key><integer>-42</integer>
  <key>ratio</key><real>0.25</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>when</key><date>2024-05-01T12:00:00Z</date>
  <key>blob</key><data>
    AAEC
    /w==
  </data>
  <key>list</key><array><integer>1</integer><string>two</string><dict><key>k</key><real>3</real></dict></array>
  <key>empty</key><dict/>
</dict>
</plist>)";

TEST_F(PlistTest, ReadsEveryValueType) {
  FileUtils::instance()->addOverlayFile("every.plist", std::string(kEveryType));
  const PlistValue v = Plist::readFile("every.plist");
  ASSERT_TRUE(v.isDict());
  EXPECT_EQ(v["name"].asString(), "a <b> & \"c\" 中文");
  EXPECT_EQ(v["count"].asInteger(), -42);
  EXPECT_DOUBLE_EQ(v["ratio"].asReal(), 0.25);
  EXPECT_TRUE(v["on"].isBool());
  EXPECT_TRUE(v["on"].asBool());
  // The default passed here is true, so a false answer must come from the parsed element and not
  // from the fallback.
  EXPECT_FALSE(v["off"].asBool(true));
  EXPECT_TRUE(v["when"].isDate());
  EXPECT_EQ(v["when"].asString(), "2024-05-01T12:00:00Z");
  EXPECT_EQ(v["blob"].asData(), (std::vector<std::uint8_t>{0, 1, 2, 255}));
  ASSERT_EQ(v["list"].size(), 3u);
  EXPECT_EQ(v["list"].at(0).asInt(), 1);
  EXPECT_EQ(v["list"].at(1).asString(), "two");
  EXPECT_DOUBLE_EQ(v["list"].at(2)["k"].asReal(), 3.0);
  EXPECT_TRUE(v["empty"].isDict());
  EXPECT_EQ(v["empty"].size(), 0u);
  // Absent keys, indexes and wrong types give the null value or the default.
  EXPECT_TRUE(v["nope"].isNull());
  EXPECT_TRUE(v["list"].at(9).isNull());
  EXPECT_EQ(v["name"].asInteger(7), 7);
  // A lookup on a null value gives null again, so a chain of keys needs no check in between and
  // the default comes out at the end.
  EXPECT_EQ(v["nope"]["deeper"].asString("d"), "d");
}

TEST_F(PlistTest, WriterOutputReadsBackEqualAndIsDeterministic) {
  PlistValue::Dict d;
  d["text"] = PlistValue(std::string("<&>\"' 中文"));
  d["spaced"] = PlistValue(std::string("  two\nlines  "));
  d["blank"] = PlistValue(std::string(""));
  // 1 << 40 is 1099511627776, so a reader that goes through a 32-bit integer fails the comparison
  // below. The 0.1 after it has no exact binary form and needs enough digits in the text to come
  // back as the same double.
  d["int"] = PlistValue(std::int64_t{1} << 40);
  d["real"] = PlistValue(0.1);
  d["yes"] = PlistValue(true);
  d["date"] = PlistValue::date("2020-01-01T00:00:00Z");
  d["data"] = PlistValue(PlistValue::Bytes{1, 2, 3, 4, 5});
  d["array"] = PlistValue(PlistValue::Array{PlistValue(1), PlistValue("x"), PlistValue::emptyDict()});
  const PlistValue original(d);
  const std::string xml = Plist::write(original);
  bool ok = false;
  const PlistValue back = Plist::parse(xml.data(), xml.size(), "written", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(back, original);
  EXPECT_EQ(Plist::write(back), xml);
}

TEST_F(PlistTest, ControlCharactersRoundTripAndNulNeverBreaksTheDocument) {
  LogCapture capture;
  capture.setEcho(false);
  // XML line-end handling turns a raw carriage return into a line feed, so the writer has to put
  // it in a form that survives. The strings with NUL are built from an explicit length, since a
  // plain literal would end at the first NUL.
  const struct {
    std::string written;
    std::string readBack;
  } cases[] = {
      {"cr\rlf\ncrlf\r\n", "cr\rlf\ncrlf\r\n"},
      {"\x01\x08\x0b\x1f tab\t", "\x01\x08\x0b\x1f tab\t"},
      {std::string("a\0b", 3), "ab"},
      {std::string(2, '\0'), ""},
  };
  for (const auto& c : cases) {
    PlistValue::Dict d;
    d["s"] = PlistValue(c.written);
    // The same text goes into a key as well, because keys must follow the same rules as values. In
    // the last case just the suffix is left, and the key reads back as "key".
    d[c.written + "key"] = PlistValue(1);
    const std::string xml = Plist::write(PlistValue(d));
    bool ok = false;
    const PlistValue back = Plist::parse(xml.data(), xml.size(), "written", &ok);
    ASSERT_TRUE(ok) << xml;
    EXPECT_EQ(back["s"].asString(), c.readBack);
    EXPECT_TRUE(back.hasKey(c.readBack + "key"));
    EXPECT_EQ(Plist::write(back), xml);
  }
  // One line per string, not per NUL byte: two cases hold NUL, each in its value and its key, so 2
  // x 2 = 4. Counting bytes would give 6. Writing the tree back adds none, as its NULs are already
  // gone.
  EXPECT_EQ(capture.count("Plist: NUL bytes left out"), 4);
}

TEST_F(PlistTest, WhiteSpaceAloneRoundTripsInStringsKeysAndDates) {
  for (const std::string text : {" ", "\n", "\t", " \t\n ", "\n\n"}) {
    SCOPED_TRACE(::testing::PrintToString(text));
    PlistValue::Dict d;
    d["s"] = PlistValue(text);
    // The text is tried as a key, an array string and a date besides the plain value above,
    // because a reader that drops blank text could do so in one place and not in another.
    d[text] = PlistValue(PlistValue::Array{PlistValue(text), PlistValue::date(text)});
    const PlistValue original(d);
    const std::string xml = Plist::write(original);
    bool ok = false;
    const PlistValue back = Plist::parse(xml.data(), xml.size(), "written", &ok);
    ASSERT_TRUE(ok) << xml;
    EXPECT_EQ(back, original) << xml;
    EXPECT_EQ(Plist::write(back), xml);
  }
}

// The writer leaves NUL out of strings, so a document holding a reference to NUL (or past the last code
// point) is none of its making: refused, where the XML readers would have cut the text short there.
TEST_F(PlistTest, ReferencesXmlCannotCarryAreRefused) {
  LogCapture capture;
  capture.setEcho(false);
  // The last code point is 0x10FFFF, and 1114112 is 0x110000, one past it. The two long numbers
  // test overflow: 0x10000000000000000 is 2 to the power 64 and would wrap to 0 in 64 bits. In the
  // accepted rows &#0; is plain text or part of a comment. The last row is 33 characters of
  // document, a NUL byte and 4 more, 38 in all; what follows the NUL causes no refusal.
  const struct {
    std::string xml;
    const char* read;  // null: refused
  } cases[] = {
      {"<plist><string>\t\t&#0;\t</string></plist>", nullptr},
      {"<plist><string>a&#x00;b</string></plist>", nullptr},
      {"<plist><dict><key>k&#000;</key><true/></dict></plist>", nullptr},
      {"<plist><string>&#1114112;</string></plist>", nullptr},
      {"<plist><string>&#x110000;</string></plist>", nullptr},
      {"<plist><string>&#1" + std::string(40, '0') + ";</string></plist>", nullptr},
      {"<plist><string>&#x10000000000000000;</string></plist>", nullptr},
      {"<plist><string>&#x10FFFF;&#10;</string></plist>", "\xF4\x8F\xBF\xBF\n"},
      {"<plist><!-- &#0; --><string><![CDATA[&#0;]]></string></plist>", "&#0;"},
      {"<plist><string>&amp;#0;</string></plist>", "&#0;"},
      {std::string("<plist><string>x</string></plist>\0&#0;", 38), "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    bool ok = false;
    const PlistValue v = Plist::parse(c.xml.data(), c.xml.size(), "references", &ok);
    EXPECT_EQ(ok, c.read != nullptr);
    if (c.read) {
      EXPECT_EQ(v.asString(), c.read);
    }
  }
  EXPECT_EQ(capture.count("cannot read references: a character reference XML cannot carry"), 7);
}

TEST_F(PlistTest, BrokenOrMissingFilesGiveAnEmptyDictionaryAndOneLogLine) {
  struct Case {
    const char* name;
    const char* text;  // null: the file does not exist
  } cases[] = {
      {"missing.plist", nullptr},
      {"empty.plist", ""},
      {"truncated.plist", "<plist><dict><key>a</key><string>b</str"},
      {"notxml.plist", "\x89PNG garbage"},
      {"keyless.plist", "<plist><dict><string>b</string></dict></plist>"},
      {"badint.plist", "<plist><dict><key>a</key><integer>12x</integer></dict></plist>"},
      {"unknown.plist", "<plist><dict><key>a</key><colour>red</colour></dict></plist>"},
      {"novalue.plist", "<plist><dict><key>a</key></dict></plist>"},
      {"nulref.plist", "<plist><dict><key>a</key><string>\t&#0;\t</string></dict></plist>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.text) FileUtils::instance()->addOverlayFile(c.name, std::string(c.text));
    // Made anew for each file, so the count of 1 below belongs to this read alone.
    LogCapture capture;
    capture.setEcho(false);
    const PlistValue v = Plist::readFile(c.name);
    EXPECT_TRUE(v.isDict());
    EXPECT_EQ(v.size(), 0u);
    EXPECT_EQ(capture.count(c.name), 1);
  }
}

TEST_F(PlistTest, DeepNestingIsRefusedWithoutCrashing) {
  // The tags are balanced, so depth alone is the reason for the refusal. Recursing through all
  // 5000 levels could exhaust the stack.
  std::string xml = "<plist>";
  for (int i = 0; i < 5000; ++i) xml += "<array>";
  for (int i = 0; i < 5000; ++i) xml += "</array>";
  xml += "</plist>";
  LogCapture capture;
  capture.setEcho(false);
  // Starts as true, so the false expected below must have been written by parse.
  bool ok = true;
  const PlistValue v = Plist::parse(xml.data(), xml.size(), "deep", &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(v.isDict());
}

TEST_F(PlistTest, ReadingFromTwoThreadsAtOnceGivesTheSameTree) {
  // The overlay is added before the threads start and the flags are read after both joins, so the
  // overlapping work is readFile and the comparison with a const tree. Each thread has a flag of
  // its own.
  FileUtils::instance()->addOverlayFile("every.plist", std::string(kEveryType));
  const PlistValue expected = Plist::readFile("every.plist");
  bool sameA = true, sameB = true;
  auto work = [&expected](bool* same) {
    for (int i = 0; i < 200; ++i) *same = *same && Plist::readFile("every.plist") == expected;
  };
  std::thread a(work, &sameA);
  std::thread b(work, &sameB);
  a.join();
  b.join();
  EXPECT_TRUE(sameA);
  EXPECT_TRUE(sameB);
}

TEST(Base64Test, RoundTripsEveryLengthAroundThePadding) {
  // Lengths 0 to 9 cover empty input and pass through each padding case (none, two signs, one
  // sign) three times.
  for (std::size_t n = 0; n < 10; ++n) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 37 + 250));
    const std::string text = Plist::base64Encode(bytes.data(), bytes.size());
    EXPECT_EQ(text.size() % 4, 0u);
    EXPECT_EQ(Plist::base64Decode(text), bytes) << n;
  }
  // A round trip would pass with any alphabet used alike on both sides; this fixed pair ties the
  // encoder to the standard one.
  EXPECT_EQ(Plist::base64Encode(reinterpret_cast<const std::uint8_t*>("Man"), 3), "TWFu");
}

}  // namespace
}  // namespace engine::testing_resources
