#include "nle/fcpx/FCPXSubtitleExport.h"

#include "model/MQStringUtility.h"
#include "model/Subtitle.h"
#include "nle/fcpx/FCPXModel.h"
#include "nle/fcpx/FCPXStoryline.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <numeric>

using namespace XMLElementUtility;

namespace FCPXSubtitleExport {

namespace {

const QString kIdPrefix = QStringLiteral("marquee_ts");

QString fromSuffix() {
    return QStringLiteral(" from %1 ").arg(MQExporter::kApplicationName);
}

// Times of the storyline are worked out in 128 bits: the absurd times of a broken file must not
// overflow, and are held to 64 bits when written.
using Units = __int128;

QString timeString(Units value, int64_t timescale) {
    const Units held = std::clamp<Units>(value, std::numeric_limits<int64_t>::min(),
                                         std::numeric_limits<int64_t>::max());
    return fcpxTimeString(int64_t(held), timescale);
}

// `time` rounded to the nearest frame of N/D.
Units nearestFrame(const MediaTime& time, int32_t numerator, int32_t denominator) {
    const Units units = Units(time.value()) * denominator;
    const Units frameUnits = Units(time.timescale()) * numerator;
    const Units half = frameUnits / 2;
    return units >= 0 ? (units + half) / frameUnits : -((-units + half) / frameUnits);
}

// A time base that holds `timescale` exactly, when one fits in 32 bits.
int64_t widenedTimeBase(int64_t timeBase, int64_t timescale) {
    if (timescale <= 0 || timeBase % timescale == 0) {
        return timeBase;
    }
    const int64_t widened = getLeastCommonMultiple(timeBase, timescale);
    return widened > 0 && widened <= std::numeric_limits<int32_t>::max() ? widened : timeBase;
}

// Writes the subtitle titles: copies of the template's look, without what belongs to the one
// title it was taken from (clips connected to it, its markers, being switched off, its place).
// The template is parsed into the storyline's own document once, so that the copies share its
// strings rather than each allocating them again.
class TitleWriter {
public:
    TitleWriter(pugi::xml_node storyline, const pugi::xml_node& templateTitle, const QString& start)
        : storyline_(storyline) {
        const QByteArray text = serializeUtf8(templateTitle, true);
        storyline_.append_buffer(text.constData(), size_t(text.size()), pugi::parse_default,
                                 pugi::encoding_utf8);
        blueprint_ = storyline_.last_child();
        for (pugi::xml_node child = blueprint_.first_child(); child;) {
            const pugi::xml_node next = child.next_sibling();
            if (isConnectedItem(child.name()) || isMarker(child.name())) {
                blueprint_.remove_child(child);
            }
            child = next;
        }
        for (const char* attribute : {"lane", "offset", "enabled", "start"}) {
            blueprint_.remove_attribute(attribute);
        }
        if (!start.isEmpty()) {
            setAttribute(blueprint_, "start", start);
        }
        // Which of the title's own definitions each run uses.
        std::vector<std::string_view> definitionIds;
        for (pugi::xml_node definition : blueprint_.children("text-style-def")) {
            definitionIds.emplace_back(definition.attribute("id").value());
        }
        definitions_ = definitionIds.size();
        size_t texts = 0;
        for (pugi::xml_node text : blueprint_.children("text")) {
            ++texts;
            for (pugi::xml_node run : text.children("text-style")) {
                const auto used = std::find(definitionIds.begin(), definitionIds.end(),
                                            std::string_view(run.attribute("ref").value()));
                runDefinitions_.push_back(
                    used == definitionIds.end() ? -1 : int(used - definitionIds.begin()));
            }
        }
        styled_ = !runDefinitions_.empty();
        twoLines_ = styled_ && texts == 2;
    }
    ~TitleWriter() { storyline_.remove_child(blueprint_); }
    TitleWriter(const TitleWriter&) = delete;
    TitleWriter& operator=(const TitleWriter&) = delete;

    // A title for subtitle `number` holding `text` (line breaks as "\n").
    pugi::xml_node write(int64_t number, const QString& text) {
        if (!styled_) {
            pugi::xml_node title = storyline_.append_child("title");
            for (pugi::xml_attribute attribute : blueprint_.attributes()) {
                title.append_copy(attribute);
            }
            setAttribute(title, "name", text);
            title.append_child("text").text().set(text.toUtf8().constData());
            return title;
        }
        pugi::xml_node title = storyline_.append_copy(blueprint_);
        setAttribute(title, "name", text);
        fillText(title, number, text);
        return title;
    }

private:
    // Renames the title's style definitions for subtitle `number` and puts the text into its
    // runs: a two-line title takes the text's first line in its first text and the rest in its
    // second; another takes it in its first run, or split after the first line break over its
    // first two runs when it has two definitions. Runs the text does not reach are emptied, so
    // that no text of the template shows in a subtitle.
    void fillText(pugi::xml_node title, int64_t number, const QString& text) const {
        const QString base = kIdPrefix + QString::number(number);
        QStringList ids =
            twoLines_ ? QStringList{base + QStringLiteral("_1"), base + QStringLiteral("_2")}
                      : QStringList{base, base + QStringLiteral("_2")};
        for (size_t k = 2; k < definitions_; ++k) {
            ids.append(base + QStringLiteral("_%1").arg(k + 1));
        }
        size_t k = 0;
        for (pugi::xml_node definition : title.children("text-style-def")) {
            setAttribute(definition, "id", ids[qsizetype(k++)]);
        }

        const qsizetype lineBreak = text.indexOf(u'\n');
        QString first = text;
        QString second;
        if (lineBreak >= 0 && (twoLines_ || definitions_ >= 2)) {
            // A two-line title drops the break; two runs of one text keep it in the first.
            first = text.left(twoLines_ ? lineBreak : lineBreak + 1);
            second = text.mid(lineBreak + 1);
        }
        size_t r = 0;
        for (pugi::xml_node textElement : title.children("text")) {
            for (pugi::xml_node run : textElement.children("text-style")) {
                const int used = runDefinitions_[r];
                if (r == 0 && definitions_ > 0) {
                    setAttribute(run, "ref", ids[0]);
                    run.text().set(first.toUtf8().constData());
                } else if (r == 1 && (definitions_ >= 2 || (twoLines_ && definitions_ == 1))) {
                    setAttribute(run, "ref", ids[definitions_ >= 2 ? 1 : 0]);
                    run.text().set(second.toUtf8().constData());
                } else {
                    if (used >= 0) {
                        setAttribute(run, "ref", ids[used]);
                    }
                    run.text().set(r == 0 ? first.toUtf8().constData() : "");
                }
                ++r;
            }
        }
    }

    pugi::xml_node storyline_;
    pugi::xml_node blueprint_;
    size_t definitions_ = 0;
    std::vector<int> runDefinitions_; // index of each run's definition; -1 when not the title's
    bool styled_ = false;
    bool twoLines_ = false;
};

// The highest number of our title style ids already in the document, so that new ones are
// unique next to subtitles an export keeps.
int64_t highestSubtitleNumber(const pugi::xml_node& document) {
    int64_t highest = 0;
    static const Query styleIds("//text-style-def/@id");
    for (const pugi::xpath_node& found : styleIds.nodes(document)) {
        const QString id = QString::fromUtf8(found.attribute().value());
        if (id.startsWith(kIdPrefix)) {
            highest = std::max(
                highest, MQStringUtility::integerValue(QStringView(id).mid(kIdPrefix.size())));
        }
    }
    return highest;
}

// The decision the load makes too: replace an earlier export's storyline when there is one,
// otherwise the titles connected to the items, unless they are templates.
void removeEarlierSubtitles(const pugi::xml_node& storyline) {
    if (holdsSubtitleStoryline(storyline)) {
        delSpine(storyline);
    } else if (!holdsTemplateTitles(storyline)) {
        delTitle(storyline);
    }
}

void renameOldLayoutProject(const pugi::xml_node& root, const QDateTime& now) {
    pugi::xml_node project = root.child("project");
    if (!project) {
        return;
    }
    const QString suffix = QStringLiteral(" from %1 at ").arg(MQExporter::kApplicationName);
    QString name = QString::fromUtf8(project.attribute("name").value());
    if (const qsizetype cut = name.indexOf(suffix); cut >= 0) {
        name.truncate(cut);
    }
    setAttribute(project, "name",
                 name + suffix + now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")));
}

std::shared_ptr<pugi::xml_document> copyDocument(const FCPXProject& project) {
    auto copy = std::make_shared<pugi::xml_document>();
    copy->reset(*project.document);
    return copy;
}

} // namespace

QString importFirstMessage(const QString& bundleName) {
    return QStringLiteral("You should import Final Cut Pro X XML file before export. Please import "
                          "the file by choose %1 menu File. Please copy your text with timecode "
                          "generated for later reuse.")
        .arg(bundleName);
}

std::vector<ExtractedSubtitle> subtitleLines(const FCPXProject& project, const QString& editorText,
                                             double movieDuration) {
    return MQExporter::generateSubtitleLines(editorText, movieDuration,
                                             project.frameDurationNumerator,
                                             project.frameDurationDenominator);
}

Status genTitle(pugi::xml_node storyline, const FCPXProject& project,
                const std::vector<ExtractedSubtitle>& lines, const MediaTime& tcStart) {
    if (lines.empty()) {
        return Status::success();
    }
    const int32_t N = project.frameDurationNumerator;
    const int32_t D = project.frameDurationDenominator;
    const MediaTime firstStart(lines.front().startNumerator, D);

    FCPXAnchor anchor;
    for (pugi::xml_node item : storyline.children()) {
        const FCPXAnchor candidate = anchorOf(item);
        if (candidate && candidate.offset + candidate.duration > tcStart + firstStart) {
            anchor = candidate;
            break;
        }
    }
    const QString version =
        QString::fromUtf8(project.document->document_element().attribute("version").value());
    pugi::xml_node spine =
        anchor ? insertConnectedItem(anchor.container, "spine", version) : pugi::xml_node();
    if (!spine) {
        return Status::failure(Status::Code::Unsupported, kNoPlaceForSubtitlesMessage);
    }

    // Every time is written over one time base: the sequence duration's, widened until it holds
    // the frame duration and every time the storyline's place is made of.
    const QStringList durationParts =
        splitFCPXFormatTime(QString::fromUtf8(storyline.parent().attribute("duration").value()));
    int64_t timeBase = MQStringUtility::integerValue(durationParts.value(1));
    if (timeBase <= 0 || timeBase > std::numeric_limits<int32_t>::max()) {
        timeBase = D;
    }
    // The subtitles' frames must be exact; the storyline's place is exact where the base allows.
    timeBase = widenedTimeBase(timeBase, D);
    if (timeBase % D != 0) {
        timeBase = D;
    }
    for (const MediaTime& time : {MediaTime(N, D), tcStart, anchor.offset, anchor.start}) {
        timeBase = widenedTimeBase(timeBase, time.timescale());
    }
    const Units perUnit = timeBase / D; // time-base units per numerator unit
    const auto units = [timeBase](const MediaTime& time) -> Units {
        return time.convertScale(int32_t(timeBase)).value();
    };

    const pugi::xml_node templateTitle = project.titleElement();
    // Titles and gaps start on a frame, whatever the template says.
    QString start;
    if (templateTitle.attribute("start")) {
        const Units frame = nearestFrame(fcpxTime(templateTitle, "start"), N, D);
        start = timeString(frame * N * perUnit, timeBase);
    }
    const int64_t numberBase = std::min<int64_t>(highestSubtitleNumber(storyline.root()),
                                                 std::numeric_limits<int32_t>::max());
    setAttribute(spine, "lane", QString::fromUtf8(templateTitle.attribute("lane").value()));
    setAttribute(spine, "offset",
                 timeString(units(tcStart) + firstStart.value() * perUnit - units(anchor.offset) +
                                units(anchor.start),
                            timeBase));
    TitleWriter titles(spine, templateTitle, start);

    Units cursor = 0;                                 // time-base units into the storyline
    Units previousEnd = lines.front().startNumerator; // numerator units
    for (size_t i = 0; i < lines.size(); ++i) {
        const ExtractedSubtitle& line = lines[i];
        if (line.endNumerator < line.startNumerator) {
            continue;
        }
        // A subtitle starting before the previous one ends waits for it; a later one keeps its
        // own times.
        const Units begin = std::max<Units>(line.startNumerator, previousEnd);
        const Units end = line.endNumerator > begin
                              ? Units(line.endNumerator)
                              : begin + line.endNumerator - line.startNumerator;
        if (begin > previousEnd) {
            pugi::xml_node gap = spine.append_child("gap");
            setAttribute(gap, "offset", timeString(cursor, timeBase));
            setAttribute(gap, "name", QStringLiteral("Gap"));
            setAttribute(gap, "duration", timeString((begin - previousEnd) * perUnit, timeBase));
            if (!start.isEmpty()) {
                setAttribute(gap, "start", start);
            }
            cursor += (begin - previousEnd) * perUnit;
        }
        QString text = line.text;
        text.replace(QChar(kReturnSymbol), u'\n');
        pugi::xml_node title = titles.write(numberBase + int64_t(i) + 1, text);
        if (cursor > 0) {
            setAttribute(title, "offset", timeString(cursor, timeBase));
        }
        setAttribute(title, "duration", timeString((end - begin) * perUnit, timeBase));
        if (!spine.attribute("format")) {
            setAttribute(spine, "format", project.seqFormat);
        }
        cursor += (end - begin) * perUnit;
        previousEnd = end;
    }
    return Status::success();
}

Result<QByteArray> genFCPXXml(const FCPXProject& project,
                              const std::vector<ExtractedSubtitle>& lines, const QDateTime& now) {
    const std::shared_ptr<pugi::xml_document> copy = copyDocument(project);
    const pugi::xml_node sequence = MQFCPXXMLParser::sequenceElement(*copy);
    const pugi::xml_node storyline = sequence.child("spine");
    removeEarlierSubtitles(storyline);
    if (Status placed = genTitle(storyline, project, lines, fcpxTime(sequence, "tcStart"));
        !placed) {
        return placed;
    }
    renameOldLayoutProject(copy->document_element(), now);
    return serializeUtf8(*copy);
}

Result<QByteArray> genEmptyFCPXXml(const FCPXProject& project,
                                   const std::vector<ExtractedSubtitle>& lines,
                                   const QDateTime& now) {
    const std::shared_ptr<pugi::xml_document> copy = copyDocument(project);
    pugi::xml_node sequence = MQFCPXXMLParser::sequenceElement(*copy);
    pugi::xml_node storyline = sequence.child("spine");
    if (!storyline) {
        const pugi::xml_node note = sequence.child("note");
        storyline =
            note ? sequence.insert_child_after("spine", note) : sequence.prepend_child("spine");
    }
    while (storyline.first_child()) {
        storyline.remove_child(storyline.first_child());
    }
    // Long enough for the last subtitle, which ends on a frame.
    int64_t lastEnd = 0;
    for (const ExtractedSubtitle& line : lines) {
        lastEnd = std::max(lastEnd, line.endNumerator);
    }
    const MediaTime subtitlesEnd(lastEnd, project.frameDurationDenominator);
    if (subtitlesEnd > fcpxTime(sequence, "duration")) {
        setAttribute(sequence, "duration",
                     fcpxTimeString(lastEnd, project.frameDurationDenominator));
    }
    // The gap starts where the sequence does, as every item of a primary storyline.
    const QString tcStart = QString::fromUtf8(sequence.attribute("tcStart").value());
    pugi::xml_node gap = storyline.append_child("gap");
    setAttribute(gap, "offset", tcStart.isEmpty() ? QStringLiteral("0s") : tcStart);
    setAttribute(gap, "name", QStringLiteral("gap"));
    setAttribute(gap, "duration", QString::fromUtf8(sequence.attribute("duration").value()));
    setAttribute(gap, "start", QStringLiteral("0s"));
    if (Status placed = genTitle(storyline, project, lines, fcpxTime(sequence, "tcStart"));
        !placed) {
        return placed;
    }
    renameOldLayoutProject(copy->document_element(), now);
    return serializeUtf8(*copy);
}

Status saveFCPXExport(const FCPXProject& project, const std::vector<ExtractedSubtitle>& lines,
                      const QString& mainPath, const QString& emptyPath, const QDateTime& now) {
    Result<QByteArray> main = genFCPXXml(project, lines, now);
    if (!main) {
        return main.status();
    }
    std::vector<AtomicFile::Output> outputs = {{mainPath, std::move(main).value()}};
    if (!emptyPath.isEmpty()) {
        Result<QByteArray> empty = genEmptyFCPXXml(project, lines, now);
        if (!empty) {
            return empty.status();
        }
        outputs.push_back({emptyPath, std::move(empty).value()});
    }
    return AtomicFile::writeAll(outputs);
}

void delSpine(const pugi::xml_node& storyline) {
    for (pugi::xml_node item : storyline.children()) {
        pugi::xml_node container = anchorOf(item).container;
        for (pugi::xml_node spine = container.child("spine"); spine;) {
            const pugi::xml_node next = spine.next_sibling("spine");
            if (isSubtitleStoryline(spine)) {
                container.remove_child(spine);
            }
            spine = next;
        }
    }
}

void delTitle(const pugi::xml_node& storyline) {
    for (pugi::xml_node item : storyline.children()) {
        pugi::xml_node container = anchorOf(item).container;
        while (const pugi::xml_node title = container.child("title")) {
            container.remove_child(title);
        }
    }
}

QStringList splitFCPXFormatTime(const QString& time) {
    if (time.isEmpty()) {
        return {QStringLiteral("0"), QStringLiteral("0")};
    }
    QStringList parts = time.chopped(1).split(u'/');
    if (parts.size() == 1) {
        parts.append(QStringLiteral("1"));
    }
    return parts;
}

int64_t getLeastCommonMultiple(int64_t x, int64_t y) {
    return std::lcm(x, y);
}

QString fcpxExportFileName(const QString& fcpxFilename, const QDateTime& now) {
    if (fcpxFilename.isEmpty()) {
        return QStringLiteral("output.fcpxml");
    }
    QString name = QFileInfo(fcpxFilename).completeBaseName();
    if (const qsizetype cut = name.indexOf(fromSuffix()); cut >= 0) {
        name.truncate(cut);
    }
    return name + fromSuffix() + now.toString(QStringLiteral("yyyyMMddHHmmss")) +
           QStringLiteral(".fcpxml");
}

QString withFcpxmlExtension(const QString& path) {
    return QFileInfo(path).suffix() == QLatin1String("fcpxml") ? path
                                                               : path + QStringLiteral(".fcpxml");
}

QString emptyProjectPath(const QString& mainPath) {
    const QFileInfo main(mainPath);
    return main.dir().filePath(QStringLiteral("Empty project with just subtitles-") +
                               main.fileName());
}

} // namespace FCPXSubtitleExport
