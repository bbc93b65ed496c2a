#pragma once
// A small XML reader over pugixml: parse a whole text, select nodes by XPath,
// read attributes, child elements and inner text.
//
//     Result<XmlDocument> doc = XmlDocument::Parse(text);
//     for (XmlNode level : doc.value.Select("/xml/level").value)
//         std::optional<std::string> id = level.Attribute("id");
//
// An XmlNode is a light handle into its document: it stays valid as long as
// the document lives (moving the document keeps it valid). A null node, the
// answer to a lookup that found nothing, is safe to use: every query on it
// gives the empty answer.
#include "engine/platform/Status.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
} // namespace pugi

namespace wl {

class XmlNode {
public:
    XmlNode() = default; // the null node

    bool IsNull() const { return node_ == nullptr; }
    explicit operator bool() const { return !IsNull(); }

    // The element's name ("" for the document, text and null nodes).
    std::string Name() const;
    // The attribute's value; nullopt when the attribute is absent (an
    // attribute written as name="" gives "").
    std::optional<std::string> Attribute(std::string_view name) const;
    // The first direct child element named `name`; the null node when none.
    XmlNode Child(std::string_view name) const;
    // All text inside the node, text and CDATA of every descendant
    // concatenated in document order, markup left out: the inner text of
    // <a>1<b>2</b>3</a> is "123". Whitespace-only text between elements is
    // not kept by the parser.
    std::string InnerText() const;
    // The element nodes an XPath expression selects from this node, in
    // document order. A malformed expression is an error.
    Result<std::vector<XmlNode>> Select(std::string_view xpath) const;

    bool operator==(const XmlNode&) const = default;

private:
    friend class XmlDocument;
    explicit XmlNode(pugi::xml_node_struct* node) : node_(node) {}
    pugi::xml_node_struct* node_ = nullptr;
};

class XmlDocument {
public:
    XmlDocument(); // an empty document
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // Parses the whole of `text`. Text that is not well-formed gives an error
    // naming the problem, the line, the column and the byte offset.
    static Result<XmlDocument> Parse(std::string_view text);

    // The document node, parent of the root element.
    XmlNode Root() const;
    // Select from the document node: Select("/xml/level").
    Result<std::vector<XmlNode>> Select(std::string_view xpath) const {
        return Root().Select(xpath);
    }

private:
    std::unique_ptr<pugi::xml_document> document_;
};

} // namespace wl
