#pragma once

#include "platform/Status.h"

#include <QString>

#include <pugixml.hpp>

#include <cstdint>
#include <memory>

// The element helpers every exchange-file reader and writer shares.
//
// Two kinds of path. A plain element path is element names joined by "/" ("sequence/rate/
// timebase"), relative to the node given; it finds the same node as the XPath of the same text
// without compiling an expression, so it is the one to use for plain look-ups. Real XPath 1.0
// (predicates, axes, unions) goes through a Query compiled once and evaluated many times.
namespace XMLElementUtility {

using Document = std::shared_ptr<pugi::xml_document>;

// The document, or a Malformed status whose message carries the parser's description of the
// fault and whose detail gives the byte offset (in UTF-8) where it was found.
Result<Document> parseDocument(const QString& text);

// The first element at the plain path, in document order; a null node when there is none.
pugi::xml_node element(const pugi::xml_node& context, const char* path);

// A compiled XPath 1.0 expression. Copies share the compiled form. An expression that does not
// compile, or that selects something other than nodes, is not valid and selects nothing.
class Query {
public:
    explicit Query(const char* xpath);

    bool isValid() const { return query_ != nullptr; }
    // Every node selected from `context`, in document order.
    pugi::xpath_node_set nodes(const pugi::xml_node& context) const;
    // The first and the last of them; null nodes when there are none.
    pugi::xml_node first(const pugi::xml_node& context) const;
    pugi::xml_node last(const pugi::xml_node& context) const;

private:
    std::shared_ptr<const pugi::xpath_query> query_;
};

// One-off XPath look-ups, compiled for this call only (a malformed path selects nothing).
pugi::xml_node firstNode(const pugi::xml_node& context, const char* xpath);
pugi::xpath_node_set nodes(const pugi::xml_node& context, const char* xpath);

QString text(const pugi::xml_node& node);
// The text of the first element at the plain path; "" when there is none.
QString childText(const pugi::xml_node& context, const char* path);
// The same read with the leading-integer rule (non-numeric text gives 0).
int32_t childInt(const pugi::xml_node& context, const char* path);
// The same read as a decimal number (0 when it is not one). NaN and infinities written as
// "nan" and "inf" come through: callers that convert to integers must check.
double childDouble(const pugi::xml_node& context, const char* path);
// Sets the text of the first element at the plain path, creating nothing when it is absent.
bool setChildText(const pugi::xml_node& context, const char* path, const QString& value);

// A deep copy of the element as the root of a document of its own.
Document copyElement(const pugi::xml_node& element);

// XML text of a node or document; pretty-printed with tabs unless `raw`.
QString serialize(const pugi::xml_node& node, bool raw = false);

} // namespace XMLElementUtility
