#include "nle/fcpx/FCPXSubtitleExport.h"

#include "model/MQStringUtility.h"
#include "model/Subtitle.h"
#include "nle/fcpx/FCPXModel.h"
#include "nle/fcpx/FCPXStoryline.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <limits>
#include <numeric>

using namespace XMLElementUtility;

namespace FCPXSubtitleExport {

namespace {

constexpr size_t kSubtitleStorylineTitles = 10;
const QString kIdPrefix = QStringLiteral("marquee_ts");

QString fromSuffix() {
    return QStringLiteral(" from %1 ").arg(MQExporter::kApplicationName);
}

// `time` rounded to the nearest frame of N/D.
int64_t nearestFrame(const MediaTime& time, int32_t numerator, int32_t denominator) {
    const __int128 units = __int128(time.value()) * denominator;
    const __int128 frameUnits = __int128(time.timescale()) * numerator;
    const __int128 half = frameUnits / 2;
    return int64_t(units >= 0 ? (units + half) / frameUnits : -((-units + half) / frameUnits));
}

// A time base that holds `timescale` exactly, when one fits in 32 bits.
int64_t widenedTimeBase(int64_t timeBase, int64_t timescale) {
    if (timescale <= 0 || timeBase % timescale == 0) {
        return timeBase;
    }
    const int64_t widened = getLeastCommonMultiple(timeBase, timescale);
    return widened > 0 && widened <= std::numeric_limits<int32_t>::max() ? widened : timeBase;
}

// The template as every subtitle title starts: its look without the things that belong to the
// one title it was copied from (clips connected to it, its markers, being switched off, its
// place).
struct TitleBlueprint {
    pugi::xml_document document;
    pugi::xml_node title;
    QString ref;
    bool styled = false; // has text-style runs to carry the text
    bool twoLines = false;

    explicit TitleBlueprint(const pugi::xml_node& templateTitle) {
        title = document.append_copy(templateTitle);
        ref = QString::fromUtf8(title.attribute("ref").value());
        for (pugi::xml_node child = title.first_child(); child;) {
            const pugi::xml_node next = child.next_sibling();
            if (isConnectedItem(child.name()) || isMarker(child.name())) {
                title.remove_child(child);
            }
            child = next;
        }
        for (const char* attribute : {"lane", "offset", "enabled"}) {
            title.remove_attribute(attribute);
        }
        for (pugi::xml_node text : title.children("text")) {
            styled = styled || text.child("text-style");
        }
        twoLines = styled && countTexts() == 2;
    }

    size_t countTexts() const {
        const auto texts = title.children("text");
        return size_t(std::distance(texts.begin(), texts.end()));
    }
};

// Renames the title's style definitions for subtitle `number` and puts `text` into its runs:
// a two-line title takes the text's first line in its first text and the rest in its second;
// another styled title takes it in its first run, or split after the first line break over its
// first two runs when it has two definitions. Runs left over are emptied, so that no text of
// the template shows in a subtitle.
void fillTitleText(pugi::xml_node title, bool twoLines, int64_t number, const QString& text) {
    std::vector<pugi::xml_node> definitions;
    for (pugi::xml_node definition : title.children("text-style-def")) {
        definitions.push_back(definition);
    }
    std::vector<pugi::xml_node> runs;
    for (pugi::xml_node textElement : title.children("text")) {
        for (pugi::xml_node run : textElement.children("text-style")) {
            runs.push_back(run);
        }
    }
    const QString base = kIdPrefix + QString::number(number);
    const qsizetype lineBreak = text.indexOf(u'\n');
    QString first = text;
    QString second;
    QStringList ids;
    if (twoLines) {
        if (lineBreak >= 0) {
            first = text.left(lineBreak);
            second = text.mid(lineBreak + 1);
        }
        ids = {base + QStringLiteral("_1"), base + QStringLiteral("_2")};
    } else {
        if (definitions.size() >= 2 && lineBreak >= 0) {
            first = text.left(lineBreak + 1);
            second = text.mid(lineBreak + 1);
        }
        ids = {base, base + QStringLiteral("_2")};
    }
    // Every definition gets an id of this title, and runs follow their definition's new id.
    QHash<QByteArray, QByteArray> renamed;
    for (size_t k = 0; k < definitions.size(); ++k) {
        const QString id =
            k < 2 ? ids[qsizetype(k)] : base + QStringLiteral("_%1").arg(qsizetype(k) + 1);
        renamed.insert(definitions[k].attribute("id").value(), id.toUtf8());
        setAttribute(definitions[k], "id", id);
    }
    for (pugi::xml_node run : runs) {
        const auto found = renamed.constFind(run.attribute("ref").value());
        if (found != renamed.cend()) {
            run.attribute("ref").set_value(found->constData());
        }
        run.text().set("");
    }
    if (runs.empty() || definitions.empty()) {
        if (!runs.empty()) {
            runs[0].text().set(first.toUtf8().constData());
        }
        return;
    }
    setAttribute(runs[0], "ref", ids[0]);
    runs[0].text().set(first.toUtf8().constData());
    if (runs.size() >= 2 && (definitions.size() >= 2 || twoLines)) {
        setAttribute(runs[1], "ref", definitions.size() >= 2 ? ids[1] : ids[0]);
        runs[1].text().set(second.toUtf8().constData());
    }
}

// The highest number of our title style ids already in the document, so that new ones are
// unique next to subtitles an export keeps.
int64_t highestSubtitleNumber(const pugi::xml_node& document) {
    int64_t highest = 0;
    for (const pugi::xpath_node& found : nodes(document, "//text-style-def/@id")) {
        const QString id = QString::fromUtf8(found.attribute().value());
        if (id.startsWith(kIdPrefix)) {
            highest = std::max(
                highest, MQStringUtility::integerValue(QStringView(id).mid(kIdPrefix.size())));
        }
    }
    return highest;
}

size_t countTitles(const pugi::xml_node& element) {
    const auto titles = element.children("title");
    return size_t(std::distance(titles.begin(), titles.end()));
}

// The decision the load makes too: replace an earlier export's storyline when there is one,
// otherwise the titles connected to the items (unless six to nine titles sit on clips, which
// are templates).
void removeEarlierSubtitles(const pugi::xml_node& storyline) {
    bool exported = false;
    for (pugi::xml_node item : storyline.children()) {
        if (const FCPXAnchor anchor = anchorOf(item)) {
            for (pugi::xml_node spine : anchor.container.children("spine")) {
                exported = exported || countTitles(spine) >= kSubtitleStorylineTitles;
            }
        }
    }
    if (exported) {
        delSpine(storyline);
        return;
    }
    const size_t clipTitles = nodes(storyline, "clip/title").size();
    if (clipTitles < 6 || clipTitles > 9) {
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
    if (timeBase <= 0) {
        timeBase = D;
    }
    for (const MediaTime& time : {MediaTime(N, D), tcStart, anchor.offset, anchor.start}) {
        timeBase = widenedTimeBase(timeBase, time.timescale());
    }
    const int64_t perUnit = timeBase / D; // time-base units per numerator unit
    const auto units = [timeBase](const MediaTime& time) {
        return time.convertScale(int32_t(timeBase)).value();
    };

    const pugi::xml_node templateTitle = project.titleElement();
    const TitleBlueprint blueprint(templateTitle);
    const QString lane = QString::fromUtf8(templateTitle.attribute("lane").value());
    // Titles and gaps start on a frame, whatever the template says.
    QString start;
    if (templateTitle.attribute("start")) {
        const int64_t frame = nearestFrame(fcpxTime(templateTitle, "start"), N, D);
        start = fcpxTimeString(frame * N * perUnit, timeBase);
    }
    const int64_t numberBase = highestSubtitleNumber(storyline.root());
    setAttribute(spine, "lane", lane);
    setAttribute(spine, "offset",
                 fcpxTimeString(units(tcStart) + firstStart.value() * perUnit -
                                    units(anchor.offset) + units(anchor.start),
                                timeBase));

    int64_t cursor = 0;                                 // time-base units into the storyline
    int64_t previousEnd = lines.front().startNumerator; // numerator units
    for (size_t i = 0; i < lines.size(); ++i) {
        const ExtractedSubtitle& line = lines[i];
        if (line.endNumerator < line.startNumerator) {
            continue;
        }
        // A subtitle starting before the previous one ends waits for it; a later one keeps its
        // own times.
        const int64_t begin = std::max(line.startNumerator, previousEnd);
        const int64_t end = line.endNumerator > begin
                                ? line.endNumerator
                                : begin + line.endNumerator - line.startNumerator;
        if (begin > previousEnd) {
            pugi::xml_node gap = spine.append_child("gap");
            setAttribute(gap, "offset", fcpxTimeString(cursor, timeBase));
            setAttribute(gap, "name", QStringLiteral("Gap"));
            setAttribute(gap, "duration",
                         fcpxTimeString((begin - previousEnd) * perUnit, timeBase));
            if (!start.isEmpty()) {
                setAttribute(gap, "start", start);
            }
            cursor += (begin - previousEnd) * perUnit;
        }
        pugi::xml_node title =
            blueprint.styled ? spine.append_copy(blueprint.title) : spine.append_child("title");
        if (cursor > 0) {
            setAttribute(title, "offset", fcpxTimeString(cursor, timeBase));
        }
        QString text = line.text;
        text.replace(QChar(kReturnSymbol), u'\n');
        setAttribute(title, "ref", blueprint.ref);
        setAttribute(title, "name", text);
        setAttribute(title, "duration", fcpxTimeString((end - begin) * perUnit, timeBase));
        if (!start.isEmpty()) {
            setAttribute(title, "start", start);
        }
        if (blueprint.styled) {
            fillTitleText(title, blueprint.twoLines, numberBase + int64_t(i) + 1, text);
        } else {
            title.append_child("text").text().set(text.toUtf8().constData());
        }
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
        storyline = sequence.prepend_child("spine");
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
                      const QString& mainPath, const QDateTime& now) {
    Result<QByteArray> main = genFCPXXml(project, lines, now);
    if (!main) {
        return main.status();
    }
    Result<QByteArray> empty = genEmptyFCPXXml(project, lines, now);
    if (!empty) {
        return empty.status();
    }
    return AtomicFile::writeAll({{mainPath, std::move(main).value()},
                                 {emptyProjectPath(mainPath), std::move(empty).value()}});
}

void delSpine(const pugi::xml_node& storyline) {
    for (pugi::xml_node item : storyline.children()) {
        pugi::xml_node container = anchorOf(item).container;
        for (pugi::xml_node spine = container.child("spine"); spine;) {
            const pugi::xml_node next = spine.next_sibling("spine");
            if (countTitles(spine) >= kSubtitleStorylineTitles) {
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
