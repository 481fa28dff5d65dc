/*
 * Checks the FCPX parser on small inline documents. The tests cover which sequence and resource
 * paths a version string selects, where a project's sequence is found, how resources are keyed by
 * id, how the primary storyline splits into lanes, and how time attributes become rational media
 * times. Each test parses its XML with the local parse helper, then calls MQFCPXXMLParser's static
 * functions or fcpxTime directly on the pugi document. The lane test builds the resource
 * dictionary first because lane loading takes it as input. Table-driven cases stream their label
 * into every expectation, so a failure names its case.
 */
#include "nle/fcpx/FCPXModel.h"

#include "nle/XMLElementUtility.h"

#include <gtest/gtest.h>

namespace {

// Fails the calling test on a parse error but still returns an empty pugi document, so the rest of
// the test checks an empty tree instead of dereferencing a null pointer.
XMLElementUtility::Document parse(const char* xml) {
    Result<XMLElementUtility::Document> document =
        XMLElementUtility::parseDocument(QString::fromUtf8(xml));
    EXPECT_TRUE(document) << xml;
    return document.valueOr(std::make_shared<pugi::xml_document>());
}

} // namespace

// Versions compare component by component. 1.3 and unreadable text such as the empty string or x
// keep the project-rooted layout. 1.4 and above, including 1.10 and a bare 2, use the library
// layout with resources at the root.
TEST(FCPXParser, VersionPicksThePathsAsMajorAndMinorNumbers) {
    const struct {
        const char* version;
        const char* sequence;
        const char* resources;
    } cases[] = {
        {"1.3", "project/sequence", "project/resources"},
        {"1.4", "library/event/project/sequence", "resources"},
        {"1.5", "library/event/project/sequence", "resources"},
        // Read as a decimal number 1.10 would be 1.1, below 1.4.
        {"1.10", "library/event/project/sequence", "resources"},
        {"1.13", "library/event/project/sequence", "resources"},
        {"2", "library/event/project/sequence", "resources"},
        {"", "project/sequence", "project/resources"},
        {"x", "project/sequence", "project/resources"},
    };
    // Both paths are checked for every case, and the raw version text is attached to any failure.
    for (const auto& c : cases) {
        const QString version = QString::fromLatin1(c.version);
        EXPECT_EQ(MQFCPXXMLParser::sequencePath(version), QLatin1String(c.sequence)) << c.version;
        EXPECT_EQ(MQFCPXXMLParser::resourcePath(version), QLatin1String(c.resources)) << c.version;
    }
}

// sequenceElement tries the version's own path before other project locations. The last case shows
// that a sequence outside any project, here one inside a media resource, is not returned.
TEST(FCPXParser, FindsTheSequenceOfAProjectOutsideTheVersionsPath) {
    const struct {
        const char* why;
        const char* xml;
        const char* format; // of the sequence found; nullptr for none
    } cases[] = {
        {"library layout",
         "<fcpxml version='1.8'><library><event><project><sequence format='a'/>"
         "</project></event></library></fcpxml>",
         "a"},
        {"event at the root",
         "<fcpxml version='1.8'><event><project><sequence format='b'/>"
         "</project></event></fcpxml>",
         "b"},
        {"project at the root of a new version",
         "<fcpxml version='1.11'><project><sequence format='c'/></project></fcpxml>", "c"},
        {"the version's path first",
         "<fcpxml version='1.8'><project><sequence format='d'/></project>"
         "<library><event><project><sequence format='e'/></project></event></library></fcpxml>",
         "e"},
        {"a compound clip's sequence is no project",
         "<fcpxml version='1.8'><resources><media><sequence format='f'/></media></resources>"
         "</fcpxml>",
         nullptr},
    };
    for (const auto& c : cases) {
        const auto document = parse(c.xml);
        const pugi::xml_node sequence = MQFCPXXMLParser::sequenceElement(*document);
        // A null expected format means no sequence should be found. That case is tested through
        // the node's bool conversion, because an attribute read from a null pugi node gives an
        // empty value instead of failing.
        if (c.format) {
            EXPECT_STREQ(sequence.attribute("format").value(), c.format) << c.why;
        } else {
            EXPECT_FALSE(sequence) << c.why;
        }
    }
}

// Six resources with five distinct ids give four entries. f1 is kept once, as the later effect,
// and the media element m1 is not counted.
TEST(FCPXParser, ReadsResourcesByIdInOrder) {
    const auto document =
        parse("<fcpxml version='1.8'><resources>"
              "<asset id='early' name='Early' format='f1' src='file:///Users/me/My%20Movie.mov'/>"
              "<format id='f1' name='HD' frameDuration='100/2500s' width='1920' height='1080'/>"
              "<asset id='a1' name='Clip' format='f1' audioRate='48000'>"
              "<media-rep kind='proxy-media' src='file:///proxy.mov'/>"
              "<media-rep kind='original-media' src='file:///Volumes/Disk/A%C3%A9.mov'/></asset>"
              "<effect id='e1' name='Basic Title' uid='.../Basic Title.moti'/>"
              "<effect id='f1' name='Replaces the format' uid='x'/>"
              "<media id='m1'/></resources></fcpxml>");
    const FCPXReferenceDictionary dictionary =
        MQFCPXXMLParser::loadAssetDictionaryFromFCPXDocument(*document);
    EXPECT_EQ(dictionary.size(), 4);
    // A format named before it is defined is not found.
    ASSERT_TRUE(dictionary.asset(QStringLiteral("early")));
    EXPECT_FALSE(dictionary.asset(QStringLiteral("early"))->referenceFormat);
    // The file URL becomes a local path with percent escapes decoded, so %20 turns into a space.
    EXPECT_EQ(dictionary.asset(QStringLiteral("early"))->src,
              QStringLiteral("/Users/me/My Movie.mov"));
    // a1 resolves format f1 because f1 was defined before it, even though f1 is later replaced in
    // the dictionary. Its src skips the proxy representation listed first.
    const auto asset = dictionary.asset(QStringLiteral("a1"));
    ASSERT_TRUE(asset);
    ASSERT_TRUE(asset->referenceFormat);
    // 100/2500s is read as the rational 100/2500.
    EXPECT_EQ(asset->referenceFormat->frameDuration, MediaTime(100, 2500));
    EXPECT_EQ(asset->referenceFormat->width, 1920);
    EXPECT_EQ(asset->audioRate, 48000);
    // Newer files keep the location in the original media representation.
    EXPECT_EQ(asset->src, QStringLiteral("/Volumes/Disk/Aé.mov"));
    EXPECT_EQ(dictionary.effect(QStringLiteral("e1"))->uid, QStringLiteral(".../Basic Title.moti"));
    // A later resource with the same id replaces the earlier, whatever its kind.
    EXPECT_FALSE(dictionary.format(QStringLiteral("f1")));
    // Looking up f1 as a format fails while looking it up as an effect succeeds, so each lookup
    // only returns entries of its own kind.
    EXPECT_TRUE(dictionary.effect(QStringLiteral("f1")));
    // An empty id finds nothing.
    EXPECT_FALSE(dictionary.asset(QString()));
}

// Version 1.3 keeps resources and sequence under project. Connected clips nested in Parent carry
// their own lanes. The audio inside the video element is stored on the video, not as a lane item.
TEST(FCPXParser, LanesOfThePrimaryStoryline) {
    const auto document =
        parse("<fcpxml version='1.3'><project><resources>"
              "<format id='r1' frameDuration='100/2500s'/><asset id='a1' format='r1'/></resources>"
              "<sequence><spine>"
              "<clip name='Parent' offset='20/1s' start='5s' duration='100s' tcFormat='NDF'>"
              "<adjust-volume amount='-6dB'/><conform-rate scaleEnabled='0' srcFrameRate='25'/>"
              "<video ref='a1' offset='5s' start='5s' duration='100s'><audio ref='a1' lane='-1'/>"
              "</video><clip name='Connected' lane='2' offset='10/1s' duration='3s'/>"
              "<clip name='Off' lane='-1' offset='0s' duration='1s' enabled='0'/></clip>"
              "<transition name='Dissolve' offset='120s' duration='1s'/>"
              "<gap name='Gap' offset='120s' duration='5s' lane=''/>"
              "<clip name='Up' lane='1' offset='125s' duration='5s'/>"
              "</spine></sequence></project></fcpxml>");
    // Lane items resolve their asset references through the dictionary, so it is loaded from the
    // same document first.
    const auto dictionary = MQFCPXXMLParser::loadAssetDictionaryFromFCPXDocument(*document);
    const std::vector<FCPXLane> lanes =
        MQFCPXXMLParser::loadLaneFromFCPXDocument(*document, dictionary);
    // Four lanes result: 2 and -1 from clips connected to Parent, 1 from Up, and 0 for the spine
    // itself.
    ASSERT_EQ(lanes.size(), 4u);
    // Highest first; the disabled clip's lane is listed without it.
    EXPECT_EQ(lanes[0].laneNumber, 2);
    EXPECT_EQ(lanes[1].laneNumber, 1);
    EXPECT_EQ(lanes[2].laneNumber, 0);
    EXPECT_EQ(lanes[3].laneNumber, -1);
    EXPECT_TRUE(lanes[3].laneItemArray.empty());
    // The connected clip lands on the timeline: 10 + 20 - 5.
    ASSERT_EQ(lanes[0].laneItemArray.size(), 1u);
    EXPECT_EQ(lanes[0].laneItemArray[0]->offset, MediaTime(25, 1));
    // Lane 0 holds Parent and the gap. The transition at 120s is not among its items.
    ASSERT_EQ(lanes[2].laneItemArray.size(), 2u);
    const auto& parent = static_cast<const FCPXClip&>(*lanes[2].laneItemArray[0]);
    EXPECT_EQ(parent.kind, FCPXLaneItem::Kind::Clip);
    // -6dB is stored as the integer -6, and convertAdjustVolumn maps it to 0.9. The checks below
    // pin 12 to 1.0 and -96 to 0.0.
    EXPECT_EQ(parent.adjustVolumn, -6);
    EXPECT_FLOAT_EQ(MQFCPXXMLParser::convertAdjustVolumn(parent.adjustVolumn), 0.9f);
    ASSERT_TRUE(parent.conformRate);
    EXPECT_EQ(parent.conformRate->srcFrameRate, 25);
    ASSERT_TRUE(parent.video);
    EXPECT_TRUE(parent.video->referenceAsset);
    EXPECT_EQ(parent.video->audioArray.size(), 1u);
    // start='5s' is read as the rational 5/1.
    EXPECT_EQ(parent.start, MediaTime(5, 1));
    // Anything but a clip or a transition is a gap, with an empty lane read as 0.
    EXPECT_EQ(lanes[2].laneItemArray[1]->kind, FCPXLaneItem::Kind::Gap);
    EXPECT_EQ(lanes[2].laneItemArray[1]->duration, MediaTime(5, 1));
    // Up sits in the spine but has lane 1, so it forms lane 1 instead of joining lane 0.
    const auto& up = static_cast<const FCPXClip&>(*lanes[1].laneItemArray[0]);
    EXPECT_EQ(up.adjustVolumn, 12); // no adjustment: full gain
    EXPECT_FLOAT_EQ(MQFCPXXMLParser::convertAdjustVolumn(up.adjustVolumn), 1.0f);
    EXPECT_FLOAT_EQ(MQFCPXXMLParser::convertAdjustVolumn(-96), 0.0f);
}

// Times are value/timescale with an s suffix. 5s gets timescale 1, and 100/2500 keeps value 100
// and timescale 2500 unreduced. A zero denominator, unreadable text or a missing attribute all
// give zero.
TEST(FCPXParser, TimesAreRationalMediaTimes) {
    const auto document = parse("<t a='5s' b='100/2500s' c='1001/30000s' d='5/0s' e='x'/>");
    const pugi::xml_node element = document->document_element();
    EXPECT_EQ(fcpxTime(element, "a"), MediaTime(5, 1));
    EXPECT_EQ(fcpxTime(element, "b").value(), 100);
    EXPECT_EQ(fcpxTime(element, "b").timescale(), 2500);
    EXPECT_EQ(fcpxTime(element, "c"), MediaTime(1001, 30000));
    EXPECT_EQ(fcpxTime(element, "d"), MediaTime::zero());
    EXPECT_EQ(fcpxTime(element, "e"), MediaTime::zero());
    EXPECT_EQ(fcpxTime(element, "missing"), MediaTime::zero());
}
