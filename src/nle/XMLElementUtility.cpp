/*
 * A thin layer over pugixml for exchange files. Documents are parsed from UTF-8 with the
 * declaration, doctype, comments and processing instructions kept, and are handed out as shared
 * pointers. Plain paths go straight to pugixml's element-path lookup. XPath goes through Query,
 * which turns compile errors into an empty selection.
 */
#include "nle/XMLElementUtility.h"

#include "model/MQStringUtility.h"

#include <sstream>

namespace XMLElementUtility {

namespace {
// Declaration, doctype and comments are kept so that a document written back stays what the
// editing system gave us.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration |
                                   pugi::parse_doctype | pugi::parse_comments | pugi::parse_pi;
} // namespace

Result<Document> parseDocument(const QString& text) {
    // Shared so that nodes taken from the document stay usable for as long as any holder keeps the
    // pointer.
    auto document = std::make_shared<pugi::xml_document>();
    const QByteArray utf8 = text.toUtf8();
    const pugi::xml_parse_result result = document->load_buffer(
        utf8.constData(), size_t(utf8.size()), kParseOptions, pugi::encoding_utf8);
    // A parse that succeeds but finds no element, such as input holding only a comment, is
    // rejected as well.
    if (!result || !document->document_element()) {
        const char* description = result ? "No document element found" : result.description();
        return Status::failure(
            Status::Code::Malformed,
            QStringLiteral("The XML is not well-formed: %1.").arg(QString::fromUtf8(description)),
            QStringLiteral("byte %1").arg(qint64(result.offset)));
    }
    return document;
}

pugi::xml_node element(const pugi::xml_node& context, const char* path) {
    return context.first_element_by_path(path);
}

Query::Query(const char* xpath) {
    // When pugixml throws on a compile error, catching it leaves query_ null, so the query reports
    // invalid and selects nothing.
    try {
        auto query = std::make_shared<const pugi::xpath_query>(xpath);
        // Expressions such as "count(a)" compile but return a number, so they are left invalid as
        // well.
        if (query->return_type() == pugi::xpath_type_node_set) {
            query_ = std::move(query);
        }
    } catch (const pugi::xpath_exception&) {
    }
}

pugi::xpath_node_set Query::nodes(const pugi::xml_node& context) const {
    // A null context gives an empty set rather than being evaluated.
    if (!query_ || !context) {
        return {};
    }
    pugi::xpath_node_set found = context.select_nodes(*query_);
    found.sort(); // a no-op when the evaluation already kept document order
    return found;
}

pugi::xml_node Query::first(const pugi::xml_node& context) const {
    const pugi::xpath_node_set found = nodes(context);
    return found.empty() ? pugi::xml_node() : found.first().node();
}

pugi::xml_node Query::last(const pugi::xml_node& context) const {
    const pugi::xpath_node_set found = nodes(context);
    return found.empty() ? pugi::xml_node() : found[found.size() - 1].node();
}

// Compiles on every call; a Query built once avoids that cost for repeated look-ups.
pugi::xpath_node_set nodes(const pugi::xml_node& context, const char* xpath) {
    return Query(xpath).nodes(context);
}

pugi::xml_node firstNode(const pugi::xml_node& context, const char* xpath) {
    return Query(xpath).first(context);
}

QString text(const pugi::xml_node& node) {
    return QString::fromUtf8(node.text().get());
}

QString childText(const pugi::xml_node& context, const char* path) {
    return text(element(context, path));
}

int32_t childInt(const pugi::xml_node& context, const char* path) {
    return MQStringUtility::intValue(childText(context, path));
}

double childDouble(const pugi::xml_node& context, const char* path) {
    bool ok = false;
    // A missing element and non-numeric text both read as 0; surrounding whitespace is ignored.
    const double value = childText(context, path).trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

bool setChildText(const pugi::xml_node& context, const char* path, const QString& value) {
    pugi::xml_node node = element(context, path);
    // False when no element is at the path or pugixml refuses the text.
    return node && node.text().set(value.toUtf8().constData());
}

Document copyElement(const pugi::xml_node& element) {
    // A null element gives a null document rather than an empty one.
    if (!element) {
        return nullptr;
    }
    auto document = std::make_shared<pugi::xml_document>();
    document->append_copy(element);
    return document;
}

QString serialize(const pugi::xml_node& node, bool raw) {
    std::ostringstream out;
    node.print(out, "\t", raw ? pugi::format_raw : pugi::format_default, pugi::encoding_utf8);
    // pugixml writes a carriage return in text as it is, and any reader turns that into a line
    // feed; the character reference keeps it.
    return QString::fromStdString(out.str()).replace(u'\r', QStringLiteral("&#13;"));
}

} // namespace XMLElementUtility
