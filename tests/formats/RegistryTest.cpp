/*
 * Checks how the format registry chooses a subtitle format by file content rather than by
 * extension, and how opening, loading and exporting go through it. Each test writes raw bytes into
 * a QTemporaryDir with writeFile and hands the path to FormatRegistry::loadSubtitleFile or
 * openSubtitleFile. detectedName reduces the result to the chosen format's name, or "none" when no
 * format claims the file. Several tests pick a format by its position in allSubtitleFormats(), so
 * they depend on the order pinned by the first test. The last test covers writeTextFileAtomically,
 * which must report a failed write and leave an existing target as it was.
 */
#include "FormatsTestSupport.h"
#include "TestSupport.h"

#include "formats/FormatRegistry.h"
#include "formats/TextFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using formatstest::cueSummary;
using formatstest::u8;

namespace {

// Writes the bytes exactly as given, so line ends and encodings reach the reader unchanged. A
// failed open is recorded as a test failure, but the path is still returned and the caller goes
// on.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Returns the literal "none" when loadSubtitleFile gives no format, so the expected values in the
// case tables stay plain strings.
QString detectedName(const QString& path) {
    Subtitle subtitle;
    const SubtitleFormatPtr format = FormatRegistry::loadSubtitleFile(subtitle, path);
    return format ? format->name() : QStringLiteral("none");
}

} // namespace

// The names are collected in the order allSubtitleFormats returns them, and that order is fixed
// here. Other tests rely on it: index 0 is WebVTT and index 3 is YouTube sbv.
TEST(FormatRegistry, FormatsInMenuAndDetectionOrder) {
    QStringList names;
    for (const auto& format : FormatRegistry::allSubtitleFormats()) {
        names << QStringLiteral("%1 (*.%2)").arg(format->name(), format->extension());
        // Every registered format must report itself as time-based and never as frame-based.
        EXPECT_TRUE(format->isTimeBased());
        EXPECT_FALSE(format->isFrameBased());
    }
    EXPECT_EQ(names, QStringList({"WebVTT (*.vtt)", "SubViewer 1.0 (*.sub)",
                                  "SubViewer 2.0 (*.sub)", "YouTube sbv (*.sbv)"}));
}

TEST(FormatRegistry, DetectionByContentNotExtension) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* format;
    };
    // Each extension is misleading or neutral: a.sub holds WebVTT-style timing with no header, and
    // d.txt holds sbv timing, so only the content can decide. CR-only, empty and text-only files
    // must be claimed by no format.
    const Case cases[] = {
        {"a.sub", "00:00:01.000 --> 00:00:02.000\nvtt in a sub file\n", "WebVTT"},
        {"b.sub", "[00:00:01]\nHi\n[00:00:02]\n", "SubViewer 1.0"},
        {"c.sub", "00:00:01.50,00:00:03.00\nHi\n", "SubViewer 2.0"},
        {"d.txt", "0:00:01.000,0:00:02.000\nHi\n", "YouTube sbv"},
        {"crlf.vtt", "WEBVTT\r\n\r\n00:01.000 --> 00:02.000\r\nHi\r\n", "WebVTT"},
        {"cr-only.vtt", "WEBVTT\r\r00:01.000 --> 00:02.000\rHi\r", "none"},
        {"empty.vtt", "", "none"},
        {"garbage.sbv", "no subtitles here\n", "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detectedName(writeFile(dir, u8(c.name), c.bytes)), u8(c.format)) << c.name;
    }
}

TEST(FormatRegistry, CrLfFileReadsLikeLfFile) {
    QTemporaryDir dir;
    Subtitle lf;
    Subtitle crlf;
    FormatRegistry::loadSubtitleFile(
        lf, writeFile(dir, QStringLiteral("lf.sbv"), "0:00:01.000,0:00:02.000\nA\nB\n"));
    FormatRegistry::loadSubtitleFile(
        crlf, writeFile(dir, QStringLiteral("crlf.sbv"), "0:00:01.000,0:00:02.000\r\nA\r\nB\r\n"));
    // The same cue written with CR LF must give exactly the same summary as with LF. The expected
    // "1000-2000 A⏎B" shows both text lines of the cue joined by ⏎.
    EXPECT_EQ(cueSummary(crlf), cueSummary(lf));
    EXPECT_EQ(cueSummary(lf), QStringList({u8("1000-2000 A⏎B")}));
}

TEST(FormatRegistry, ErrorsAsManyAsSubtitlesAreNotClaimed) {
    // One cue, one line that is not a timing line while one was expected.
    const auto& sbv = FormatRegistry::allSubtitleFormats()[3];
    // With one cue, the single stray "junk" line already makes the error count equal to the cue
    // count, so sbv refuses the file. Adding a second cue makes the errors (1) fewer than the cues
    // (2), and the file is claimed.
    EXPECT_FALSE(sbv->isMine(formatstest::fileLines("junk\n0:00:01.000,0:00:02.000\nA\n"), {}));
    EXPECT_TRUE(sbv->isMine(
        formatstest::fileLines("junk\n0:00:01.000,0:00:02.000\nA\n\n0:00:03.000,0:00:04.000\nB"),
        {}));
}

TEST(FormatRegistry, SubtitleLoadsThroughTheInstalledLoader) {
    // Called only for its effect: the registry is set up before Subtitle::loadSubtitle is used,
    // and that call must then return the same format object it stores in subtitle.format.
    FormatRegistry::allSubtitleFormats();
    QTemporaryDir dir;
    Subtitle subtitle;
    const SubtitleFormatPtr format = subtitle.loadSubtitle(writeFile(
        dir, QStringLiteral("x.vtt"), "WEBVTT\n\n00:01.000 --> 00:02.000\n<v Bob>Hi</v>\n"));
    ASSERT_TRUE(format);
    EXPECT_EQ(subtitle.format, format);
    // The header keeps the WEBVTT line, and the <v Bob> voice tag and its closing tag are stripped
    // from the cue text.
    EXPECT_EQ(subtitle.header, u8("WEBVTT"));
    EXPECT_EQ(cueSummary(subtitle), QStringList({u8("1000-2000 Hi")}));
}

TEST(FormatRegistry, OpenedFileBecomesEditorText) {
    testsupport::ScopedFrameRate rate(25);
    QTemporaryDir dir;
    const Result<QString> opened = FormatRegistry::openSubtitleFile(
        writeFile(dir, QStringLiteral("x.vtt"),
                  "WEBVTT\n\n00:01.000 --> 00:02.000\nA\nB\n\n00:03.000 --> 00:04.000\nC\n"));
    ASSERT_TRUE(opened);
    // Editor text holds one line per cue as [start]text[end], with frames at 25 fps after the
    // period. Line breaks inside a cue become ⏎, and cues are joined by newlines with no trailing
    // newline.
    EXPECT_EQ(*opened, u8("[00:00:01.00]A⏎B[00:00:02.00]\n[00:00:03.00]C[00:00:04.00]"));
    const QString unclaimed = writeFile(dir, QStringLiteral("y.vtt"), "nothing");
    const struct {
        QString path;
        Status::Code code;
    } failures[] = {{unclaimed, Status::Code::Malformed},
                    {dir.filePath(QStringLiteral("missing.vtt")), Status::Code::NotFound}};
    // A file no format claims and a missing file differ only in the status code. Both carry the
    // same message, which names the file by its bare name and lists every format, while detail
    // keeps the full path.
    for (const auto& failure : failures) {
        const Result<QString> none = FormatRegistry::openSubtitleFile(failure.path);
        ASSERT_FALSE(none);
        EXPECT_EQ(none.status().code, failure.code);
        EXPECT_EQ(none.status().detail, failure.path);
        EXPECT_EQ(none.status().message,
                  QStringLiteral("Can not read the subtitle file : %1.\nIt is not a WebVTT, "
                                 "SubViewer 1.0, SubViewer 2.0 or YouTube sbv file.")
                      .arg(QFileInfo(failure.path).fileName()));
    }
}

TEST(FormatRegistry, GenericExportSkipsUntimedLinesAndRestoresBreaks) {
    testsupport::ScopedFrameRate rate(25);
    // The blank line, the line with only a start code and the line with only an end code carry no
    // complete timing. The expected export shows all three are left out, and ⏎ turns back into a
    // real newline.
    const QString editorText = u8("[00:00:01.00]A⏎B[00:00:02.00]\n"
                                  "\n"
                                  "[00:00:03.00]still to be timed\n"
                                  "no start[00:00:04.00]\n"
                                  "[00:00:05.00]C[00:00:06.00]");
    // Index 0 is WebVTT by the order pinned above. The cast is checked because exportText takes a
    // CueSubtitleFormat.
    const auto vtt =
        std::dynamic_pointer_cast<CueSubtitleFormat>(FormatRegistry::allSubtitleFormats()[0]);
    ASSERT_TRUE(vtt);
    EXPECT_EQ(FormatRegistry::exportText(*vtt, editorText),
              u8("WEBVTT\n\n00:01.000 --> 00:02.000\nA\nB\n\n00:05.000 --> 00:06.000\nC"));
}

TEST(FormatRegistry, FailedWritesAreReportedAndLeaveTheTargetAlone) {
    QTemporaryDir dir;
    // A target whose parent folders do not exist must give WriteFailed with a non-empty message.
    const Status missing =
        writeTextFileAtomically(dir.filePath(QStringLiteral("missing/dir/out.vtt")), u8("x"));
    EXPECT_EQ(missing.code, Status::Code::WriteFailed);
    EXPECT_FALSE(missing.message.isEmpty());
    const QString target = writeFile(dir, QStringLiteral("keep.vtt"), "old");
    // Removing write permission from the folder stops new files being created in it, while
    // keep.vtt itself stays writable. If the old bytes survive, no partial write reached the
    // target.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool written = writeTextFileAtomically(target, u8("new")).ok();
    // The permissions are restored before any assertion can end the test, so QTemporaryDir can
    // still remove the folder.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A process that may write regardless of permissions succeeds here, and the check below would
    // then prove nothing, so the test is skipped.
    if (written) {
        GTEST_SKIP() << "running with permission to write anywhere";
    }
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old"));
    // Once permissions are back, writing works again, including non-ASCII text.
    EXPECT_TRUE(writeTextFileAtomically(dir.filePath(QStringLiteral("ok.vtt")), u8("é")));
}
