/*
 * Tests loading a subtitle template from an xmeml document. The helpers build a sequence with a
 * name, a duration, a timebase, a display format and video tracks of generator items.
 * FCP7SubtitleTemplate::load turns this into the sequence name, rate, duration, editor text and
 * the first generator as a document of its own, or it refuses the input with a status. Each
 * generator on the last track becomes one line, timed from its frames at the sequence's own
 * timebase. ScopedFrameRate sets the shared frame rate for a test, so the tests can show that
 * loading goes by its own rate and leaves the shared one unchanged.
 */
#include "nle/fcp7/FCP7SubtitleTemplate.h"

#include "TestSupport.h"
#include "model/MQTimeUtility.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A generator item whose start and end are frame numbers and whose effect holds the given
// parameter elements.
QString generator(const QString& id, int start, int end, const QString& parameters) {
    return QStringLiteral("<generatoritem id=\"%1\"><in>0</in><start>%2</start><end>%3</end>"
                          "<effect>%4</effect></generatoritem>")
        .arg(id)
        .arg(start)
        .arg(end)
        .arg(parameters);
}

QString strParameter(const QString& value) {
    return QStringLiteral("<parameter><parameterid>str</parameterid><value>%1</value></parameter>")
        .arg(value);
}

// The defaults describe a 30-frame, non-drop sequence of 900 frames; refusal tests vary the
// timebase and the duration.
QString sequence(const QString& tracks, const QString& timebase = QStringLiteral("30"),
                 const QString& displayFormat = QStringLiteral("NDF"),
                 const QString& name = QStringLiteral("Reel"),
                 const QString& duration = QStringLiteral("900")) {
    // The multi-argument arg fills %1 to %5 by number, so duration is the fifth argument even
    // though %5 appears in the text before %2.
    return QStringLiteral("<?xml version=\"1.0\"?><xmeml version=\"4\"><sequence><name>%1</name>"
                          "<duration>%5</duration><rate><timebase>%2</timebase></rate>"
                          "<timecode><displayformat>%3</displayformat></timecode>"
                          "<media><video>%4</video></media></sequence></xmeml>")
        .arg(name, timebase, displayFormat, tracks, duration);
}

QString track(const QString& content) {
    return QStringLiteral("<track>%1</track>").arg(content);
}

} // namespace

TEST(FCP7SubtitleTemplate, DefaultDocumentGivesItsSampleLine) {
    testsupport::ScopedFrameRate rate(25);
    // The bundled default document is read from the source tree; the shared rate of 25 must not
    // override its own timebase of 30.
    QFile file(testsupport::sourceDir() + QStringLiteral("/resources/Default.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto loaded = FCP7SubtitleTemplate::load(QString::fromUtf8(file.readAll()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->seqName, QStringLiteral("Marquee Subtitles"));
    EXPECT_EQ(loaded->timebase, 30);
    EXPECT_FALSE(loaded->isDropFrame);
    EXPECT_EQ(loaded->frameRate(), 30.0);
    EXPECT_EQ(loaded->duration, MediaTime(9000, 30));
    EXPECT_EQ(loaded->editorText, QStringLiteral("[00:00:00.00]Sample Text[00:00:03.00]\n"));
    ASSERT_TRUE(loaded->templateElement);
    const pugi::xml_node element = loaded->templateElement->document_element();
    EXPECT_STREQ(element.name(), "generatoritem");
    EXPECT_STREQ(element.attribute("id").value(), "Sample Text");
}

TEST(FCP7SubtitleTemplate, EveryGeneratorOfTheTopTrackBecomesALine) {
    testsupport::ScopedFrameRate rate(30);
    // The lower track holds a generator too, but only the last track listed in the video element
    // is read.
    const QString lower = track(generator(QStringLiteral("low"), 0, 30, strParameter("Lower")));
    const QString top = track(generator(QStringLiteral("A"), 30, 60, strParameter("One")) +
                              QStringLiteral("<clipitem id=\"c\"/>") +
                              generator(QStringLiteral("B"), 75, 90, strParameter("Two")));
    const auto loaded = FCP7SubtitleTemplate::load(sequence(lower + top, QStringLiteral("25")));
    ASSERT_TRUE(loaded);
    // At timebase 25, A's frames 30 to 60 are 1 s 5 frames to 2 s 10 frames, and B's frames 75 to
    // 90 are 3 s to 3 s 15 frames. The clipitem between them gives no line.
    EXPECT_EQ(loaded->editorText,
              QStringLiteral("[00:00:01.05]One[00:00:02.10]\n[00:00:03.00]Two[00:00:03.15]\n"));
    EXPECT_STREQ(loaded->templateElement->document_element().attribute("id").value(), "A");
}

TEST(FCP7SubtitleTemplate, DropFrameCountsAreWidenedPerTimebase) {
    testsupport::ScopedFrameRate rate(30);
    struct Case {
        const char* timebase;
        const char* displayFormat;
        int frames;
        const char* expectedStart;
    };
    const Case cases[] = {
        {"30", "DF", 3996, "[00:02:13.08]"}, // 3996 + 2 = 3998 frames
        {"30", "DF", 1999, "[00:01:06.19]"}, // below 2000 nothing is added
        {"30", "NDF", 3996, "[00:02:13.06]"},
        {"60", "DF", 8000, "[00:02:13.28]"}, // 8000 + 8 = 8008 frames
        {"25", "DF", 4000, "[00:02:40.00]"}, // other timebases are left alone
    };
    for (const Case& c : cases) {
        // Each case places a 10-frame generator at the given frame, and only the start label is
        // compared. For example, 3998 frames at 30 per second is 133 s and 8 frames, which reads
        // 2:13.08; 8008 frames at 60 per second is 133 s and 28 frames.
        const auto loaded = FCP7SubtitleTemplate::load(
            sequence(track(generator(QStringLiteral("g"), c.frames, c.frames + 10, {})),
                     QString::fromLatin1(c.timebase), QString::fromLatin1(c.displayFormat)));
        ASSERT_TRUE(loaded) << c.timebase << c.displayFormat;
        EXPECT_TRUE(loaded->editorText.startsWith(QString::fromLatin1(c.expectedStart)))
            << c.timebase << " " << c.displayFormat << " " << c.frames << ": "
            << qPrintable(loaded->editorText);
    }
}

TEST(FCP7SubtitleTemplate, TextComesFromTheLastStrParameter) {
    testsupport::ScopedFrameRate rate(30);
    const QString other = QStringLiteral(
        "<parameter><parameterid>font</parameterid><value>Arial</value></parameter>");
    struct Case {
        QString parameters;
        QString expected;
    };
    // Only the last str parameter supplies the text, and other parameters are ignored. An effect
    // with no str parameter gives an empty line, and the reference &#13; is shown as U+23CE.
    const Case cases[] = {
        {strParameter("first") + other + strParameter("last"), QStringLiteral("last")},
        {other, QString()},
        {strParameter("one&#13;two"), QStringLiteral("one\u23CEtwo")},
        // A literal line break must not split the editor line either.
        {strParameter("one\ntwo"), QStringLiteral("one\u23CEtwo")},
    };
    // The generator runs from frame 0 to frame 30 at the default timebase of 30, so each case
    // gives one line from 0:00 to 1:00.
    for (const Case& c : cases) {
        const auto loaded =
            FCP7SubtitleTemplate::load(sequence(track(generator("g", 0, 30, c.parameters))));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->editorText,
                  QStringLiteral("[00:00:00.00]%1[00:00:01.00]\n").arg(c.expected));
    }
}

TEST(FCP7SubtitleTemplate, EarlierMarqueeSuffixIsCut) {
    // The suffix that an earlier export appended to the name, " from ... at " followed by a time
    // stamp, is cut and only the reel name is kept.
    const auto loaded = FCP7SubtitleTemplate::load(
        sequence(track(generator("g", 0, 30, {})), QStringLiteral("30"), QStringLiteral("NDF"),
                 QStringLiteral("Reel 1 from Marquee at 2024-01-02 10-11-12")));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->seqName, QStringLiteral("Reel 1"));
}

TEST(FCP7SubtitleTemplate, LoadingLeavesTheSharedRateAlone) {
    testsupport::ScopedFrameRate rate(24);
    const auto loaded = FCP7SubtitleTemplate::load(
        sequence(track(generator(QStringLiteral("g"), 37, 75, {})), QStringLiteral("25")));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(MQTimeUtility::sharedInstance().getFPS(), 24.0);
    // Frames at the sequence's 25, not at the shared 24.
    EXPECT_EQ(loaded->frameRate(), 25.0);
    EXPECT_EQ(loaded->editorText, QStringLiteral("[00:00:01.12][00:00:03.00]\n"));
}

TEST(FCP7SubtitleTemplate, DocumentsWithoutTemplateAreRefusedWithTheSampleTextAlert) {
    testsupport::ScopedFrameRate rate(24);
    const QString withGenerator = track(generator("g", 0, 30, {}));
    struct Case {
        const char* name;
        QString xml;
        Status::Code code;
        const char* detail;
    };
    // Each kind of refusal keeps its own code. Text that is not XML is Malformed, a document whose
    // last track has no generator is Unsupported, and a zero or empty timebase is InvalidValue.
    // The detail names the cause.
    const Case cases[] = {
        {"not xml", QStringLiteral("not xml"), Status::Code::Malformed, "byte 7"},
        {"no track", sequence(QString()), Status::Code::Unsupported, "no generator clip"},
        {"empty track", sequence(track(QString())), Status::Code::Unsupported, "no generator clip"},
        {"generator below the top track",
         sequence(withGenerator + track(QStringLiteral("<clipitem/>"))), Status::Code::Unsupported,
         "no generator clip"},
        {"zero timebase", sequence(withGenerator, QStringLiteral("0")), Status::Code::InvalidValue,
         "timebase \"0\""},
        {"no timebase", sequence(withGenerator, QStringLiteral("")), Status::Code::InvalidValue,
         "timebase \"\""},
    };
    for (const Case& c : cases) {
        const auto loaded = FCP7SubtitleTemplate::load(c.xml);
        ASSERT_FALSE(loaded) << c.name;
        EXPECT_EQ(loaded.status().code, c.code) << c.name;
        // Only the fixed alert prefix is compared, so the message may go on with more text.
        EXPECT_TRUE(loaded.status().message.startsWith(
            QStringLiteral("Cannot load Final Cut Pro\"Sample Text\"and its font settings.")))
            << c.name;
        EXPECT_TRUE(loaded.status().detail.contains(QString::fromLatin1(c.detail)))
            << c.name << ": " << qPrintable(loaded.status().detail);
    }
}

TEST(FCP7SubtitleTemplate, HostileNumbersAreRefusedNotConverted) {
    const QString withGenerator = track(generator("g", 0, 30, {}));
    const QString ndf = QStringLiteral("NDF");
    const QString name = QStringLiteral("Reel");
    struct Case {
        const char* timebase;
        const char* duration;
        bool accepted;
    };
    // Timebases that are not finite, that are negative, or that are too large or too small for a
    // media timescale are refused. Fractional 29.97 and the large 2000000 both pass. Durations
    // that are not finite or are far out of range are refused, while 9e18 loads.
    const Case cases[] = {
        {"nan", "900", false},
        {"inf", "900", false},
        {"-inf", "900", false},
        {"1e30", "900", false},
        {"-25", "900", false},
        {"3000000", "900", false}, // media times at this rate would need a timescale over 2^31
        {"0.0001", "900", false},  // and at this one a timescale of 0
        {"25", "1e300", false},
        {"25", "nan", false},
        {"25", "-inf", false},
        {"25", "9e18", true},
        {"29.97", "900", true},
        {"2000000", "900", true},
    };
    for (const Case& c : cases) {
        const auto loaded =
            FCP7SubtitleTemplate::load(sequence(withGenerator, QString::fromLatin1(c.timebase), ndf,
                                                name, QString::fromLatin1(c.duration)));
        // A refused case must fail with InvalidValue rather than loading a converted number.
        EXPECT_EQ(loaded.ok(), c.accepted) << c.timebase << " " << c.duration;
        if (!c.accepted) {
            EXPECT_EQ(loaded.status().code, Status::Code::InvalidValue)
                << c.timebase << " " << c.duration;
        }
    }
}
