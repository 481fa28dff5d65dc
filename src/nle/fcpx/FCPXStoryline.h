#pragma once

#include "model/MediaTime.h"

#include <QString>

#include <pugixml.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

// Items of the primary storyline as places that connected items hang from, shared by the reading
// and the writing of subtitle titles.

// An item of the primary storyline and the element its connected items live in. That is the item
// itself, except for an audition, whose connected items live in its first (active) alternative.
struct FCPXAnchor {
    pugi::xml_node item;
    pugi::xml_node container;
    MediaTime offset;   // the item's place on the storyline
    MediaTime start;    // the start of the container's own time
    MediaTime duration; // how long the item lasts on the storyline

    explicit operator bool() const { return bool(container); }
    // A time of the container's own time on the storyline.
    MediaTime toStoryline(const MediaTime& local) const { return local - start + offset; }
};

// Null for transitions and anything that is not an element.
FCPXAnchor anchorOf(const pugi::xml_node& item);

// A connected storyline of this many titles or more holds the subtitles of an earlier export.
inline constexpr size_t kSubtitleStorylineTitles = 10;
bool isSubtitleStoryline(const pugi::xml_node& spine);
// Whether an item of the primary storyline `storyline` has such a storyline connected.
bool holdsSubtitleStoryline(const pugi::xml_node& storyline);
// Six to nine titles connected to clips of the primary storyline are templates, not subtitles.
bool holdsTemplateTitles(const pugi::xml_node& storyline);

// The child elements of that name, in order.
std::vector<pugi::xml_node> childElements(const pugi::xml_node& parent, std::string_view name);

// Elements that are connected to another (clips, titles, storylines...), and markers of any kind.
bool isConnectedItem(std::string_view name);
bool isMarker(std::string_view name);

// A new, empty connected item (a storyline is "spine") in `anchor`, where the element order of
// the FCPX document type of `version` allows it: after the anchor's own parameters, timing and
// conform adjustments, before its markers, filters and metadata. The traditional places (before a
// clip's media, after a title's style definitions, after the last connected clip) are kept where
// they are allowed. Null when the element takes no connected items.
pugi::xml_node insertConnectedItem(const pugi::xml_node& anchor, const char* name,
                                   const QString& version);

// The text of an element and all its descendants, in document order.
QString stringValue(const pugi::xml_node& element);

// Sets the attribute, adding it when the element has none of that name.
void setAttribute(pugi::xml_node element, const char* name, const QString& value);

// "value/timescale" + "s", the form FCPX writes times in.
QString fcpxTimeString(int64_t value, int64_t timescale);
