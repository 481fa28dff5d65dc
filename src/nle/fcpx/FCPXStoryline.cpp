#include "nle/fcpx/FCPXStoryline.h"

#include "nle/fcpx/FCPXModel.h"

#include <array>
#include <optional>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// Items that may be connected to another; the connected storyline is one of them.
constexpr std::array kConnectedItems = {"audio"sv,       "video"sv,    "clip"sv,     "title"sv,
                                        "caption"sv,     "mc-clip"sv,  "ref-clip"sv, "sync-clip"sv,
                                        "asset-clip"sv,  "audition"sv, "spine"sv,    "gap"sv,
                                        "live-drawing"sv};

constexpr std::array kMarkers = {
    "marker"sv,      "chapter-marker"sv,    "rating"sv, "keyword"sv, "analysis-marker"sv,
    "shot-marker"sv, "hidden-clip-marker"sv};

// Elements that take connected items.
constexpr std::array kAnchors = {"clip"sv,    "sync-clip"sv,   "asset-clip"sv, "ref-clip"sv,
                                 "mc-clip"sv, "title"sv,       "gap"sv,        "video"sv,
                                 "audio"sv,   "live-drawing"sv};

// What an element's own description is made of, which comes before its connected items.
constexpr std::array kOwnParts = {"note"sv,           "param"sv,        "text"sv,
                                  "text-style-def"sv, "conform-rate"sv, "timeMap"sv,
                                  "object-tracker"sv, "info-asc-cdl"sv, "mc-source"sv};

template <size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::string_view candidate : names) {
        if (candidate == name) {
            return true;
        }
    }
    return false;
}

enum class Place { Before, Connected, After };

// Where a child of `anchor` stands relative to its connected items. Markers, filters, source
// settings and metadata come after them.
Place placeOf(std::string_view child, std::string_view anchor, bool atLeast14) {
    if (contains(kConnectedItems, child)) {
        return Place::Connected;
    }
    if (contains(kOwnParts, child) || child.starts_with("adjust-"sv)) {
        return Place::Before;
    }
    // Before 1.4 a multicam clip listed its audio filters before its angles.
    if (!atLeast14 && anchor == "mc-clip"sv && child == "filter-audio"sv) {
        return Place::Before;
    }
    return Place::After;
}

// Whether a new connected item before `next` (at the end for a null node) keeps the order.
bool allowedBefore(const pugi::xml_node& anchor, const pugi::xml_node& next, bool atLeast14) {
    bool reached = !next;
    for (pugi::xml_node child = anchor.first_child(); child; child = child.next_sibling()) {
        reached = reached || child == next;
        if (child.type() != pugi::node_element) {
            continue;
        }
        const Place place = placeOf(child.name(), anchor.name(), atLeast14);
        if ((!reached && place == Place::After) || (reached && place == Place::Before)) {
            return false;
        }
    }
    return true;
}

pugi::xml_node lastChild(const pugi::xml_node& parent, const char* name) {
    pugi::xml_node last;
    for (pugi::xml_node child : parent.children(name)) {
        last = child;
    }
    return last;
}

// The traditional places: before a clip's media (or its first connected clip), after a title's
// style definitions, after the last connected clip of a reference, multicam or video element (or
// before its first video filter, or at the end), first in anything else. Nothing when a clip has
// neither media nor clips, or a title no style definitions.
std::optional<pugi::xml_node> traditionalPlace(const pugi::xml_node& anchor) {
    const std::string_view name = anchor.name();
    if (name == "clip"sv) {
        pugi::xml_node media = anchor.child("video");
        if (!media) {
            media = anchor.child("audio");
        }
        if (!media) {
            media = anchor.child("clip");
        }
        return media ? std::optional(media) : std::nullopt;
    }
    if (name == "title"sv) {
        const pugi::xml_node definition = lastChild(anchor, "text-style-def");
        return definition ? std::optional(definition.next_sibling()) : std::nullopt;
    }
    if (name == "ref-clip"sv || name == "mc-clip"sv || name == "video"sv) {
        if (const pugi::xml_node clip = lastChild(anchor, "clip")) {
            return clip.next_sibling();
        }
        return anchor.child("filter-video");
    }
    return anchor.first_child();
}

} // namespace

bool isSubtitleStoryline(const pugi::xml_node& spine) {
    size_t titles = 0;
    for (pugi::xml_node title = spine.child("title"); title && titles < kSubtitleStorylineTitles;
         title = title.next_sibling("title")) {
        ++titles;
    }
    return titles >= kSubtitleStorylineTitles;
}

bool holdsSubtitleStoryline(const pugi::xml_node& storyline) {
    for (pugi::xml_node item : storyline.children()) {
        for (pugi::xml_node spine : anchorOf(item).container.children("spine")) {
            if (isSubtitleStoryline(spine)) {
                return true;
            }
        }
    }
    return false;
}

bool holdsTemplateTitles(const pugi::xml_node& storyline) {
    size_t titles = 0;
    for (pugi::xml_node clip : storyline.children("clip")) {
        for (pugi::xml_node title = clip.child("title"); title;
             title = title.next_sibling("title")) {
            ++titles;
        }
    }
    return titles >= 6 && titles <= 9;
}

std::vector<pugi::xml_node> childElements(const pugi::xml_node& parent, std::string_view name) {
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        // Most children differ in their first letter; that test is cheaper than a comparison.
        const char* childName = child.name();
        if (childName[0] == name.front() && name == childName) {
            found.push_back(child);
        }
    }
    return found;
}

bool isConnectedItem(std::string_view name) {
    return contains(kConnectedItems, name);
}

bool isMarker(std::string_view name) {
    return contains(kMarkers, name);
}

FCPXAnchor anchorOf(const pugi::xml_node& item) {
    if (item.type() != pugi::node_element || item.name() == "transition"sv) {
        return {};
    }
    FCPXAnchor anchor;
    anchor.item = item;
    anchor.container = item;
    if (item.name() == "audition"sv) {
        anchor.container = item.find_child(
            [](const pugi::xml_node& child) { return child.type() == pugi::node_element; });
    }
    anchor.offset = fcpxTime(item, "offset");
    anchor.start = fcpxTime(anchor.container, "start");
    anchor.duration = fcpxTime(anchor.container, "duration");
    return anchor;
}

pugi::xml_node insertConnectedItem(const pugi::xml_node& anchor, const char* name,
                                   const QString& version) {
    if (!contains(kAnchors, anchor.name())) {
        return {};
    }
    const bool atLeast14 = MQFCPXXMLParser::isVersionGreaterOrEqualThanOnePointFour(version);
    std::optional<pugi::xml_node> next = traditionalPlace(anchor);
    if (!next || !allowedBefore(anchor, *next, atLeast14)) {
        // Right after the anchor's own description.
        pugi::xml_node lastOwn;
        for (pugi::xml_node child : anchor.children()) {
            if (child.type() == pugi::node_element &&
                placeOf(child.name(), anchor.name(), atLeast14) == Place::Before) {
                lastOwn = child;
            }
        }
        next = lastOwn ? lastOwn.next_sibling() : anchor.first_child();
    }
    pugi::xml_node parent = anchor;
    return *next ? parent.insert_child_before(name, *next) : parent.append_child(name);
}

QString stringValue(const pugi::xml_node& element) {
    QString value;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            value += QString::fromUtf8(child.value());
        } else if (child.type() == pugi::node_element) {
            value += stringValue(child);
        }
    }
    return value;
}

void setAttribute(pugi::xml_node element, const char* name, const QString& value) {
    pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) {
        attribute = element.append_attribute(name);
    }
    attribute.set_value(value.toUtf8().constData());
}

QString fcpxTimeString(int64_t value, int64_t timescale) {
    return QStringLiteral("%1/%2s").arg(value).arg(timescale);
}
