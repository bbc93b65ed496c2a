/*
 * Checks the XML reader from text to nodes: a document is parsed, nodes are selected by XPath, and
 * their names, attributes, children and text are compared with what the markup holds. Most tests
 * share one sample text, whose entries cover a nested element, an empty attribute, a comment and
 * CDATA. Failures are expected as results carrying an error text, and missing nodes as null nodes
 * that can still be queried. Nodes must also outlive a move of the document they came from.
 */
#include "engine/platform/Xml.h"

#include <gtest/gtest.h>

namespace wl {
namespace {

constexpr const char* kLevels = R"(<?xml version="1.0" encoding="utf-8"?>
<xml>
  <level id="1">
    <numberOfPhases>2</numberOfPhases>
    <itemsPerPhase>3,2</itemsPerPhase>
  </level>
  <group><level id="nested"/></group>
  <level id="">
    <itemsList>1, 2,<!-- note -->3,</itemsList>
  </level>
  <level>
    <note>a<b>b<![CDATA[<c>]]></b>&amp;d</note>
  </level>
</xml>
)";

// Uses EXPECT because ASSERT needs a function returning void; after a failed parse the caller
// still gets a document that can be queried. The explicit move is needed since a member of a local
// is not moved on return by itself.
XmlDocument ParseOrFail(const char* text) {
    Result<XmlDocument> parsed = XmlDocument::Parse(text);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    return std::move(parsed.value);
}

TEST(Xml, SelectsTopLevelEntriesInDocumentOrder) {
    const XmlDocument doc = ParseOrFail(kLevels);
    const Result<std::vector<XmlNode>> levels = doc.Select("/xml/level");
    ASSERT_TRUE(levels.ok) << levels.error;
    ASSERT_EQ(levels.value.size(), 3u); // the nested level is not a child of the root
    EXPECT_EQ(levels.value[0].Attribute("id"), "1");
    EXPECT_EQ(levels.value[1].Attribute("id"), ""); // present but empty
    EXPECT_EQ(levels.value[2].Attribute("id"), std::nullopt);
    EXPECT_EQ(levels.value[0].Name(), "level");

    const Result<std::vector<XmlNode>> all = doc.Select("//level");
    ASSERT_TRUE(all.ok);
    ASSERT_EQ(all.value.size(), 4u);
    // The nested level comes second, since document order follows the text and not the depth.
    EXPECT_EQ(all.value[1].Attribute("id"), "nested");
}

TEST(Xml, ChildrenAndInnerText) {
    const XmlDocument doc = ParseOrFail(kLevels);
    const std::vector<XmlNode> levels = doc.Select("/xml/level").value;
    ASSERT_EQ(levels.size(), 3u);

    EXPECT_EQ(levels[0].Child("numberOfPhases").InnerText(), "2");
    EXPECT_EQ(levels[0].Child("itemsPerPhase").InnerText(), "3,2");
    // Text around a comment joins up; spaces inside text are kept.
    EXPECT_EQ(levels[1].Child("itemsList").InnerText(), "1, 2,3,");
    // All descendants' text, CDATA and entities included, markup left out.
    EXPECT_EQ(levels[2].Child("note").InnerText(), "ab<c>&d");
    // Joins "2" and "3,2" with nothing between them; the line breaks and indentation between the
    // elements are not part of the text.
    EXPECT_EQ(levels[0].InnerText(), "23,2");

    // Only direct children are found, and a missing child is a harmless null.
    EXPECT_TRUE(doc.Select("/xml").value.at(0).Child("level"));
    EXPECT_FALSE(doc.Select("/xml").value.at(0).Child("numberOfPhases"));
    const XmlNode missing = levels[1].Child("numberOfPhases");
    EXPECT_TRUE(missing.IsNull());
    EXPECT_EQ(missing.InnerText(), "");
    EXPECT_EQ(missing.Name(), "");
    EXPECT_EQ(missing.Attribute("id"), std::nullopt);
    EXPECT_TRUE(missing.Child("x").IsNull());
    // Unlike the getters above, Select reports a null node as an error, which keeps it apart from
    // a query without matches.
    EXPECT_FALSE(missing.Select("a").ok);
}

TEST(Xml, NodesStayValidWhenTheDocumentMoves) {
    Result<XmlDocument> parsed = XmlDocument::Parse(kLevels);
    ASSERT_TRUE(parsed.ok);
    // Taken before the move, so these nodes must not depend on the address of the document object.
    const std::vector<XmlNode> levels = parsed.value.Select("/xml/level").value;
    const XmlDocument kept = std::move(parsed.value);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].Child("itemsPerPhase").InnerText(), "3,2");
    EXPECT_EQ(kept.Select("/xml/level").value.front(), levels.front());
}

TEST(Xml, MalformedTextIsAnErrorWithItsPlace) {
    struct Case {
        const char* text;
        const char* where;
    };
    const std::vector<Case> malformed = {
        {"<xml>\n  <level>\n  </xml>", "line 3"},
        {"<xml><level id=\"1></level></xml>", "line 1"},
        {"", "line 1"},
        {"just text", "line 1"},
        {"<xml/>\n<xml/>", "line 2, column 1"},
        {"<xml/>\ntrailing text", "line 2"},
        {"<xml>\n<level id=\"1\" id=\"2\"/></xml>", "line 2"},
        {"<xml>", "line 1"},
    };
    for (const Case& c : malformed) {
        const Result<XmlDocument> parsed = XmlDocument::Parse(c.text);
        EXPECT_FALSE(parsed.ok) << c.text;
        EXPECT_NE(parsed.error.find(c.where), std::string::npos)
            << c.text << " -> " << parsed.error;
        EXPECT_NE(parsed.error.find("offset"), std::string::npos) << parsed.error;
        // A failed parse still leaves a document that accepts queries and has no elements.
        EXPECT_TRUE(parsed.value.Select("//*").value.empty()) << c.text;
    }
}

TEST(Xml, BadXPathIsAnError) {
    const XmlDocument doc = ParseOrFail(kLevels);
    // "1 + 1" is valid XPath but yields a number, not nodes, so it is refused as well.
    for (const char* xpath : {"/xml/[", "1 + 1", ""}) {
        const Result<std::vector<XmlNode>> selected = doc.Select(xpath);
        EXPECT_FALSE(selected.ok) << xpath;
        EXPECT_NE(selected.error.find("XPath"), std::string::npos) << selected.error;
    }
}

} // namespace
} // namespace wl
