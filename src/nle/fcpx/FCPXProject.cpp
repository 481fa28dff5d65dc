#include "nle/fcpx/FCPXProject.h"

#include "model/MQStringUtility.h"
#include "model/MQTimeUtility.h"
#include "model/Subtitle.h"
#include "nle/fcpx/FCPXModel.h"
#include "nle/fcpx/FCPXStoryline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace XMLElementUtility;

namespace {

Status formatError(const QString& detail) {
    return Status::failure(Status::Code::Malformed, kFCPXFormatErrorMessage, detail);
}

// The highest "lane" of any element of the document, and at least 1.
int32_t highestLane(const pugi::xml_document& document) {
    int32_t highest = 1;
    pugi::xml_node node = document.document_element();
    while (node) {
        // Parameters, most of a project's elements, are in no lane and hold nothing that is.
        const char* element = node.name();
        const bool parameter = element[0] == 'p' && std::string_view(element) == "param";
        if (!parameter) {
            if (const pugi::xml_attribute lane = node.attribute("lane")) {
                highest =
                    std::max(highest, MQStringUtility::intValue(QString::fromUtf8(lane.value())));
            }
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
        }
        node = node ? node.next_sibling() : node;
    }
    return highest;
}

// A title's texts. They follow its parameters, which can be many: the search goes backwards from
// the title's end and stops at them.
std::vector<pugi::xml_node> textsOf(const pugi::xml_node& title) {
    std::vector<pugi::xml_node> texts;
    for (pugi::xml_node child = title.last_child(); child; child = child.previous_sibling()) {
        const std::string_view name = child.name();
        if (name == "text") {
            texts.insert(texts.begin(), child);
        } else if (name == "param") {
            break;
        }
    }
    return texts;
}

// A line break inside a title must not end the editor line.
QString withReturnSymbols(QString text) {
    text.replace(QStringLiteral("\r\n"), QString(QChar(kReturnSymbol)));
    text.replace(u'\r', QChar(kReturnSymbol));
    text.replace(u'\n', QChar(kReturnSymbol));
    return text;
}

// The editor text of a title: its first text, and the second after a line break when a two-line
// title has one.
QString titleText(const std::vector<pugi::xml_node>& texts) {
    if (texts.empty()) {
        return QString();
    }
    QString text = withReturnSymbols(stringValue(texts[0]));
    if (texts.size() == 2) {
        const QString second = withReturnSymbols(stringValue(texts[1]));
        if (!second.isEmpty()) {
            text += QChar(kReturnSymbol) + second;
        }
    }
    return text;
}

class SubtitleReader {
public:
    SubtitleReader(FCPXProject& project, MediaTime tcStart)
        : project_(project), tcStart_(tcStart) {}

    // One editor line for a title whose start on the storyline is `start`. The first title read
    // becomes the template; with `anyTexts` false, the first with at most two texts.
    void read(const pugi::xml_node& title, const MediaTime& start, bool anyTexts) {
        const std::vector<pugi::xml_node> texts = textsOf(title);
        if (!project_.titleTemplate && (anyTexts || texts.size() <= 2)) {
            project_.titleTemplate = copyElement(title);
        }
        const MediaTime from = start - tcStart_;
        const MediaTime to = from + fcpxTime(title, "duration");
        QString& out = project_.editorText;
        out += timecode(from);
        out += titleText(texts);
        out += timecode(to);
        out += u'\n';
    }

private:
    // The code of the frame nearest to a time; "" before the sequence's start.
    QString timecode(const MediaTime& time) const {
        const __int128 units = __int128(time.value()) * project_.frameDurationDenominator;
        const __int128 frameUnits = __int128(time.timescale()) * project_.frameDurationNumerator;
        if (units < 0) {
            return QString();
        }
        const int64_t frame = int64_t((units + frameUnits / 2) / frameUnits);
        return MQTimeUtility::marqueeTimecodeFromFCPXFrame(frame, project_.frameDurationNumerator,
                                                           project_.frameDurationDenominator);
    }

    FCPXProject& project_;
    MediaTime tcStart_;
};

// Subtitles of an earlier export: every connected storyline of ten or more titles.
void readSubtitleStorylines(const pugi::xml_node& storyline, FCPXProject& project,
                            SubtitleReader& reader) {
    for (pugi::xml_node item : storyline.children()) {
        const FCPXAnchor anchor = anchorOf(item);
        if (!anchor) {
            continue;
        }
        for (pugi::xml_node spine : anchor.container.children("spine")) {
            const std::vector<pugi::xml_node> titles = childElements(spine, "title");
            project.fcpxChangeFontTitleArray.insert(project.fcpxChangeFontTitleArray.end(),
                                                    titles.begin(), titles.end());
            if (titles.size() < kSubtitleStorylineTitles) {
                continue;
            }
            const MediaTime spineStart = anchor.toStoryline(fcpxTime(spine, "offset"));
            for (const pugi::xml_node& title : titles) {
                reader.read(title, spineStart + fcpxTime(title, "offset"), false);
            }
        }
    }
}

// Titles connected to the items of the primary storyline. Six to nine of them directly on clips
// are taken to be templates, not subtitles: only the first is read.
void readConnectedTitles(const pugi::xml_node& storyline, FCPXProject& project,
                         SubtitleReader& reader) {
    const bool templatesOnly = holdsTemplateTitles(storyline);
    for (pugi::xml_node item : storyline.children()) {
        const FCPXAnchor anchor = anchorOf(item);
        const std::vector<pugi::xml_node> titles = childElements(anchor.container, "title");
        if (titles.empty()) {
            continue;
        }
        project.fcpxChangeFontTitleArray.insert(project.fcpxChangeFontTitleArray.end(),
                                                titles.begin(), titles.end());
        for (const pugi::xml_node& title : titles) {
            reader.read(title, anchor.toStoryline(fcpxTime(title, "offset")), true);
            if (templatesOnly) {
                return;
            }
        }
    }
}

// N and D of "N/Ds"; false unless both are positive integers.
bool readFrameDuration(const QString& frameDuration, int32_t& numerator, int32_t& denominator) {
    const QStringList parts = frameDuration.chopped(frameDuration.isEmpty() ? 0 : 1).split(u'/');
    if (parts.size() != 2) {
        return false;
    }
    numerator = MQStringUtility::intValue(parts[0]);
    denominator = MQStringUtility::intValue(parts[1]);
    return numerator > 0 && denominator > 0;
}

Result<FCPXProject> load(Result<Document> parsed, QByteArray xml) {
    if (!parsed) {
        return formatError(parsed.status().describe());
    }
    FCPXProject project;
    project.document = std::move(parsed).value();
    project.fcpxXML = std::move(xml);
    const pugi::xml_node sequence = MQFCPXXMLParser::sequenceElement(*project.document);
    if (!sequence) {
        return formatError(QStringLiteral("no sequence"));
    }
    project.seqFormat = QString::fromUtf8(sequence.attribute("format").value());
    const pugi::xml_node format =
        MQFCPXXMLParser::resourceElement(*project.document)
            .find_child_by_attribute("id", sequence.attribute("format").value());
    if (!format) {
        return formatError(
            QStringLiteral("no resource for the sequence format \"%1\"").arg(project.seqFormat));
    }
    const QString frameDuration = QString::fromUtf8(format.attribute("frameDuration").value());
    if (!readFrameDuration(frameDuration, project.frameDurationNumerator,
                           project.frameDurationDenominator)) {
        return formatError(QStringLiteral("the sequence format's frameDuration \"%1\" is not N/Ds")
                               .arg(frameDuration));
    }

    SubtitleReader reader(project, fcpxTime(sequence, "tcStart"));
    const pugi::xml_node storyline = sequence.child("spine");
    if (holdsSubtitleStoryline(storyline)) {
        readSubtitleStorylines(storyline, project, reader);
    } else {
        readConnectedTitles(storyline, project, reader);
    }
    if (!project.titleTemplate) {
        return Status::failure(Status::Code::Unsupported, kFCPXNoTitleTemplateMessage);
    }
    setAttribute(project.titleElement(), "lane",
                 QString::number(int64_t(highestLane(*project.document)) + 1));
    return project;
}

} // namespace

pugi::xml_node FCPXProject::titleElement() const {
    return titleTemplate ? titleTemplate->document_element() : pugi::xml_node();
}

Result<FCPXProject> findSubtitleTemplateFromFCPXXML(const QString& xml) {
    return findSubtitleTemplateFromFCPXXML(xml.toUtf8());
}

Result<FCPXProject> findSubtitleTemplateFromFCPXXML(const QByteArray& utf8) {
    return load(parseDocument(utf8), utf8);
}

Result<FCPXProject> loadFCPXFile(const QString& path) {
    const QFileInfo info(QDir::cleanPath(path));
    const QString file =
        info.isDir() ? QDir(path).filePath(QStringLiteral("Info.fcpxml")) : info.filePath();
    QFile input(file);
    if (!input.exists()) {
        return Status::failure(Status::Code::NotFound, QStringLiteral("Can not find %1").arg(file),
                               file);
    }
    if (!input.open(QIODevice::ReadOnly)) {
        return Status::failure(Status::Code::ReadFailed,
                               QStringLiteral("Can not read %1: %2").arg(file, input.errorString()),
                               file);
    }
    Result<FCPXProject> loaded = findSubtitleTemplateFromFCPXXML(input.readAll());
    if (loaded) {
        loaded->fcpxFilename = info.fileName();
    }
    return loaded;
}
