/*
 * Reads the resources and the primary storyline of an FCPX XML document into the model structs.
 * The version attribute picks the element paths, with an XPath search as fallback. Resources are
 * read in document order into one dictionary, so an asset can resolve a format declared before it.
 * Storyline children become clips or gaps, connected clips are shifted onto the project timeline,
 * and items are grouped by lane number. Time attributes go through fcpxTime, so an absent or
 * non-numeric time is zero rather than an error.
 */
#include "nle/fcpx/FCPXModel.h"

#include "model/MQStringUtility.h"
#include "model/MQTimeUtility.h"
#include "nle/XMLElementUtility.h"

#include <QUrl>

#include <algorithm>
#include <map>

using MQStringUtility::intValue;

namespace {

QString attribute(const pugi::xml_node& element, const char* name) {
    return QString::fromUtf8(element.attribute(name).value());
}

int32_t intAttribute(const pugi::xml_node& element, const char* name) {
    return intValue(attribute(element, name));
}

// "1.10" → {1, 10}; missing parts are 0.
std::pair<int32_t, int32_t> versionNumbers(const QString& version) {
    // Only the first point splits the string: "2" gives {2, 0}.
    const qsizetype point = version.indexOf(u'.');
    const QStringView whole(version);
    if (point < 0) {
        return {intValue(whole), 0};
    }
    return {intValue(whole.left(point)), intValue(whole.mid(point + 1))};
}

// The element at the path of the document's version, or else the first that `anywhere` selects.
pugi::xml_node versionedElement(const pugi::xml_document& document,
                                QString (*pathOfVersion)(const QString&), const char* anywhere) {
    const pugi::xml_node root = document.document_element();
    const QByteArray path = pathOfVersion(attribute(root, "version")).toUtf8();
    if (const pugi::xml_node found = XMLElementUtility::element(root, path.constData())) {
        return found;
    }
    // Used when the versioned path finds nothing, for example a file whose layout does not match
    // its version.
    return XMLElementUtility::firstNode(root, anywhere);
}

// isEnabled keeps its default here, so gaps are always enabled; readClip sets it for clips.
void readLaneItem(FCPXLaneItem& item, const pugi::xml_node& element) {
    item.node = element;
    item.name = attribute(element, "name");
    item.duration = fcpxTime(element, "duration");
    item.start = fcpxTime(element, "start");
    item.offset = fcpxTime(element, "offset");
    item.laneNumber = intAttribute(element, "lane");
}

FCPXFormat readFormat(const pugi::xml_node& element) {
    FCPXFormat format;
    format.node = element;
    format.refId = attribute(element, "id");
    format.name = attribute(element, "name");
    format.frameDuration = fcpxTime(element, "frameDuration");
    format.width = intAttribute(element, "width");
    format.height = intAttribute(element, "height");
    return format;
}

// A file URL as a plain path: percent-decoded, "file:///" made "/".
QString plainPath(const QString& src) {
    QString path = QUrl::fromPercentEncoding(src.toUtf8());
    path.replace(QStringLiteral("file:///"), QStringLiteral("/"));
    return path;
}

FCPXAsset readAsset(const pugi::xml_node& element, const FCPXReferenceDictionary& dictionary) {
    FCPXAsset asset;
    asset.node = element;
    asset.refId = attribute(element, "id");
    asset.name = attribute(element, "name");
    QString src = attribute(element, "src");
    if (src.isEmpty()) {
        // From version 1.9 on the location is in the asset's media representations, the
        // original media first.
        pugi::xml_node rep = element.find_child_by_attribute("media-rep", "kind", "original-media");
        // Without an original-media rep, the first media-rep is used; with none, the source stays
        // empty.
        src = attribute(rep ? rep : element.child("media-rep"), "src");
    }
    asset.src = plainPath(src);
    // The format resolves only if it appeared earlier among the resources, because the dictionary
    // is filled while reading.
    asset.referenceFormat = dictionary.format(attribute(element, "format"));
    asset.audioRate = intAttribute(element, "audioRate");
    return asset;
}

FCPXEffect readEffect(const pugi::xml_node& element) {
    return {attribute(element, "id"), attribute(element, "name"), attribute(element, "uid"),
            element};
}

FCPXAudio readAudio(const pugi::xml_node& element, const FCPXReferenceDictionary& dictionary) {
    FCPXAudio audio;
    audio.name = attribute(element, "name");
    audio.duration = fcpxTime(element, "duration");
    audio.offset = fcpxTime(element, "offset");
    audio.lane = intAttribute(element, "lane");
    audio.srcChannel = attribute(element, "srcCh");
    audio.referenceAsset = dictionary.asset(attribute(element, "ref"));
    return audio;
}

std::vector<FCPXAudio> readAudioChildren(const pugi::xml_node& element,
                                         const FCPXReferenceDictionary& dictionary) {
    std::vector<FCPXAudio> audio;
    for (pugi::xml_node child : element.children("audio")) {
        audio.push_back(readAudio(child, dictionary));
    }
    return audio;
}

FCPXVideo readVideo(const pugi::xml_node& element, const FCPXReferenceDictionary& dictionary) {
    FCPXVideo video;
    video.name = attribute(element, "name");
    video.duration = fcpxTime(element, "duration");
    video.start = fcpxTime(element, "start");
    video.offset = fcpxTime(element, "offset");
    video.referenceAsset = dictionary.asset(attribute(element, "ref"));
    video.audioArray = readAudioChildren(element, dictionary);
    return video;
}

std::shared_ptr<FCPXClip> readClip(const pugi::xml_node& element,
                                   const FCPXReferenceDictionary& dictionary) {
    auto clip = std::make_shared<FCPXClip>();
    readLaneItem(*clip, element);
    clip->tcFormat = attribute(element, "tcFormat");
    if (const pugi::xml_node volume = element.child("adjust-volume")) {
        // "-6dB" becomes -6 after the unit is removed.
        clip->adjustVolumn = intValue(attribute(volume, "amount").remove(QStringLiteral("dB")));
    }
    if (const pugi::xml_node rate = element.child("conform-rate")) {
        clip->conformRate = FCPXConformRate{intAttribute(rate, "scaleEnabled") != 0,
                                            intAttribute(rate, "srcFrameRate")};
    }
    clip->referenceFormat = dictionary.format(attribute(element, "format"));
    // A missing enabled attribute reads as an empty string, which counts as enabled; only "0"
    // disables a clip.
    clip->isEnabled = attribute(element, "enabled") != QLatin1String("0");
    if (const pugi::xml_node video = element.child("video")) {
        clip->video = readVideo(video, dictionary);
    }
    clip->audioArray = readAudioChildren(element, dictionary);
    for (pugi::xml_node child : element.children("clip")) {
        // Nested clips are read recursively, but loadLaneFromFCPXDocument places only the direct
        // children of a storyline clip.
        clip->subClipArray.push_back(readClip(child, dictionary));
    }
    return clip;
}

} // namespace

MediaTime fcpxTime(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute value = element.attribute(name);
    if (!value) {
        // An absent attribute gives zero without parsing.
        return MediaTime::zero();
    }
    const MediaTime time =
        MQTimeUtility::getCMTimeWithDurationString(QString::fromUtf8(value.value()));
    return time.isNumeric() ? time : MediaTime::zero();
}

template <typename T>
std::shared_ptr<const T> FCPXReferenceDictionary::find(const QString& refId) const {
    // An empty id returns at once without a hash lookup.
    if (refId.isEmpty()) {
        return nullptr;
    }
    const auto entry = entries_.constFind(refId);
    if (entry == entries_.cend()) {
        return nullptr;
    }
    // get_if yields null when the id holds a resource of another kind, so a format id asked for as
    // an asset gives nullptr.
    const auto* resource = std::get_if<std::shared_ptr<const T>>(&entry.value());
    return resource ? *resource : nullptr;
}

std::shared_ptr<const FCPXFormat> FCPXReferenceDictionary::format(const QString& refId) const {
    return find<FCPXFormat>(refId);
}

std::shared_ptr<const FCPXAsset> FCPXReferenceDictionary::asset(const QString& refId) const {
    return find<FCPXAsset>(refId);
}

std::shared_ptr<const FCPXEffect> FCPXReferenceDictionary::effect(const QString& refId) const {
    return find<FCPXEffect>(refId);
}

bool MQFCPXXMLParser::isVersionGreaterOrEqualThanOnePointFour(const QString& version) {
    // Pairs compare major first, then minor: {1, 10} ≥ {1, 4} is true and {0, 9} is false.
    return versionNumbers(version) >= std::pair<int32_t, int32_t>(1, 4);
}

QString MQFCPXXMLParser::sequencePath(const QString& version) {
    return isVersionGreaterOrEqualThanOnePointFour(version)
               ? QStringLiteral("library/event/project/sequence")
               : QStringLiteral("project/sequence");
}

QString MQFCPXXMLParser::resourcePath(const QString& version) {
    return isVersionGreaterOrEqualThanOnePointFour(version) ? QStringLiteral("resources")
                                                            : QStringLiteral("project/resources");
}

pugi::xml_node MQFCPXXMLParser::sequenceElement(const pugi::xml_document& document) {
    return versionedElement(document, sequencePath, "//project/sequence");
}

pugi::xml_node MQFCPXXMLParser::resourceElement(const pugi::xml_document& document) {
    return versionedElement(document, resourcePath, "//resources");
}

FCPXReferenceDictionary
MQFCPXXMLParser::loadAssetDictionaryFromFCPXDocument(const pugi::xml_document& document) {
    FCPXReferenceDictionary dictionary;
    // A null resource element has no children, so the dictionary stays empty.
    for (pugi::xml_node child : resourceElement(document).children()) {
        const std::string_view name = child.name();
        if (name == "format") {
            auto format = std::make_shared<const FCPXFormat>(readFormat(child));
            // insert replaces any earlier entry with the same id.
            dictionary.insert(format->refId, format);
        } else if (name == "asset") {
            auto asset = std::make_shared<const FCPXAsset>(readAsset(child, dictionary));
            dictionary.insert(asset->refId, asset);
        } else if (name == "effect") {
            auto effect = std::make_shared<const FCPXEffect>(readEffect(child));
            dictionary.insert(effect->refId, effect);
        }
    }
    return dictionary;
}

std::vector<FCPXLane>
MQFCPXXMLParser::loadLaneFromFCPXDocument(const pugi::xml_document& document,
                                          const FCPXReferenceDictionary& dictionary) {
    std::map<int32_t, FCPXLane> lanes;
    const auto place = [&lanes](std::shared_ptr<const FCPXLaneItem> item) {
        // operator[] creates the lane even when the item is disabled and left out, so the lane is
        // still listed.
        FCPXLane& lane = lanes[item->laneNumber];
        lane.laneNumber = item->laneNumber;
        if (item->isEnabled) {
            lane.laneItemArray.push_back(std::move(item));
        }
    };
    for (pugi::xml_node child : sequenceElement(document).child("spine").children()) {
        const std::string_view name = child.name();
        // Text and comment nodes are skipped, and transitions are skipped because they take no
        // lane.
        if (child.type() != pugi::node_element || name == "transition") {
            continue;
        }
        if (name == "clip") {
            const std::shared_ptr<FCPXClip> clip = readClip(child, dictionary);
            // A connected clip's offset is in its parent's source time.
            for (const std::shared_ptr<FCPXClip>& sub : clip->subClipArray) {
                // Example: parent offset 10 s, parent start 100 s, sub offset 103 s give 103 + 10
                // − 100 = 13 s on the timeline. Each connected clip is placed before its parent.
                sub->offset = sub->offset + clip->offset - clip->start;
                place(sub);
            }
            place(clip);
        } else {
            // Any other element becomes a gap: only its lane-item attributes are read.
            auto gap = std::make_shared<FCPXGap>();
            readLaneItem(*gap, child);
            place(gap);
        }
    }
    std::vector<FCPXLane> result;
    // std::map is ordered by ascending lane number, so reverse iteration returns the highest lane
    // first: lanes {-1, 0, 2} come out as 2, 0, -1.
    for (auto lane = lanes.rbegin(); lane != lanes.rend(); ++lane) {
        result.push_back(std::move(lane->second));
    }
    return result;
}

float MQFCPXXMLParser::convertAdjustVolumn(int32_t decibels) {
    // Examples: 0 dB gives 0.96, -6 dB gives 0.9, and the default 12 dB gives 1.08, which is
    // capped at 1.
    return std::min(1.0f, float(decibels + 96) / 100.0f);
}
