/*
 * Checks the YouTubeSbv format on its own: reading builds cues and counts the lines that fit
 * nowhere, and writing gives exact bytes. Each case uses a fresh format object and Subtitle, and
 * loadSubtitle returns the error count. Cue summaries read "start-end text" in milliseconds, with
 * ⏎ joining the lines of a cue.
 */
#include "FormatsTestSupport.h"

#include "formats/RegisteredFormats.h"

using formatstest::cueSummary;
using formatstest::fileLines;
using formatstest::u8;

TEST(YouTubeSbv, Reading) {
    struct Case {
        const char* name;
        const char* sbv;
        QStringList cues;
        int errors;
    };
    // A blank line ends a cue only when a timing line or the end of the file follows it; otherwise
    // the blank line stays inside the cue. A timing line may use periods in place of colons, and
    // an Arabic comma in place of the comma. In the last case, "junk" and the lone "12" are the
    // two errors.
    const Case cases[] = {
        {"two subtitles",
         "0:00:01.000,0:00:03.500\nHello\nWorld\n\n0:00:04.000,0:00:05.000\nBye",
         {u8("1000-3500 Hello⏎World"), "4000-5000 Bye"},
         0},
        {"an empty line followed by text stays inside",
         "0:00:01.000,0:00:02.000\nHello\n\nWorld\n\n",
         {u8("1000-2000 Hello⏎World")},
         0},
        {"periods as separators", "0.00.01.000,0.00.03.000\nx", {"1000-3000 x"}, 0},
        {"Arabic comma", "0:00:01.000\u060C0:00:03.000\nx", {"1000-3000 x"}, 0},
        {"next timing line without a blank line",
         "0:00:01.000,0:00:02.000\nA\n0:00:03.000,0:00:04.000\nB",
         {"1000-2000 A", "3000-4000 B"},
         0},
        {"stray lines count as errors",
         "junk\n0:00:01.000,0:00:02.000\nx\n\n\n12\n",
         {"1000-2000 x"},
         2},
    };
    for (const Case& c : cases) {
        YouTubeSbv format;
        Subtitle subtitle;
        const int errors = format.loadSubtitle(subtitle, fileLines(c.sbv), {});
        EXPECT_EQ(cueSummary(subtitle), c.cues) << c.name;
        EXPECT_EQ(errors, c.errors) << c.name;
    }
}

// An unfinished cue left by the first load must not take in the second file's text. The second
// file gives one error and no cues.
TEST(YouTubeSbv, NothingCarriesOverFromOneLoadToTheNext) {
    const YouTubeSbv format;
    Subtitle first;
    format.loadSubtitle(first, fileLines("0:00:01.000,0:00:02.000\nopen"), {});
    Subtitle second;
    EXPECT_EQ(format.loadSubtitle(second, fileLines("text only"), {}), 1);
    EXPECT_TRUE(second.subtitles.empty());
}

TEST(YouTubeSbv, WritingIsByteExact) {
    YouTubeSbv format;
    Subtitle subtitle;
    for (const auto& [start, end, text] :
         {std::tuple{3723004.0, 3725000.0, u8("A⏎B")}, std::tuple{1000.0, 2000.0, u8("C\nD")}}) {
        auto line = SubtitleLine::create();
        line->setStartTimeCode(TimeCode::withTotalMilliseconds(start));
        line->setEndTimeCode(TimeCode::withTotalMilliseconds(end));
        line->setText(text);
        subtitle.subtitles.push_back(line);
    }
    // Output uses CR LF between lines and between cues, and unpadded hours, so 3723004 ms becomes
    // 1:02:03.004. ⏎ becomes CR LF, but a real LF inside the text is kept as it is, and no line
    // end follows the last cue.
    EXPECT_EQ(format.toText(subtitle, {}),
              u8("1:02:03.004,1:02:05.000\r\nA\r\nB\r\n\r\n0:00:01.000,0:00:02.000\r\nC\nD"));
}
