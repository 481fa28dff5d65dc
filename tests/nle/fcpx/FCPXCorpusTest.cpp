// Every FCPX project of the shared corpus: it loads or is refused with the alert text, and a
// subtitle export into it validates against the document type of its version, puts every title
// on a frame and reads back as the editor text it came from.
#include "FCPXTestSupport.h"
#include "TestSupport.h"

#include "nle/fcpx/FCPXModel.h"
#include "nle/fcpx/FCPXStoryline.h"
#include "nle/fcpx/FCPXSubtitleExport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace fcpxtest;

namespace {

const QDateTime kNow(QDate(2024, 5, 6), QTime(7, 8, 9));

QStringList corpusProjects() {
    const QDir dir(testsupport::corpusPath(QStringLiteral("fcpxml")));
    QStringList projects;
    for (const QString& name :
         dir.entryList({QStringLiteral("*.fcpxml"), QStringLiteral("*.fcpxmld")},
                       QDir::Files | QDir::Dirs, QDir::Name)) {
        projects.append(dir.filePath(name));
    }
    return projects;
}

QString originalXml(const QString& path) {
    QFile file(QFileInfo(path).isDir() ? path + QStringLiteral("/Info.fcpxml") : path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Subtitles a few frames apart, a two-line one, one a single frame after the one before, one
// touching and one overlapping the one before; and the editor text their export reads back as,
// where the overlapping one starts when the one before it ends.
struct Generated {
    QString text;
    QString readBack;
};

Generated generatedSubtitles(int32_t numerator, int32_t denominator) {
    const int64_t second = std::max<int64_t>(1, denominator / numerator);
    std::vector<FrameSpan> spans;
    std::vector<FrameSpan> placed;
    int64_t end = second;
    for (int i = 0; i < 36; ++i) {
        const int64_t pause = i == 2 ? 1 : i == 3 ? 0 : i % 3 + 2;
        const int64_t start = i == 4 ? end - 3 : end + pause;
        const QString text = i == 1 ? QStringLiteral("Line one\u23CELine two")
                                    : QStringLiteral("Subtitle %1").arg(i + 1);
        const FrameSpan span{start, start + second + i % 5, text};
        placed.push_back({std::max(start, end), span.end, text});
        spans.push_back(span);
        end = span.end;
    }
    return {editorText(spans, numerator, denominator), editorText(placed, numerator, denominator)};
}

bool onFrame(const MediaTime& time, const FCPXProject& project) {
    const __int128 units = __int128(time.value()) * project.frameDurationDenominator;
    return units % (__int128(time.timescale()) * project.frameDurationNumerator) == 0;
}

// Offsets, durations and starts of the subtitle storyline and of its titles and gaps, and the
// storyline's place on the project's timeline, fall on frames of the sequence's format.
void expectOnFrames(const QByteArray& xml, const FCPXProject& project, const QString& name) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(xml.constData(), size_t(xml.size())));
    const QByteArray lane = project.titleElement().attribute("lane").value();
    const pugi::xpath_node_set storylines =
        document.select_nodes(("//spine[@lane='" + lane + "']").constData());
    ASSERT_EQ(storylines.size(), 1u) << name.toStdString();
    const pugi::xml_node storyline = storylines.first().node();
    const pugi::xml_node sequence = MQFCPXXMLParser::sequenceElement(document);
    pugi::xml_node item = storyline.parent();
    if (item.parent().name() == std::string_view("audition")) {
        item = item.parent();
    }
    const FCPXAnchor anchor = anchorOf(item);
    const MediaTime place =
        anchor.toStoryline(fcpxTime(storyline, "offset")) - fcpxTime(sequence, "tcStart");
    EXPECT_TRUE(onFrame(place, project)) << name.toStdString();
    for (pugi::xml_node child : storyline.children()) {
        for (const char* attribute : {"offset", "duration", "start"}) {
            EXPECT_TRUE(onFrame(fcpxTime(child, attribute), project))
                << name.toStdString() << " " << child.name() << " " << attribute << " "
                << child.attribute(attribute).value();
        }
    }
}

// The project with a title connected to the first item of its primary storyline that takes one,
// for the projects whose users made none: every kind of item, rate and version gets an export.
QByteArray withConnectedTitle(const QString& xml) {
    pugi::xml_document document;
    const QByteArray utf8 = xml.toUtf8();
    if (!document.load_buffer(utf8.constData(), size_t(utf8.size()),
                              pugi::parse_default | pugi::parse_declaration |
                                  pugi::parse_doctype)) {
        return {};
    }
    const pugi::xml_node sequence = MQFCPXXMLParser::sequenceElement(document);
    const QString version =
        QString::fromUtf8(document.document_element().attribute("version").value());
    pugi::xml_node title;
    for (pugi::xml_node item : sequence.child("spine").children()) {
        if (const FCPXAnchor anchor = anchorOf(item)) {
            title = insertConnectedItem(anchor.container, "title", version);
            if (title) {
                setAttribute(
                    title, "offset",
                    QString::fromUtf8(anchor.container.attribute("start").as_string("0s")));
                break;
            }
        }
    }
    if (!title) {
        return {};
    }
    setAttribute(title, "ref", QStringLiteral("rMarqueeTitle"));
    setAttribute(title, "lane", QStringLiteral("1"));
    setAttribute(title, "name", QStringLiteral("Template"));
    setAttribute(title, "duration", QStringLiteral("2s"));
    setAttribute(title, "start", QStringLiteral("3600s"));
    pugi::xml_node run = title.append_child("text").append_child("text-style");
    setAttribute(run, "ref", QStringLiteral("rMarqueeStyle"));
    run.text().set("Template");
    pugi::xml_node definition = title.append_child("text-style-def");
    setAttribute(definition, "id", QStringLiteral("rMarqueeStyle"));
    setAttribute(definition.append_child("text-style"), "font", QStringLiteral("Helvetica"));
    pugi::xml_node effect = MQFCPXXMLParser::resourceElement(document).append_child("effect");
    setAttribute(effect, "id", QStringLiteral("rMarqueeTitle"));
    setAttribute(effect, "name", QStringLiteral("Basic Title"));
    setAttribute(effect, "uid", QStringLiteral(".../Titles.localized/Basic Title.moti"));
    return XMLElementUtility::serializeUtf8(document);
}

// Exports generated subtitles into `xml` and checks the two files written.
void checkExport(const QString& name, const QByteArray& xml) {
    SCOPED_TRACE(name.toStdString());
    const Result<FCPXProject> loaded = findSubtitleTemplateFromFCPXXML(xml);
    ASSERT_TRUE(loaded) << loaded.status().describe().toStdString();
    const FCPXProject& project = *loaded;
    const QString version =
        QString::fromUtf8(project.document->document_element().attribute("version").value());
    // Where the editing system's own file breaks its document type, ours cannot be held to it.
    const Validation original = validate(xml, version);
    const Generated subtitles =
        generatedSubtitles(project.frameDurationNumerator, project.frameDurationDenominator);
    const auto lines = FCPXSubtitleExport::subtitleLines(project, subtitles.text);
    const Result<QByteArray> main = FCPXSubtitleExport::genFCPXXml(project, lines, kNow);
    const Result<QByteArray> empty = FCPXSubtitleExport::genEmptyFCPXXml(project, lines, kNow);
    ASSERT_TRUE(main) << main.status().describe().toStdString();
    ASSERT_TRUE(empty) << empty.status().describe().toStdString();
    for (const QByteArray* written : {&main.value(), &empty.value()}) {
        if (original.available && original.errors.isEmpty()) {
            EXPECT_EQ(validate(*written, version).errors.toStdString(), "");
        }
        expectOnFrames(*written, project, name);
        EXPECT_EQ(load(*written).editorText.toStdString(), subtitles.readBack.toStdString());
    }
}

} // namespace

TEST(FCPXCorpus, EveryProjectLoadsOrIsRefusedWithTheAlertText) {
    MQ_SKIP_WITHOUT_SHARED();
    const QStringList projects = corpusProjects();
    ASSERT_FALSE(projects.isEmpty());
    for (const QString& path : projects) {
        const Result<FCPXProject> loaded = loadFCPXFile(path);
        if (!loaded) {
            EXPECT_TRUE(loaded.status().message == kFCPXFormatErrorMessage ||
                        loaded.status().message == kFCPXNoTitleTemplateMessage)
                << path.toStdString() << ": " << loaded.status().describe().toStdString();
        }
    }
}

TEST(FCPXCorpus, ExportsValidateLandOnFramesAndReadBack) {
    MQ_SKIP_WITHOUT_SHARED();
    int exported = 0;
    for (const QString& path : corpusProjects()) {
        const Result<FCPXProject> loaded = loadFCPXFile(path);
        if (loaded) {
            checkExport(QFileInfo(path).fileName(), loaded->fcpxXML);
            ++exported;
        } else if (loaded.status().message == kFCPXNoTitleTemplateMessage) {
            const QByteArray xml = withConnectedTitle(originalXml(path));
            if (xml.isEmpty()) {
                continue; // an empty timeline
            }
            checkExport(QFileInfo(path).fileName() + QStringLiteral(" with a title"), xml);
            ++exported;
        }
    }
    EXPECT_GT(exported, 20);
}
