/*
 * Tests the SRT import into editor text and the export back to SRT. SRTFile::isTimecodeString
 * decides what counts as a timing line, and convertToText turns a whole file into one
 * [start]text[end] line per cue at a given frame rate. MQExporter pairs consecutive editor
 * timecodes into subtitles and writes numbered SRT content. ScopedFrameRate sets the frame rate
 * for the span of a test.
 */
#include "FormatsTestSupport.h"
#include "TestSupport.h"

#include "formats/MQExporter.h"
#include "formats/SRTFile.h"

using formatstest::u8;
using testsupport::ScopedFrameRate;

TEST(SrtImport, TimingLines) {
    struct Case {
        const char* line;
        bool timing;
    };
    const Case cases[] = {
        {"00:00:01,000 --> 00:00:02,000", true},
        {"00:00:01,000-->00:00:02,000", true},
        {"0:00:01,000 --> 0:00:02,000", false},
        {"00:00:01.000 --> 00:00:02.000", false},
        {"00:00:01,000 --> 00:00:02,000 X1:40 X2:600", true},
        {"00:00:01,000-->00:00:02,00000:00:01,000-->00:00:02,000", false},
        // Any character but a line end stands where the digits go.
        {"00:00:0x,000 --> 00:00:02,000", true},
        {"00:00:0\u0663,000 --> 00:00:02,000", true},
        {"00:00:0\U0001F600,000 --> 00:00:02,000", true},
        {"00:00:0\u2028,000 --> 00:00:02,000", false},
        {"00:00:0\v,000 --> 00:00:02,000", false},
    };
    for (const Case& c : cases) {
        QString line = u8(c.line);
        // Spaces are removed first, so the forms with and without spaces around the arrow are the
        // same string to the check. Extra text after the timing is allowed, but a second timing
        // joined on makes the line fail.
        line.remove(u' ');
        EXPECT_EQ(SRTFile::isTimecodeString(line), c.timing) << c.line;
    }
}

TEST(SrtImport, CuesBecomeEditorLines) {
    struct Case {
        const char* name;
        float fps;
        const char* srt;
        const char* editor;
    };
    // Milliseconds become frames rounded half up. At 25 fps, 500 ms is 12.5 frames and is written
    // 13, and 40 ms is exactly 1. At 30 fps, 999 ms is 29.97 frames, written as 30 in the frame
    // field with no carry into the seconds.
    const Case cases[] = {
        {"frames rounded half up", 25, "1\n00:00:01,500 --> 00:00:03,040\ntext\n",
         "[00:00:01.13]text[00:00:03.01]"},
        {"no carry into the seconds", 30, "1\n00:00:01,999 --> 00:00:02,000\nx\n",
         "[00:00:01.30]x[00:00:02.00]"},
        {"two lines, CR LF, no blank line between cues", 25,
         "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\nWorld\r\n2\r\n00:00:03,000 --> "
         "00:00:04,000\r\nBye",
         "[00:00:01.00]Hello⏎World[00:00:02.00]\n[00:00:03.00]Bye[00:00:04.00]"},
        {"digits directly after the timing are text", 25,
         "1\n00:00:01,000 --> 00:00:02,000\n42\n\n2\n00:00:03,000 --> 00:00:04,000\n7\n",
         "[00:00:01.00]42[00:00:02.00]\n[00:00:03.00]7[00:00:04.00]"},
        {"a digits line not followed by a timing line is text", 25,
         "1\n00:00:01,000 --> 00:00:02,000\nCount\n3\n2\n1\n",
         "[00:00:01.00]Count⏎3⏎2[00:00:02.00]"},
        {"text before the first cue is dropped", 25,
         "Title\n\n1\n00:00:01,000 --> 00:00:02,000\nx\n", "[00:00:01.00]x[00:00:02.00]"},
        {"a cue without text swallows the next cue", 25,
         "1\n00:00:01,000 --> 00:00:02,000\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n",
         "[00:00:01.00]2⏎00:00:03,000 --> 00:00:04,000⏎B[00:00:02.00]"},
        {"a last cue without text is dropped", 25,
         "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> 00:00:04,000\n",
         "[00:00:01.00]A[00:00:02.00]"},
        {"tags are carried as text", 25, "1\n00:00:01,000 --> 00:00:02,000\n<i>x</i>\n",
         "[00:00:01.00]<i>x</i>[00:00:02.00]"},
    };
    // As the cases show, a cue's text runs until a cue number followed by a timing line. So digits
    // right after a timing are text, and a cue with no text takes in the next cue's number and
    // timing as its text.
    for (const Case& c : cases) {
        EXPECT_EQ(SRTFile::convertToText(u8(c.srt), c.fps), u8(c.editor)) << c.name;
    }
}

TEST(SrtImport, FilesThatDoNotConvert) {
    // Each of these gives an empty string: too short, no cue number before the first timing, or
    // timing lines that fail isTimecodeString.
    const char* const cases[] = {
        "",
        "1\n00:00:01,000",                                 // 15 characters or fewer
        "00:00:01,000 --> 00:00:02,000\nno cue numbers\n", // no cue number
        "1\n0:00:01,000 --> 0:00:02,000\none-digit hours\n",
        "1\n00:00:01.000 --> 00:00:02.000\nperiods\n",
    };
    for (const char* srt : cases) {
        EXPECT_EQ(SRTFile::convertToText(u8(srt), 25), QString()) << srt;
    }
}

TEST(SrtImport, GenerateSrtLinesTakesTrimmedLines) {
    const QStringList lines = {"1", "00:00:01,000 --> 00:00:02,000", "a",
                               "2", "00:00:02,000 --> 00:00:03,000", "b"};
    // generateSRTLines expects lines that are already trimmed and without blanks, in groups of
    // number, timing and text.
    EXPECT_EQ(SRTFile::generateSRTLines(lines, 25),
              QStringList({"[00:00:01.00]a[00:00:02.00]", "[00:00:02.00]b[00:00:03.00]"}));
}

TEST(SrtExport, ExtractionPairsConsecutiveTimecodes) {
    ScopedFrameRate rate(25);
    const QString text = u8("intro ignored\n[00:00:01.00]A[00:00:02.00][00:00:03.00]B⏎C"
                            "[00:00:04.00]\nD on its own line\n[00:00:05.00]tail");
    // The movie ends at 10.5 s and the frame duration is 1/25 s. Text before the first code is
    // dropped, and the empty stretch between 00:02 and 00:03 gives no subtitle, which leaves four.
    const auto subtitles = MQExporter::generateSubtitleLines(text, 10.5, 1, 25);
    ASSERT_EQ(subtitles.size(), 4u);
    EXPECT_EQ(subtitles[0].text, u8("A"));
    EXPECT_EQ(subtitles[1].text, u8("B⏎C"));
    EXPECT_DOUBLE_EQ(subtitles[1].startTime, 3.0);
    // Text standing between two timecodes on lines of its own runs from one to the other.
    EXPECT_EQ(subtitles[2].text, u8("D on its own line"));
    EXPECT_DOUBLE_EQ(subtitles[2].startTime, 4.0);
    EXPECT_DOUBLE_EQ(subtitles[2].endTime, 5.0);
    // Text after the last code ends at the movie's end.
    EXPECT_EQ(subtitles[3].text, u8("tail"));
    EXPECT_DOUBLE_EQ(subtitles[3].endTime, 10.5);
    // Numerators count 1/25 s steps: 5 s gives 125, and 10.5 s gives 262.5, cut to 262.
    EXPECT_EQ(subtitles[3].startNumerator, 125);
    EXPECT_EQ(subtitles[3].endNumerator, 262);
}

TEST(SrtExport, FileContentIsByteExact) {
    ScopedFrameRate rate(25);
    struct Case {
        const char* name;
        const char* editor;
        const char* srt;
    };
    // 00:00:01.09 at 25 fps is 1 s plus 9 frames of 40 ms, or 1.36 s, yet the file shows 1,359:
    // the value is truncated, so a result just under 1.36 loses a millisecond. Likewise 24 frames
    // add 960 ms. With no movie length, text after the last code ends at 00:00:00,000.
    const Case cases[] = {
        {"cues numbered from 0, empty stretch skipped",
         "[00:00:01.00]A[00:00:02.00][00:00:03.00]B[00:00:04.00]",
         "0\n00:00:01,000 --> 00:00:02,000\nA\n\n1\n00:00:03,000 --> 00:00:04,000\nB\n"},
        {"milliseconds cut, not rounded", "[00:00:01.09]x[01:02:03.24]",
         "0\n00:00:01,359 --> 01:02:03,960\nx\n"},
        {"line breaks restored", "[00:00:01.00]Hello⏎World[00:00:02.00]",
         "0\n00:00:01,000 --> 00:00:02,000\nHello\nWorld\n"},
        {"no timecode", "just text", ""},
        {"text after the last code without a movie", "[00:00:01.00]open",
         "0\n00:00:01,000 --> 00:00:00,000\nopen\n"},
    };
    for (const Case& c : cases) {
        // Movie length 0 and both frame arguments 0, so numerators play no part here.
        const MQExporter exporter(u8(c.editor), 0, 0, 0);
        EXPECT_EQ(exporter.getSRTFileContent(), u8(c.srt)) << c.name;
    }
}

TEST(SrtExport, NumeratorsAtTheGivenFrameDuration) {
    ScopedFrameRate rate(25);
    // With a frame duration of 1/25 s, 1 s and 2 s become numerators 25 and 50.
    const MQExporter exporter(u8("[00:00:01.00]A[00:00:02.00]"), 0, 1, 25);
    const auto subtitles = exporter.generateSubtitleLines();
    ASSERT_EQ(subtitles.size(), 1u);
    EXPECT_EQ(subtitles[0].startNumerator, 25);
    EXPECT_EQ(subtitles[0].endNumerator, 50);
}
