/*
 * Tests for the XML helpers over pugixml. parseDocument turns text into a Document, or into a
 * Malformed status that carries the parser's reason and byte offset. The path helpers read child
 * text, integers and doubles below a node. Query compiles one XPath for use against any node.
 * serialize, copyElement and setChildText write documents back and edit separate copies.
 */
#include "nle/XMLElementUtility.h"

#include <gtest/gtest.h>

using namespace XMLElementUtility;

namespace {

// The document of well-formed text; null, with the reason reported, otherwise.
Document parse(const QString& text) {
    // A parse failure is added as a non-fatal failure. The caller's ASSERT_TRUE on the null result
    // then stops the test with the parser's reason already in the log.
    Result<Document> parsed = parseDocument(text);
    if (!parsed) {
        ADD_FAILURE() << qPrintable(parsed.status().describe());
        return nullptr;
    }
    return std::move(parsed).value();
}

} // namespace

TEST(XMLElementUtility, ReadsChildrenByPathWithLeadingIntegerRule) {
    const Document doc =
        parse(QStringLiteral("<root><a><b>12abc</b><b>7</b><c>x</c><d> 2.5 </d></a></root>"));
    ASSERT_TRUE(doc);
    const pugi::xml_node root = doc->document_element();
    // Only the first matching b counts, and only its leading digits: "12abc" reads as 12. Text
    // with no leading digits, such as "x", reads as 0, and so does a missing element.
    EXPECT_EQ(childInt(root, "a/b"), 12);
    EXPECT_EQ(childInt(root, "a/c"), 0);
    EXPECT_EQ(childInt(root, "a/missing"), 0);
    EXPECT_DOUBLE_EQ(childDouble(root, "a/d"), 2.5);
    EXPECT_EQ(childText(root, "a/missing"), QString());
    // Unlike the single-value readers, nodes returns every match, here both b elements.
    EXPECT_EQ(nodes(root, "a/b").size(), 2u);
    // A malformed path selects nothing instead of throwing.
    EXPECT_FALSE(firstNode(root, "a/[["));
}

TEST(XMLElementUtility, RefusalKeepsTheParsersReasonAndOffset) {
    struct Case {
        const char* text;
        const char* reason;
        const char* detail;
    };
    const Case cases[] = {
        {"", "No document element found", "byte 0"},
        {"not xml", "No document element found", "byte 7"},
        {"<?xml version=\"1.0\"?>", "No document element found", "byte 21"},
        {"<open>", "Start-end tags mismatch", "byte 5"},
        {"<a><b></a>", "Start-end tags mismatch", "byte 8"},
        {"<a b=1/>", "Error parsing element attribute", "byte 5"},
        // The offset counts UTF-8 bytes: "é" takes two.
        {"<a>\u00e9</b>", "Start-end tags mismatch", "byte 7"},
    };
    for (const Case& c : cases) {
        const Result<Document> parsed = parseDocument(QString::fromUtf8(c.text));
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.status().code, Status::Code::Malformed) << c.text;
        // The message only has to contain the reason and may carry more text; the detail must
        // equal "byte N" exactly.
        EXPECT_TRUE(parsed.status().message.contains(QString::fromLatin1(c.reason)))
            << c.text << ": " << qPrintable(parsed.status().message);
        EXPECT_EQ(parsed.status().detail, QString::fromLatin1(c.detail)) << c.text;
    }
}

TEST(XMLElementUtility, ElementPathFindsWhatTheSameXPathFinds) {
    const Document doc = parse(QStringLiteral(
        "<xmeml><sequence><name>first</name></sequence>"
        "<sequence><rate><timebase>25</timebase></rate><rate><timebase>30</timebase></rate>"
        "</sequence><!-- rate --><media><video><track/><track><g>x</g></track></video></media>"
        "</xmeml>"));
    ASSERT_TRUE(doc);
    const pugi::xml_node root = doc->document_element();
    const char* paths[] = {
        "sequence/name",
        // The first sequence has no rate: the search goes on to the second.
        "sequence/rate/timebase",
        "media/video/track",
        // The first track has no g.
        "media/video/track/g",
        "sequence",
        "missing",
        "sequence/missing",
    };
    for (const char* path : paths) {
        // element and the XPath-based firstNode must agree on every path, including those with no
        // match, where both give a null node.
        EXPECT_EQ(element(root, path), firstNode(root, path)) << path;
    }
    // The first match in document order is the first rate of the second sequence, so the text is
    // "25", not "30".
    EXPECT_EQ(childText(root, "sequence/rate/timebase"), QStringLiteral("25"));
    EXPECT_FALSE(element(pugi::xml_node(), "sequence"));
}

TEST(XMLElementUtility, CompiledQueryIsReusedAcrossDocuments) {
    // The XPath is compiled once here and applied to both documents below. The [@id] predicate
    // skips the track without an id, so the last match in the first document is the track with id
    // 3.
    const Query tracks("sequence/media/video/track[@id]");
    ASSERT_TRUE(tracks.isValid());
    const char* documents[] = {
        "<x><sequence><media><video><track id='1'/><track/><track id='3'/></video></media>"
        "</sequence></x>",
        "<x><sequence><media><video><track id='a'/></video></media></sequence></x>",
    };
    const char* expectedLast[] = {"3", "a"};
    for (int i = 0; i < 2; ++i) {
        const Document doc = parse(QString::fromUtf8(documents[i]));
        ASSERT_TRUE(doc);
        const pugi::xml_node root = doc->document_element();
        EXPECT_STREQ(tracks.last(root).attribute("id").value(), expectedLast[i]);
        EXPECT_STREQ(tracks.first(root).attribute("id").value(), i == 0 ? "1" : "a");
    }
    EXPECT_EQ(tracks.nodes(pugi::xml_node()).size(), 0u);
}

TEST(XMLElementUtility, QueriesThatSelectNoNodesAreNotValid) {
    const Document doc = parse(QStringLiteral("<r><a/></r>"));
    ASSERT_TRUE(doc);
    // The four queries are a syntax error, an expression with a number result, one with a string
    // result and an empty query; none of them yields a node set.
    for (const char* xpath : {"a/[[", "count(a)", "'text'", ""}) {
        const Query query(xpath);
        EXPECT_FALSE(query.isValid()) << xpath;
        // An invalid query still answers with an empty set and a null node instead of failing.
        EXPECT_TRUE(query.nodes(doc->document_element()).empty()) << xpath;
        EXPECT_FALSE(query.first(doc->document_element())) << xpath;
    }
}

TEST(XMLElementUtility, WritingBackKeepsDoctypeAndCarriageReturns) {
    const Document doc =
        parse(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE "
                             "xmeml>\n<xmeml><v>a&#13;b</v></xmeml>"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(childText(doc->document_element(), "v"), QStringLiteral("a\rb"));
    const QString written = serialize(*doc);
    EXPECT_TRUE(written.contains(QStringLiteral("<!DOCTYPE xmeml>")));
    // Exactly one declaration is written: the one read in is kept and no second one is added.
    EXPECT_EQ(written.count(QStringLiteral("<?xml")), 1);
    // Reading the written text again must give back the carriage return, not lose it to line-end
    // handling.
    const Result<Document> again = parseDocument(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(childText((*again)->document_element(), "v"), QStringLiteral("a\rb"));
}

TEST(XMLElementUtility, CopiedElementIsIndependent) {
    const Document doc = parse(QStringLiteral("<r><item id=\"x\"><v>1</v></item></r>"));
    ASSERT_TRUE(doc);
    // copyElement gives a document of its own whose root is the copied item, so paths on the copy
    // start below item.
    const Document copy = copyElement(doc->document_element().child("item"));
    ASSERT_TRUE(copy);
    ASSERT_TRUE(setChildText(copy->document_element(), "v", QStringLiteral("2")));
    EXPECT_EQ(childText(doc->document_element(), "item/v"), QStringLiteral("1"));
    EXPECT_EQ(childText(copy->document_element(), "v"), QStringLiteral("2"));
    // setChildText reports false when the path selects nothing.
    EXPECT_FALSE(setChildText(copy->document_element(), "missing", QStringLiteral("3")));
}

TEST(XMLElementUtility, QueryResultsAreInDocumentOrder) {
    const Document doc = parse(QStringLiteral("<r><a/><b/><c/></r>"));
    ASSERT_TRUE(doc);
    const pugi::xml_node root = doc->document_element();
    // A reverse axis and a union both come back in document order.
    for (const char* xpath : {"c/preceding-sibling::*", "b | a"}) {
        const Query query(xpath);
        EXPECT_STREQ(query.first(root).name(), "a") << xpath;
        EXPECT_STREQ(query.last(root).name(), "b") << xpath;
        EXPECT_STREQ(query.nodes(root)[0].node().name(), "a") << xpath;
    }
}
