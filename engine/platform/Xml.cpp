/*
 * Wraps pugixml so that callers see plain node handles and Result values. Parse loads the text,
 * then runs a structure check of its own, because pugixml accepts some documents that are not
 * well-formed; either kind of problem ends in one message with its place in the text. The queries
 * turn the stored raw pointer back into a pugi node for each call, and the text and structure
 * checks share one iterative tree walk.
 */
#include "engine/platform/Xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace wl {
namespace {

// Line and column (both from 1) of byte `offset` in `text`.
std::pair<long, long> LineAndColumn(std::string_view text, std::size_t offset) {
    // An offset past the end counts as the end, which bounds the column as well.
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const long line = 1 + static_cast<long>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lastNewline = before.rfind('\n');
    const long column = static_cast<long>(
        lastNewline == std::string_view::npos ? offset + 1 : offset - lastNewline);
    return {line, column};
}

bool IsText(const pugi::xml_node& node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The node after `node` in a depth-first walk of `top`'s subtree; null at the
// end. A loop, not recursion, so deep documents cannot exhaust the stack.
pugi::xml_node NextInDocumentOrder(pugi::xml_node node, const pugi::xml_node& top) {
    // Children come first, then the next sibling, then the next sibling of the nearest ancestor
    // that has one. In <a>1<b>2</b>3</a> the step after "2" climbs to <b> and goes on to "3". The
    // climb stops at `top`, so the walk never leaves its subtree.
    if (node.first_child()) return node.first_child();
    while (node != top && !node.next_sibling())
        node = node.parent();
    return node == top ? pugi::xml_node() : node.next_sibling();
}

struct Problem {
    std::string description;
    std::ptrdiff_t offset = 0;
};

// Where a node starts in the text (an element at its '<').
std::ptrdiff_t StartOf(const pugi::xml_node& node) {
    // pugixml reports an element at its name, one byte after the '<'. An offset of 0 or below is
    // passed on unchanged, and the callers that index with it clamp it to 0.
    const std::ptrdiff_t offset = node.offset_debug();
    return node.type() == pugi::node_element && offset > 0 ? offset - 1 : offset;
}

// What pugixml lets through but well-formed XML forbids: anything but exactly
// one root element, text outside it, an attribute given twice.
std::optional<Problem> FindStructureProblem(const pugi::xml_document& document,
                                            std::string_view text) {
    pugi::xml_node root;
    for (const pugi::xml_node node : document.children()) {
        if (IsText(node)) {
            // The text node starts with the whitespace before the stray text.
            const std::size_t start = text.find_first_not_of(
                " \t\r\n", static_cast<std::size_t>(std::max<std::ptrdiff_t>(StartOf(node), 0)));
            return Problem{"Text outside the root element",
                           static_cast<std::ptrdiff_t>(std::min(start, text.size()))};
        }
        // Nodes that are neither text nor elements may stand beside the root.
        if (node.type() != pugi::node_element) continue;
        if (root) return Problem{"More than one root element", StartOf(node)};
        root = node;
    }
    if (!root)
        return Problem{"No document element found", static_cast<std::ptrdiff_t>(text.size())};

    // Each attribute is compared with those after it, so a pair is tested once. The position given
    // is the start of the element, not of the second attribute.
    for (pugi::xml_node node = root; node; node = NextInDocumentOrder(node, root)) {
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
            for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute())
                if (std::strcmp(a.name(), b.name()) == 0)
                    return Problem{std::string("Attribute \"") + b.name() + "\" given twice",
                                   StartOf(node)};
    }
    return std::nullopt;
}

} // namespace

std::string XmlNode::Name() const {
    const pugi::xml_node node(node_);
    return node.type() == pugi::node_element ? node.name() : "";
}

std::optional<std::string> XmlNode::Attribute(std::string_view name) const {
    const pugi::xml_node node(node_);
    for (const pugi::xml_attribute attribute : node.attributes())
        if (name == attribute.name()) return std::string(attribute.value());
    return std::nullopt;
}

XmlNode XmlNode::Child(std::string_view name) const {
    const pugi::xml_node node(node_);
    for (const pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element && name == child.name())
            return XmlNode(child.internal_object());
    return {};
}

std::string XmlNode::InnerText() const {
    const pugi::xml_node top(node_);
    if (!top) return {};
    if (IsText(top)) return top.value();

    std::string text;
    // The walk starts after `top` and skips elements, since only text and CDATA nodes carry text.
    for (pugi::xml_node node = NextInDocumentOrder(top, top); node;
         node = NextInDocumentOrder(node, top))
        if (IsText(node)) text += node.value();
    return text;
}

Result<std::vector<XmlNode>> XmlNode::Select(std::string_view xpath) const {
    using R = Result<std::vector<XmlNode>>;
    const pugi::xml_node node(node_);
    if (!node) return R::Failure("cannot select \"" + std::string(xpath) + "\" from a null node");
    try {
        // pugixml wants a null-terminated string, which a string_view need not be.
        const pugi::xpath_query query(std::string(xpath).c_str());
        pugi::xpath_node_set found = query.evaluate_node_set(node);
        // A node set comes back in no promised order until it is sorted.
        found.sort(); // document order
        std::vector<XmlNode> nodes;
        nodes.reserve(found.size());
        // An expression that selects attributes, such as "@id", gives matches without a node;
        // these are left out.
        for (const pugi::xpath_node& match : found)
            if (match.node()) nodes.push_back(XmlNode(match.node().internal_object()));
        return R::Success(std::move(nodes));
    } catch (const pugi::xpath_exception& error) {
        // An expression that parses but yields no node set, such as "count(a)", also ends here.
        return R::Failure("bad XPath \"" + std::string(xpath) + "\": " + error.what());
    }
}

XmlDocument::XmlDocument() : document_(std::make_unique<pugi::xml_document>()) {}
// These members are defined here, where pugi::xml_document is a complete type; the header only
// declares it. A move hands over the pointer, so the nodes keep their addresses.
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

Result<XmlDocument> XmlDocument::Parse(std::string_view text) {
    XmlDocument document;
    // Fragment mode keeps text outside the root element, so that the check
    // below can refuse it.
    const pugi::xml_parse_result parsed = document.document_->load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
    std::optional<Problem> problem;
    if (!parsed)
        problem = Problem{parsed.description(), parsed.offset};
    else
        problem = FindStructureProblem(*document.document_, text);
    if (problem) {
        // A negative offset means the place is unknown and is shown as 0.
        const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(problem->offset, 0));
        const auto [line, column] = LineAndColumn(text, offset);
        return Result<XmlDocument>::Failure(
            "XML is not well-formed: " + problem->description + " at line " + std::to_string(line) +
            ", column " + std::to_string(column) + " (offset " + std::to_string(offset) + ")");
    }
    return Result<XmlDocument>::Success(std::move(document));
}

XmlNode XmlDocument::Root() const {
    // A document that was moved from has no pugixml document left.
    if (!document_) return {};
    return XmlNode(document_->internal_object());
}

} // namespace wl
