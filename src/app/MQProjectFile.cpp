/*
 * Stores a project as an XML property list whose root dictionary holds eight fixed keys. Reading
 * goes from the file through PropertyList::readDictionary, which parses with pugixml, unwraps an
 * optional plist root and recurses through readDict and readValue into a QVariantMap.
 * updateWithDictionary then takes each field through the DictionaryAccess getters, so a missing or
 * wrongly typed key gives an empty string or false. Writing runs the other way: toDictionary
 * builds the map, writeValue turns each QVariant into an element, writeDictionary adds the
 * declaration, doctype and plist root, and AtomicFile::write stores the bytes.
 */
#include "app/MQProjectFile.h"

#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <pugixml.hpp>

#include <sstream>

namespace {

// Key names in the stored dictionary; toDictionary and updateWithDictionary must use the same
// ones, or a saved field reads back as its default.
const QString kXml = QStringLiteral("xml");
const QString kFcpxXml = QStringLiteral("fcpxxml");
const QString kMovie = QStringLiteral("movie");
const QString kText = QStringLiteral("text");
const QString kNeedComposition = QStringLiteral("needComposition");
const QString kOnlyAssembleAudio = QStringLiteral("onlyAssembleAudio");
const QString kMainTrack = QStringLiteral("fcp7MovieMainTrackXMLString");
const QString kSecondTrack = QStringLiteral("fcp7MovieSecondTrackXMLString");

// Only the first text or CDATA child, as pugixml's child_value returns it; used for numbers, dates
// and data, where one text run is expected.
QString textOf(const pugi::xml_node& node) {
    return QString::fromUtf8(node.child_value());
}

// Joins every text and CDATA child, so a string split into a text run and a CDATA section is read
// whole; comments and nested elements inside it are skipped.
QString elementText(const pugi::xml_node& node) {
    QString text;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += QString::fromUtf8(child.value());
        }
    }
    return text;
}

// Skips comments, text and other non-element nodes from `node` onward; the null node it returns
// when no element follows ends the loops below.
pugi::xml_node nextElement(pugi::xml_node node) {
    while (node && node.type() != pugi::node_element) {
        node = node.next_sibling();
    }
    return node;
}

// Arrays and dictionaries nested deeper than this are read as nothing, like unknown elements: the
// reading recurses, and a crafted file must not exhaust the stack.
constexpr int kMaxNesting = 256;

// Declared ahead because readDict and readValue call each other.
QVariant readValue(const pugi::xml_node& node, int depth);

// Pairs each `key` element with the next element after it; other elements where a key is expected
// are skipped, and a key with nothing after it ends the dictionary. A repeated key keeps its last
// value, since insert replaces. Example: <key>a</key><string>x</string><key>b</key> gives {a:
// "x"}.
QVariantMap readDict(const pugi::xml_node& dict, int depth) {
    QVariantMap map;
    for (pugi::xml_node key = nextElement(dict.first_child()); key;
         key = nextElement(key.next_sibling())) {
        if (QLatin1String(key.name()) != QLatin1String("key")) {
            continue;
        }
        const pugi::xml_node value = nextElement(key.next_sibling());
        if (!value) {
            break;
        }
        map.insert(elementText(key), readValue(value, depth + 1));
        // Jumping to the value makes the next step start after it, so a value element named key is
        // not taken as the next key.
        key = value;
    }
    return map;
}

QVariant readValue(const pugi::xml_node& node, int depth) {
    const QLatin1String name(node.name());
    if (name == QLatin1String("string")) {
        return elementText(node);
    }
    if (name == QLatin1String("true")) {
        return true;
    }
    if (name == QLatin1String("false")) {
        return false;
    }
    if (name == QLatin1String("integer")) {
        // Text that is not an integer, such as "12x", gives 0; the value is held as a 64-bit
        // integer.
        return textOf(node).trimmed().toLongLong();
    }
    if (name == QLatin1String("real")) {
        return textOf(node).trimmed().toDouble();
    }
    if (name == QLatin1String("date")) {
        // A date not in ISO 8601 form gives an invalid QDateTime rather than a failure.
        return QDateTime::fromString(textOf(node).trimmed(), Qt::ISODate);
    }
    if (name == QLatin1String("data")) {
        // Characters outside the base64 alphabet are skipped instead of failing the decode.
        return QByteArray::fromBase64(textOf(node).toLatin1(),
                                      QByteArray::IgnoreBase64DecodingErrors);
    }
    // Placed after the scalars, so only arrays and dicts are cut off; at depth 256 they become an
    // invalid QVariant.
    if (depth >= kMaxNesting) {
        return {};
    }
    if (name == QLatin1String("array")) {
        QVariantList list;
        for (pugi::xml_node child = nextElement(node.first_child()); child;
             child = nextElement(child.next_sibling())) {
            list.push_back(readValue(child, depth + 1));
        }
        return list;
    }
    if (name == QLatin1String("dict")) {
        return readDict(node, depth);
    }
    // An unknown element gives an invalid QVariant, which readDict still inserts under its key and
    // an array still appends.
    return {};
}

// Maps a QVariant onto the element for its type; any type not listed, including dates and byte
// arrays, is written as a string of its toString text and reads back as a string.
void writeValue(pugi::xml_node parent, const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        // Saved as an open and close tag pair; writeDictionary later collapses it to the short
        // form.
        parent.append_child(value.toBool() ? "true" : "false");
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Going through toString keeps 64-bit and unsigned values exact instead of rounding
        // through a double.
        parent.append_child("integer").text().set(value.toString().toUtf8().constData());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        parent.append_child("real").text().set(value.toDouble());
        return;
    case QMetaType::QVariantMap: {
        pugi::xml_node dict = parent.append_child("dict");
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            // Each key element is followed directly by its value element, the pairing readDict
            // expects; QVariantMap iterates in key order, so keys come out sorted.
            dict.append_child("key").text().set(it.key().toUtf8().constData());
            writeValue(dict, it.value());
        }
        return;
    }
    case QMetaType::QVariantList: {
        pugi::xml_node array = parent.append_child("array");
        for (const QVariant& item : value.toList()) {
            writeValue(array, item);
        }
        return;
    }
    default:
        parent.append_child("string").text().set(value.toString().toUtf8().constData());
        return;
    }
}

} // namespace

namespace PropertyList {

// Gives nullopt for XML that does not parse or whose root, after an optional plist wrapper, is not
// a dict; otherwise the dictionary, even when some values are unknown.
std::optional<QVariantMap> readDictionary(const QByteArray& xml) {
    pugi::xml_document document;
    // White-space-only strings (an editor text of blank lines) are values too.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
    if (!document.load_buffer(xml.constData(), size_t(xml.size()), options)) {
        return std::nullopt;
    }
    pugi::xml_node root = document.document_element();
    if (QLatin1String(root.name()) == QLatin1String("plist")) {
        // Under a plist root only the first child element is read; any after it are ignored.
        root = nextElement(root.first_child());
    }
    if (!root || QLatin1String(root.name()) != QLatin1String("dict")) {
        return std::nullopt;
    }
    return readDict(root, 0);
}

QByteArray writeDictionary(const QVariantMap& dictionary) {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    document.append_child(pugi::node_doctype)
        .set_value("plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    pugi::xml_node plist = document.append_child("plist");
    plist.append_attribute("version") = "1.0";
    writeValue(plist, dictionary);
    std::ostringstream out;
    // format_no_empty_element_tags makes an empty string print as an open and close pair; the
    // replacements below restore the short form for booleans only.
    document.save(out, "\t", pugi::format_default | pugi::format_no_empty_element_tags,
                  pugi::encoding_utf8);
    QByteArray bytes = QByteArray::fromStdString(out.str());
    // A raw carriage return would come back as a line feed.
    bytes.replace('\r', "&#13;");
    // Apple writes booleans as empty elements.
    bytes.replace("<true></true>", "<true/>").replace("<false></false>", "<false/>");
    return bytes;
}

} // namespace PropertyList

namespace DictionaryAccess {

// An integer or boolean under the key is not converted; it gives the default.
QString getStringValueForKey(const QVariantMap& dictionary, const QString& key,
                             const QString& defaultValue) {
    const QVariant value = dictionary.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : defaultValue;
}

// An empty or blank string gives false, not the default. Examples: " yes" gives true, "0" gives
// false, "no" gives false, an absent key gives defaultValue.
bool getBoolValueForKey(const QVariantMap& dictionary, const QString& key, bool defaultValue) {
    const QVariant value = dictionary.value(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() != 0.0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) {
            return false;
        }
        const QChar c = text.front();
        return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
    }
    default:
        return defaultValue;
    }
}

} // namespace DictionaryAccess

// Any failure, whether a missing file or bad XML, is dropped and a default project returned;
// callers that need the reason use read.
MQProjectFile MQProjectFile::initWithFilePath(const QString& path) {
    return read(path).valueOr(MQProjectFile());
}

Result<MQProjectFile> MQProjectFile::read(const QString& path) {
    // Builds every failure with the path in native separators, keeping the raw path as the
    // status's own path.
    const auto cannotOpen = [&path](Status::Code code, const QString& reason) {
        return Status::failure(code,
                               QStringLiteral("The project \"%1\" cannot be opened: %2")
                                   .arg(QDir::toNativeSeparators(path), reason),
                               path);
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // exists() after a failed open tells a missing file (NotFound) from one that is present
        // but unreadable (ReadFailed).
        return cannotOpen(file.exists() ? Status::Code::ReadFailed : Status::Code::NotFound,
                          file.errorString());
    }
    const std::optional<QVariantMap> dictionary = PropertyList::readDictionary(file.readAll());
    if (!dictionary) {
        return cannotOpen(Status::Code::Malformed, QStringLiteral("not a property list"));
    }
    MQProjectFile project;
    project.updateWithDictionary(*dictionary);
    return project;
}

// Every field is assigned, so one absent from the dictionary is reset to empty or false rather
// than kept from before.
void MQProjectFile::updateWithDictionary(const QVariantMap& dictionary) {
    using namespace DictionaryAccess;
    fcp7XMLString = getStringValueForKey(dictionary, kXml, {});
    fcpxXMLString = getStringValueForKey(dictionary, kFcpxXml, {});
    moviePath = getStringValueForKey(dictionary, kMovie, {});
    subtitleText = getStringValueForKey(dictionary, kText, {});
    needComposition = getBoolValueForKey(dictionary, kNeedComposition, false);
    onlyAssembleAudio = getBoolValueForKey(dictionary, kOnlyAssembleAudio, false);
    fcp7MovieMainTrackXMLString = getStringValueForKey(dictionary, kMainTrack, {});
    fcp7MovieSecondTrackXMLString = getStringValueForKey(dictionary, kSecondTrack, {});
}

// Always writes all eight keys, empty strings included.
QVariantMap MQProjectFile::toDictionary() const {
    return {
        {kXml, fcp7XMLString},
        {kFcpxXml, fcpxXMLString},
        {kMovie, moviePath},
        {kText, subtitleText},
        {kNeedComposition, needComposition},
        {kOnlyAssembleAudio, onlyAssembleAudio},
        {kMainTrack, fcp7MovieMainTrackXMLString},
        {kSecondTrack, fcp7MovieSecondTrackXMLString},
    };
}

// On failure the AtomicFile status code is kept and its message wrapped with the target path;
// success returns that status unchanged.
Status MQProjectFile::writeToUrl(const QString& path) const {
    const Status status = AtomicFile::write(path, PropertyList::writeDictionary(toDictionary()));
    if (!status) {
        return Status::failure(status.code,
                               QStringLiteral("The project could not be saved to \"%1\": %2")
                                   .arg(QDir::toNativeSeparators(path), status.message),
                               path);
    }
    return status;
}
