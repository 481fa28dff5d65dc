/*
 * Checks the text each subtitle writer produces from editor text with bracketed time codes. It
 * covers frame-based time strings, STL and text-script output, Avid caption text, and how a save
 * reports a failed write. Each test fixes the frame rate with a scoped setter, because every frame
 * field depends on it.
 */
#include "FormatsTestSupport.h"
#include "TestSupport.h"

#include "editor/SubtitleTextModel.h"
#include "formats/AvidSubtitleFile.h"
#include "formats/MQExporter.h"

#include <QFile>
#include <QTemporaryDir>

using formatstest::u8;
using testsupport::ScopedFrameRate;

// At 25 fps, 1.5 s leaves 0.5 × 25 = 12.5 frames, which rounds to 13. At 30 fps, 1.999 s gives
// 29.97 frames, which rounds to 30 and stays as frame 30 of second 1 rather than carrying into
// 00:00:02:00. 3723 s splits into 1 h 2 m 3 s.
TEST(FrameTimes, RoundedWithoutCarry) {
    struct Case {
        double fps;
        double seconds;
        const char* stl;
        const char* encore;
    };
    const Case cases[] = {
        {25, 1.5, "00:00:01:13", "00;00;01;13"},
        {30, 1.999, "00:00:01:30", "00;00;01;30"},
        {25, 3723.0, "01:02:03:00", "01;02;03;00"},
    };
    // The scope of the frame-rate object ends on each pass, so each case runs at its own rate.
    for (const Case& c : cases) {
        ScopedFrameRate rate(c.fps);
        EXPECT_EQ(MQExporter::stlTimeStringFromTimeInterval(c.seconds), u8(c.stl));
        EXPECT_EQ(MQExporter::textScriptTimeStringFromTimeInterval(c.seconds), u8(c.encore));
    }
}

TEST(StlAndEncore, FilesAreByteExact) {
    ScopedFrameRate rate(25);
    const MQExporter exporter(u8("[00:00:01.13]A⏎B[00:00:02.00]\n[00:00:03.00]C[00:00:04.00]"), 0,
                              0, 0);
    // The STL output keeps the ⏎ mark inside the line. The text-script output turns it into a real
    // newline, numbers entries from 0 and separates fields with semicolons.
    EXPECT_EQ(exporter.getSTLFileContent(),
              u8("//This STL file is genetated by Marquee\n00:00:01:13, 00:00:02:00, A⏎B\n"
                 "00:00:03:00, 00:00:04:00, C"));
    EXPECT_EQ(exporter.getTextScriptFileContent(),
              u8("0 00;00;01;13 00;00;02;00 A\nB\n1 00;00;03;00 00;00;04;00 C"));
    // Text with no time codes gives only the STL header line, and a null string for the text
    // script.
    const MQExporter empty(u8("no codes"), 0, 0, 0);
    EXPECT_EQ(empty.getSTLFileContent(), u8("//This STL file is genetated by Marquee"));
    EXPECT_EQ(empty.getTextScriptFileContent(), QString());
}

TEST(Avid, WritesTheEditorsTimedLines) {
    ScopedFrameRate rate(25);
    EXPECT_EQ(AvidSubtitleFile::convertSubtitleToAvidText(
                  u8("[00:00:01.12]Hi[00:00:02.00]\n\nuntimed\n[00:00:03.00]open")),
              u8("@ This file written with the Avid Caption plugin, version 1\n\n"
                 "<begin subtitles>\n\n00:00:01:12 00:00:02:00\nHi\n\n\n\n<end subtitles>"));
    EXPECT_EQ(AvidSubtitleFile::convertToAvidTimeFormat(u8("[01:02:03.04]")), u8("01:02:03:04"));
}

TEST(Writers, SaveReportsFailure) {
    QTemporaryDir dir;
    const QString editorText = u8("[00:00:01.00]A[00:00:02.00]");
    // A path under a directory that does not exist must come back as WriteFailed with a readable
    // message, not as success.
    const Status failed = MQExporter(editorText, 0, 0, 0)
                              .saveSrtFile(dir.filePath(QStringLiteral("no/such/dir/x.srt")));
    EXPECT_EQ(failed.code, Status::Code::WriteFailed);
    EXPECT_TRUE(failed.message.startsWith(QStringLiteral("Can not write ")))
        << qPrintable(failed.describe());
    const QString path = dir.filePath(QStringLiteral("x.srt"));
    ASSERT_TRUE(MQExporter(editorText, 0, 0, 0).saveSrtFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // SRT numbering starts at 0, and the milliseconds follow a comma.
    EXPECT_EQ(file.readAll(), QByteArray("0\n00:00:01,000 --> 00:00:02,000\nA\n"));
    AvidSubtitleFile avid(dir.filePath(QStringLiteral("no/such/dir/a.txt")));
    // The Avid writer reports the same failure code for a missing directory even when the text is
    // empty.
    EXPECT_EQ(avid.writeSubtitleToFile({}).code, Status::Code::WriteFailed);
}
