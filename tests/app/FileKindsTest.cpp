/*
 * Checks the table of file kinds through FileKinds' static functions. Command-line targets must
 * map to at most one kind that writes, and imports pick the first kind whose extension matches.
 * Registered rows must mirror FormatRegistry one to one, and every import must fail on a missing
 * file without touching the state.
 */
#include "app/FileKinds.h"

#include "formats/FormatRegistry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using FileKinds::FileKind;
using FileKinds::Kind;

TEST(FileKinds, CommandLineTargetsNameOneWrittenKindEach) {
    struct Case {
        const char* target;
        // Names are compared as strings, and a null name stands for "none".
        const char* name; // nullptr: no kind writes it
    };
    const Case cases[] = {
        {"vtt", "WebVTT"},
        {"webvtt", "WebVTT"},
        {"subviewer1", "SubViewer 1.0"},
        {"sub", "SubViewer 2.0"},
        {"subviewer2", "SubViewer 2.0"},
        {"sbv", "YouTube sbv"},
        {"srt", "SRT"},
        {"stl", "STL"},
        {"encore", "Adobe Encore"},
        {"avid", "Avid"},
        {"txt", "Plain Text"},
        {"text", "Plain Text"},
        {"mqp", "Marquee project"},
        {"rtf", nullptr}, // read only
        {"xml", nullptr},
        {"SRT", nullptr}, // names are lower case
    };
    for (const Case& c : cases) {
        const FileKind* kind = FileKinds::forTarget(QString::fromLatin1(c.target));
        // Comparing strings lets a missing kind print as "none" instead of a null pointer.
        EXPECT_EQ(kind ? kind->name.toStdString() : "none", c.name ? c.name : "none") << c.target;
    }
    // A target taken twice would leave the second kind unreachable.
    std::set<QString> seen;
    // Each target may appear on one kind only, and a kind has targets exactly when it has a write
    // function.
    for (const FileKind& kind : FileKinds::all()) {
        for (const QString& target : kind.targets) {
            EXPECT_TRUE(seen.insert(target).second) << qPrintable(target);
        }
        EXPECT_EQ(!kind.targets.isEmpty(), bool(kind.write)) << qPrintable(kind.name);
    }
}

TEST(FileKinds, AFileIsReadByTheFirstKindThatReadsItsExtension) {
    // Three kinds write ".txt"; only the editor text reads it.
    EXPECT_EQ(FileKinds::forImport(QStringLiteral("/a/script.TXT")).kind, Kind::PlainText);
    // Both SubViewer formats write ".sub"; either way the content decides the format.
    EXPECT_EQ(FileKinds::forImport(QStringLiteral("x.sub")).name, QStringLiteral("SubViewer 1.0"));
    // A .stl file is read as a generic subtitle file, not by a kind of its own.
    EXPECT_EQ(FileKinds::forImport(QStringLiteral("x.stl")).kind, Kind::SubtitleFile);
    // The result does not follow the argument order: Rtf is listed first, but rtf comes last.
    EXPECT_EQ(FileKinds::extensionsOf({Kind::Rtf, Kind::PlainText, Kind::Word, Kind::Encore}),
              (QStringList{QStringLiteral("txt"), QStringLiteral("doc"), QStringLiteral("docx"),
                           QStringLiteral("rtf")}));
}

TEST(FileKinds, RegisteredRowsFollowTheRegistry) {
    const auto& formats = FormatRegistry::allSubtitleFormats();
    // Row i must match registry entry i by name and by its single extension.
    for (int index = 0; index < int(formats.size()); ++index) {
        const FileKind& row = FileKinds::registered(index);
        EXPECT_EQ(row.kind, Kind::RegisteredFormat);
        EXPECT_EQ(row.name, formats[size_t(index)]->name());
        EXPECT_EQ(row.extensions, QStringList{formats[size_t(index)]->extension()});
    }
}

TEST(FileKinds, FailedImportsLeaveTheStateAsItWas) {
    QTemporaryDir dir;
    // Each kind that imports gets a missing file with its first extension, or "x" if it has none.
    // It must fail with NotFound and a message, and leave the text and both flags as they were.
    for (const FileKind& kind : FileKinds::all()) {
        if (!kind.import) {
            continue;
        }
        MQProjectState state;
        state.subtitleText = QStringLiteral("my work");
        const QString missing = dir.filePath(QStringLiteral("missing.") +
                                             kind.extensions.value(0, QStringLiteral("x")));
        const Status status = kind.import(missing, state);
        EXPECT_FALSE(status) << qPrintable(kind.name);
        EXPECT_FALSE(status.message.isEmpty()) << qPrintable(kind.name);
        EXPECT_EQ(status.code, Status::Code::NotFound) << qPrintable(kind.name);
        EXPECT_EQ(state.subtitleText, QStringLiteral("my work")) << qPrintable(kind.name);
        EXPECT_FALSE(state.fcp7) << qPrintable(kind.name);
        EXPECT_FALSE(state.fcpx) << qPrintable(kind.name);
    }
}
