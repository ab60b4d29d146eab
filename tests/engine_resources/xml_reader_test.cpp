// The two XML readers side by side: tinyxml2 (native builds) and rapidxml (the browser build) read the
// same documents into the same trees and refuse the same broken ones.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/XmlTree.h"

namespace engine {
namespace {

// Flattens a tree into one string, depth first, so that two trees can be compared with ==. The
// document <a k="1">x<b/></a> becomes <a k=[1]>[x]<b>[]</></>; the square brackets make leading
// and trailing spaces visible in a failure message.
std::string describe(const XmlElement& e) {
  std::string out = "<" + e.name;
  for (const auto& a : e.attributes) out += " " + a.first + "=[" + a.second + "]";
  out += ">[" + e.text + "]";
  for (const XmlElement& c : e.children) out += describe(c);
  return out + "</>";
}

struct Read {
  std::string error;
  std::string tree;  // "" without a root element
};

// Runs one reader and reduces its result to two strings. The tree stays empty both on an error and
// for a document without a root, so a caller tells the two apart by the error.
Read read(XmlReader reader, const std::string& text) {
  XmlDocument doc;
  Read r;
  r.error = reader(text.data(), text.size(), &doc);
  if (r.error.empty() && doc.hasRoot) r.tree = describe(doc.root);
  return r;
}

struct Case {
  const char* what;
  std::string text;
  bool read;         // false: both refuse the document
  const char* tree;  // the tree both read, when it is short enough to write here
};

// Wraps innermost in the given number of <a> elements: nested(2, "<b/>") is <a><a><b/></a></a>.
// The count leaves out innermost itself.
std::string nested(int open, const char* innermost) {
  std::string s;
  for (int i = 0; i < open; ++i) s += "<a>";
  s += innermost;
  for (int i = 0; i < open; ++i) s += "</a>";
  return s;
}

TEST(XmlReaderTest, BothReadersReadTheSameTreesAndRefuseTheSameDocuments) {
  // Some rows pin down less obvious rules. "\r\n", a lone "\r" and "\n\r" each become one "\n", in
  // attribute values too, while "&#13;" stays a carriage return. The nesting limit counts elements
  // with an opening and a closing tag: 98 of them pass, even with an empty <b/> inside, and 99 are
  // refused.
  const Case cases[] = {
      {"declaration, doctype and comments around the root",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist SYSTEM \"x.dtd\">\n<!-- c -->"
       "<plist version=\"1.0\"><dict><key>k</key><string>v</string></dict></plist>\n<!-- end -->",
       true, "<plist version=[1.0]>[]<dict>[]<key>[k]</><string>[v]</></></>"},
      {"byte order mark", "\xEF\xBB\xBF<a>x</a>", true, "<a>[x]</>"},
      {"entities and character references", "<a t=\"&lt;&amp;&gt;&quot;&apos;\">&lt;&#65;&#x4E2D;&amp;&gt;</a>", true,
       "<a t=[<&>\"']>[<A\xE4\xB8\xAD&>]</>"},
      {"an unknown entity stays as written", "<a>x &foo; y</a>", true, "<a>[x &foo; y]</>"},
      {"line ends", "<a v=\"1\r\n2\r3\">x\r\ny\rz\n\rw&#13;</a>", true, "<a v=[1\n2\n3]>[x\ny\nz\nw\r]</>"},
      {"text keeps its spaces", "<a>  two\tlines\n  </a>", true, "<a>[  two\tlines\n  ]</>"},
      {"whitespace alone is no text", "<a>  \n\t </a>", true, "<a>[]</>"},
      {"text is the first child only", "<a>one<b/>two</a>", true, "<a>[one]<b>[]</></>"},
      {"comments before the text are passed over", "<a><!-- c --><!-- d -->x</a>", true, "<a>[x]</>"},
      {"two declarations first", "<?xml version=\"1.0\"?><?other x?><a/>", true, "<a>[]</>"},
      {"a processing instruction inside an element", "<a><?pi x?>x</a>", false, nullptr},
      {"a declaration after a comment", "<!-- c --><?xml version=\"1.0\"?><a/>", false, nullptr},
      {"a declaration after the root", "<a/><?xml version=\"1.0\"?>", false, nullptr},
      {"a child element first leaves no text", "<a><b>in</b>out</a>", true, "<a>[]<b>[in]</></>"},
      {"CDATA is text", "<a><![CDATA[<raw> & stuff]]></a>", true, "<a>[<raw> & stuff]</>"},
      {"a NUL reference ends the text", "<a>ab&#0;cd</a>", true, "<a>[ab]</>"},
      {"single quotes", "<a k='v \"q\"'/>", true, "<a k=[v \"q\"]>[]</>"},
      {"attribute order is kept", "<e z=\"1\" a=\"2\" m=\"3\"/>", true, "<e z=[1] a=[2] m=[3]>[]</>"},
      {"the first of two top-level elements is the root", "<a>1</a><b>2</b>", true, "<a>[1]</>"},
      {"a comment alone has no root", "<!-- only -->", true, ""},
      {"nesting 98 deep", nested(98, ""), true, nullptr},
      {"an empty element 99 deep", nested(98, "<b/>"), true, nullptr},
      {"empty", "", false, nullptr},
      {"whitespace alone", " \n\t ", false, nullptr},
      {"not XML", "\x89PNG garbage", false, nullptr},
      {"truncated", "<plist><dict><key>a</key><string>b</str", false, nullptr},
      {"unclosed root", "<a><b/>", false, nullptr},
      {"closing tag of another element", "<a><b></a></b>", false, nullptr},
      {"an attribute twice", "<a k=\"1\" k=\"2\"/>", false, nullptr},
      {"an attribute twice in a later element", "<a/><b k=\"1\" k=\"2\"/>", false, nullptr},
      {"an attribute without a value", "<a k/>", false, nullptr},
      {"an unquoted attribute value", "<a k=1/>", false, nullptr},
      {"an unclosed comment", "<a><!-- x</a>", false, nullptr},
      {"nesting 99 deep", nested(99, ""), false, nullptr},
      {"nesting 5000 deep", nested(5000, ""), false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read native = read(readXmlWithTinyXml2, c.text);
    const Read web = read(readXmlWithRapidXml, c.text);
    // Only success or failure is compared, because the two libraries word their errors
    // differently.
    EXPECT_EQ(native.error.empty(), web.error.empty()) << "tinyxml2: " << native.error << "\nrapidxml: " << web.error;
    EXPECT_EQ(native.tree, web.tree);
    // The expected outcome is checked on the rapidxml result alone; the equality above carries it
    // over to tinyxml2.
    EXPECT_EQ(web.error.empty(), c.read) << web.error;
    // Rows with a null tree are either refused or too deep to write out. For these the comparison
    // of the two readers above is the only check on the tree.
    if (c.tree) {
      EXPECT_EQ(web.tree, c.tree);
    }
  }
}

TEST(XmlReaderTest, NestingIsMeasuredAsRapidxmlDescends) {
  // The depth is the largest number of elements open at once, and an empty element adds nothing:
  // in <a><b></b><c><d></d></c></a> it is 3, for a, c and d. Tags inside quoted values, comments,
  // CDATA, processing instructions and the doctype are not counted.
  const struct {
    std::string text;
    int depth;
  } cases[] = {
      {"", 0},
      {"<a/>", 0},
      {"<a></a>", 1},
      {nested(3, "<b/>"), 3},
      {"<a><b></b><c><d></d></c></a>", 3},
      {"<a x=\"<b>\" y='/>'><!-- <c> --><![CDATA[<d>]]><?pi <e>?>text > <f/></a>", 1},
      {"<!DOCTYPE a [<!ELEMENT a (b)> <!-- ] -->]><a></a>", 1},
      {"<a k=\"unclosed><b><c>", 0},  // rapidxml stops at the value; so does the count
      {nested(120, ""), 99},          // stops counting at the limit it was given
  };
  for (const auto& c : cases) {
    // The second argument caps the count, so a result of 99 means 99 or more: 120 levels also give
    // 99. The message is cut to 80 characters to keep the deep documents readable.
    EXPECT_EQ(rapidXmlOpenDepth(c.text.c_str(), 99), c.depth) << c.text.substr(0, 80);
  }
}

}  // namespace
}  // namespace engine
