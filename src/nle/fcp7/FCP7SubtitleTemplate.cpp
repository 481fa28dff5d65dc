/*
 * Loads a sequence XML export whose last video track holds generator clips used as subtitles. It
 * keeps the parsed document and a copy of the first generator clip as the template, and builds one
 * editor line per clip. load reads the sequence name, the drop-frame flag, the rate and the
 * duration, and refuses a bad rate or duration before walking the clips. It then turns each clip's
 * start and end frames into timecode strings at the sequence rate. Every refusal goes through
 * refusal, so the alert text stays the same and only the detail changes.
 */
#include "nle/fcp7/FCP7SubtitleTemplate.h"

#include "model/MQTimeUtility.h"
#include "model/NumericCast.h"

using namespace XMLElementUtility;

namespace {

const QString kMarqueeSuffix = QStringLiteral(" from Marquee");
const QChar kLineBreakMark(0x23CE);

// Returns the value of the last "str" parameter among the clip's effect parameters, or an empty
// string when there is none.
QString generatorText(const pugi::xml_node& generator) {
    static const Query parameters("effect/parameter");
    QString value;
    for (const pugi::xpath_node& parameter : parameters.nodes(generator)) {
        if (childText(parameter.node(), "parameterid") == QLatin1String("str")) {
            value = childText(parameter.node(), "value");
        }
    }
    // A break inside one subtitle must not split the editor line.
    value.replace(QStringLiteral("\r\n"), QString(kLineBreakMark));
    // This runs after the CRLF replacement, so a CRLF pair becomes one mark rather than two.
    value.replace(u'\r', kLineBreakMark);
    value.replace(u'\n', kLineBreakMark);
    return value;
}

} // namespace

Status FCP7SubtitleTemplate::refusal(Status::Code code, const QString& detail) {
    return Status::failure(
        code,
        QStringLiteral("Cannot load Final Cut Pro\"Sample Text\"and its font settings. Please "
                       "make a new video track and place the \"Sample Text\" on the new track."),
        detail);
}

Result<FCP7SubtitleTemplate> FCP7SubtitleTemplate::load(const QString& xml) {
    Result<Document> parsed = parseDocument(xml);
    if (!parsed) {
        return refusal(parsed.status().code, parsed.status().describe());
    }
    FCP7SubtitleTemplate loaded;
    loaded.document = std::move(parsed).value();
    const pugi::xml_node root = loaded.document->document_element();
    loaded.seqName = childText(root, "sequence/name");
    // The name is cut at the first occurrence of the suffix, and anything after it is dropped too.
    // For example, "Ep1 from Marquee" becomes "Ep1".
    if (const qsizetype cut = loaded.seqName.indexOf(kMarqueeSuffix); cut >= 0) {
        loaded.seqName.truncate(cut);
    }
    loaded.isDropFrame = childText(root, "sequence/timecode/displayformat") == QLatin1String("DF");

    // Media times at this rate are built at trunc(rate × 1000), which must be a positive 32-bit
    // integer; NaN, infinities and absurd rates from a hostile file are refused here.
    loaded.timebase = childInt(root, "sequence/rate/timebase");
    loaded.timebaseF = float(childDouble(root, "sequence/rate/timebase"));
    // For example, a timebase of 30 gives a timescale of 30000.
    const std::optional<int32_t> timescale = checkedTrunc<int32_t>(loaded.frameRate() * 1000.0);
    // Written as !(x > 0) so that a NaN rate also fails, because every comparison with NaN is
    // false.
    if (!(loaded.timebaseF > 0) || !timescale || *timescale <= 0) {
        return refusal(Status::Code::InvalidValue,
                       QStringLiteral("timebase \"%1\"")
                           .arg(childText(root, "sequence/rate/timebase").trimmed()));
    }
    const std::optional<int64_t> duration =
        checkedTrunc<int64_t>(childDouble(root, "sequence/duration"));
    if (!duration) {
        return refusal(
            Status::Code::InvalidValue,
            QStringLiteral("duration \"%1\"").arg(childText(root, "sequence/duration").trimmed()));
    }
    // The timescale is the truncated float rate: a rate of 29.97 gives 29.
    loaded.duration = MediaTime(*duration, int32_t(loaded.timebaseF));

    static const Query videoTracks("sequence/media/video/track");
    // When there is no video track, the node is null, its child lookup is also null, and the load
    // is refused as Unsupported.
    const pugi::xml_node track = videoTracks.last(root);
    if (!track.child("generatoritem")) {
        return refusal(Status::Code::Unsupported,
                       QStringLiteral("no generator clip on the last video track"));
    }

    const MQTimeUtility time = MQTimeUtility::atRate(loaded.frameRate());
    for (pugi::xml_node generator = track.child("generatoritem"); generator;
         generator = generator.next_sibling("generatoritem")) {
        if (!loaded.templateElement) {
            // Only the first generator clip becomes the template; later clips add editor lines
            // only.
            loaded.templateElement = copyElement(generator);
        }
        int64_t start = childInt(generator, "start");
        int64_t end = childInt(generator, "end");
        if (loaded.isDropFrame) {
            // Drop-frame counts are converted to plain frame numbers using the integer timebase
            // before they are turned into seconds.
            start = MQTimeUtility::fcp7FramesFromDropFrameCount(start, loaded.timebase);
            end = MQTimeUtility::fcp7FramesFromDropFrameCount(end, loaded.timebase);
        }
        // Frames become seconds at the float rate: frame 90 at 30 gives 3.0 s, which is then
        // formatted at the utility's own timescale.
        const QString startCode = time.timeStringFromCMTime(
            MediaTime::fromSeconds(start / loaded.timebaseF, time.timescale()));
        const QString endCode = time.timeStringFromCMTime(
            MediaTime::fromSeconds(end / loaded.timebaseF, time.timescale()));
        // Lines keep the order of the generator clips on the track.
        loaded.editorText += startCode + generatorText(generator) + endCode + u'\n';
    }
    return loaded;
}

QString FCP7SubtitleTemplate::xmlString() const {
    // Returns an empty string when no document has been loaded.
    return document ? serialize(*document) : QString();
}
