#pragma once

#include "model/MediaTime.h"

#include <QHash>
#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

// The resources and the primary storyline of an FCPX XML document. Every item keeps the node it
// was read from; the document that owns the nodes must outlive the model.

struct FCPXFormat {
    QString refId;
    QString name;
    MediaTime frameDuration;
    int32_t width = 0;
    int32_t height = 0;
    pugi::xml_node node;
};

struct FCPXAsset {
    QString refId;
    QString name;
    QString src; // a plain path when the file gave a file URL
    std::shared_ptr<const FCPXFormat> referenceFormat;
    int32_t audioRate = 0;
    pugi::xml_node node;
};

struct FCPXEffect {
    QString refId;
    QString name;
    QString uid;
    pugi::xml_node node;
};

// Resources by their "id"; a later resource with the same id replaces an earlier one, whatever
// its kind.
class FCPXReferenceDictionary {
public:
    using Resource =
        std::variant<std::shared_ptr<const FCPXFormat>, std::shared_ptr<const FCPXAsset>,
                     std::shared_ptr<const FCPXEffect>>;

    void insert(const QString& refId, Resource resource) { entries_.insert(refId, resource); }
    qsizetype size() const { return entries_.size(); }
    // Nothing when the id is empty, unknown or names a resource of another kind.
    std::shared_ptr<const FCPXFormat> format(const QString& refId) const;
    std::shared_ptr<const FCPXAsset> asset(const QString& refId) const;
    std::shared_ptr<const FCPXEffect> effect(const QString& refId) const;

private:
    template <typename T> std::shared_ptr<const T> find(const QString& refId) const;
    QHash<QString, Resource> entries_;
};

struct FCPXAudio {
    QString name;
    MediaTime offset;
    MediaTime duration;
    int32_t lane = 0;
    QString srcChannel;
    std::shared_ptr<const FCPXAsset> referenceAsset;
};

struct FCPXVideo {
    QString name;
    MediaTime offset;
    MediaTime duration;
    MediaTime start;
    std::shared_ptr<const FCPXAsset> referenceAsset;
    std::vector<FCPXAudio> audioArray;
};

struct FCPXConformRate {
    bool scaleEnabled = false;
    int32_t srcFrameRate = 0;
};

// One item of a lane: a clip, or anything else of the primary storyline as a gap (its media is
// not read).
struct FCPXLaneItem {
    enum class Kind { Gap, Clip };

    explicit FCPXLaneItem(Kind kind) : kind(kind) {}
    virtual ~FCPXLaneItem() = default;

    Kind kind;
    QString name;
    MediaTime offset;
    MediaTime duration;
    MediaTime start;
    int32_t laneNumber = 0;
    bool isEnabled = true;
    pugi::xml_node node;
};

struct FCPXGap : FCPXLaneItem {
    FCPXGap() : FCPXLaneItem(Kind::Gap) {}
};

struct FCPXClip : FCPXLaneItem {
    FCPXClip() : FCPXLaneItem(Kind::Clip) {}

    QString tcFormat;
    int32_t adjustVolumn = 12; // decibels; 12 when the clip has no volume adjustment
    std::optional<FCPXConformRate> conformRate;
    std::shared_ptr<const FCPXFormat> referenceFormat;
    std::optional<FCPXVideo> video;
    std::vector<FCPXAudio> audioArray;
    std::vector<std::shared_ptr<FCPXClip>> subClipArray; // the clips connected to this one
};

struct FCPXLane {
    int32_t laneNumber = 0;
    std::vector<std::shared_ptr<const FCPXLaneItem>> laneItemArray;
};

// Reads FCPX XML documents. Holds no state: every call works on the document it is given.
class MQFCPXXMLParser {
public:
    // The version as major and minor numbers ("1.10" is above "1.4"); an unreadable version
    // counts as below 1.4.
    static bool isVersionGreaterOrEqualThanOnePointFour(const QString& version);
    static QString sequencePath(const QString& version);
    static QString resourcePath(const QString& version);

    // The sequence at the path of the document's version, or else the sequence of the first
    // project anywhere in the document (files holding an event or a bare project); null when
    // there is none.
    static pugi::xml_node sequenceElement(const pugi::xml_document& document);
    // The resources at the path of the document's version, or else the first resources element
    // anywhere; null when there is none.
    static pugi::xml_node resourceElement(const pugi::xml_document& document);

    static FCPXReferenceDictionary
    loadAssetDictionaryFromFCPXDocument(const pugi::xml_document& document);
    // The lanes of the primary storyline, highest lane number first. Clips connected to a clip
    // of the storyline are moved onto the project timeline; disabled items are left out, but
    // their lane is still listed. Empty when the document has no storyline.
    static std::vector<FCPXLane>
    loadLaneFromFCPXDocument(const pugi::xml_document& document,
                             const FCPXReferenceDictionary& dictionary);

    // Gain of a clip's volume adjustment: min(1, (dB + 96) / 100).
    static float convertAdjustVolumn(int32_t decibels);
};

// An FCPX time attribute ("3600s", "1001/30000s") as a media time; zero when absent or when it
// has no usable time base.
MediaTime fcpxTime(const pugi::xml_node& element, const char* attribute);
