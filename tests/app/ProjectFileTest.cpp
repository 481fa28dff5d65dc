/*
 * Tests that MQProjectFile writes its eight fields to a property-list file and reads them back
 * unchanged. sampleProject builds a project whose strings hold escaped markup, non-ASCII letters,
 * leading blanks and blank lines, and expectSameProject compares it field by field with what comes
 * back. writeFile puts hand-written bytes into a temporary folder, so read can also be given files
 * from another writer, truncated files or plain garbage. Other tests cover the written layout and
 * keys, lenient key-by-key reading, deep nesting in PropertyList::readDictionary, how
 * DictionaryAccess reads booleans, and the Status codes of failed reads and writes.
 */
#include "app/MQProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

MQProjectFile sampleProject() {
    MQProjectFile project;
    // The escaped ampersand and the accented letter must survive a write and a read, so the writer
    // has to escape the markup again rather than copy it out raw.
    project.fcp7XMLString = QStringLiteral("<xmeml><v>a&amp;b\u00e9</v></xmeml>");
    project.fcpxXMLString = QStringLiteral("<fcpxml version=\"1.8\"/>");
    project.moviePath = QStringLiteral("/media/movies/clip 1.mov");
    // Blank lines, leading blanks and a line-break mark must come back character for character.
    project.subtitleText =
        QStringLiteral("  [00:00:01.00]One\u23CETwo[00:00:02.00]\n\n   \n<tag> & \"q\"\n");
    project.needComposition = true;
    project.onlyAssembleAudio = false;
    project.fcp7MovieMainTrackXMLString = QStringLiteral("<track><enabled>TRUE</enabled></track>");
    // A null string; the layout test later expects empty strings to be written as an empty string
    // element.
    project.fcp7MovieSecondTrackXMLString = QString();
    return project;
}

// Compares each field on its own rather than through toDictionary, so a failure names the one
// field that differs.
void expectSameProject(const MQProjectFile& a, const MQProjectFile& b) {
    EXPECT_EQ(a.fcp7XMLString, b.fcp7XMLString);
    EXPECT_EQ(a.fcpxXMLString, b.fcpxXMLString);
    EXPECT_EQ(a.moviePath, b.moviePath);
    EXPECT_EQ(a.subtitleText, b.subtitleText);
    EXPECT_EQ(a.needComposition, b.needComposition);
    EXPECT_EQ(a.onlyAssembleAudio, b.onlyAssembleAudio);
    EXPECT_EQ(a.fcp7MovieMainTrackXMLString, b.fcp7MovieMainTrackXMLString);
    EXPECT_EQ(a.fcp7MovieSecondTrackXMLString, b.fcp7MovieSecondTrackXMLString);
}

// Returns the path whether or not the open or write succeeded; callers pass it straight to read,
// whose result the test then checks.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Every hand-built property list in these tests starts with this header and appends its own root
// element and closing tags.
const QByteArray kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";

} // namespace

TEST(ProjectFile, RoundTripKeepsEveryField) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.mqp"));
    const MQProjectFile project = sampleProject();
    // writeToUrl returns a Status that converts to true on success, which is what ASSERT_TRUE
    // checks.
    ASSERT_TRUE(project.writeToUrl(path));
    // read returns a Result that tests true on success and dereferences to the project.
    const auto read = MQProjectFile::read(path);
    ASSERT_TRUE(read);
    expectSameProject(*read, project);
}

TEST(ProjectFile, WritesApplesPlistLayoutWithAllEightKeys) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.mqp"));
    // A default-constructed project is written, so keys whose values are empty or false must still
    // appear in the file.
    ASSERT_TRUE(MQProjectFile().writeToUrl(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("<plist version=\"1.0\">")));
    for (const char* key :
         {"xml", "fcpxxml", "movie", "text", "needComposition", "onlyAssembleAudio",
          "fcp7MovieMainTrackXMLString", "fcp7MovieSecondTrackXMLString"}) {
        EXPECT_TRUE(text.contains(QStringLiteral("<key>%1</key>").arg(QLatin1String(key)))) << key;
    }
    // At least one default boolean is written as an empty false element and at least one empty
    // string as an empty string element.
    EXPECT_TRUE(text.contains(QStringLiteral("<false/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<string></string>")));
}

TEST(ProjectFile, ReadsAnotherWritersFileKeyByKey) {
    // Apple's own layout: keys in any order, a key missing, wrongly typed values, an unknown key.
    const QByteArray plist = kPlistHead +
                             "<dict>\n"
                             "\t<key>unknown</key>\n\t<array><string>x</string></array>\n"
                             "\t<key>text</key>\n\t<string>[00:00:01.00]Hi[00:00:02.00]</string>\n"
                             "\t<key>movie</key>\n\t<integer>42</integer>\n"
                             "\t<key>needComposition</key>\n\t<string>Yes</string>\n"
                             "\t<key>onlyAssembleAudio</key>\n\t<integer>0</integer>\n"
                             "\t<key>xml</key>\n\t<true/>\n"
                             "\t<key>fcpxxml</key>\n\t<string><![CDATA[<fcpxml/>]]></string>\n"
                             "</dict>\n</plist>\n";
    QTemporaryDir dir;
    // The reader takes each key on its own: the unknown key is skipped and the missing track key
    // leaves its field empty.
    const auto project = MQProjectFile::read(writeFile(dir, QStringLiteral("other.mqp"), plist));
    ASSERT_TRUE(project);
    EXPECT_EQ(project->subtitleText, QStringLiteral("[00:00:01.00]Hi[00:00:02.00]"));
    // movie holds an integer, not a string, so moviePath stays empty rather than becoming the text
    // of the number.
    EXPECT_EQ(project->moviePath, QString());
    // xml holds a boolean, so fcp7XMLString stays empty.
    EXPECT_EQ(project->fcp7XMLString, QString());
    // The CDATA section is read as its plain text.
    EXPECT_EQ(project->fcpxXMLString, QStringLiteral("<fcpxml/>"));
    // The string Yes is read as true and the integer 0 as false.
    EXPECT_TRUE(project->needComposition);
    EXPECT_FALSE(project->onlyAssembleAudio);
    EXPECT_EQ(project->fcp7MovieMainTrackXMLString, QString());
}

TEST(ProjectFile, DeeplyNestedValuesDoNotExhaustTheStack) {
    // 200000 nested arrays under an unknown key; a reader that recursed once per level would run
    // out of stack, yet the dictionary must still parse and keep the key that follows.
    const int depth = 200000;
    const QByteArray plist = kPlistHead + "<dict>\n<key>unknown</key>" +
                             QByteArray("<array>").repeated(depth) +
                             QByteArray("</array>").repeated(depth) +
                             "\n<key>text</key><string>kept</string>\n</dict>\n</plist>\n";
    const std::optional<QVariantMap> dictionary = PropertyList::readDictionary(plist);
    ASSERT_TRUE(dictionary);
    EXPECT_EQ(dictionary->value(QStringLiteral("text")), QStringLiteral("kept"));
    // Shallow nesting is read as it stands.
    const auto nested = PropertyList::readDictionary(
        kPlistHead + "<dict><key>a</key><array><array><dict><key>b</key><integer>3</integer>"
                     "</dict></array></array></dict></plist>");
    ASSERT_TRUE(nested);
    // Walks a, its first element, that element's first element, then key b, checking that arrays
    // and dictionaries keep their shape and the integer arrives as a qlonglong.
    EXPECT_EQ(nested->value(QStringLiteral("a"))
                  .toList()
                  .value(0)
                  .toList()
                  .value(0)
                  .toMap()
                  .value(QStringLiteral("b")),
              qlonglong(3));
}

TEST(ProjectFile, BooleanReadingsOfOtherTypes) {
    struct Case {
        QVariant value;
        bool expected;
    };
    // Each row is a stored value and what getBoolValueForKey returns with a default of true: a
    // missing key or a list gives the default, numbers are true unless zero, strings yes, T and 7
    // are true, and 0, no and the empty string are false.
    const Case cases[] = {
        {QVariant(), true}, // absent: the default
        {true, true},
        {false, false},
        {qlonglong(0), false},
        {qlonglong(-3), true},
        {0.5, true},
        {QStringLiteral("yes"), true},
        {QStringLiteral("T"), true},
        {QStringLiteral("7"), true},
        {QStringLiteral("0"), false},
        {QStringLiteral("no"), false},
        {QStringLiteral(""), false},
        {QVariantList{}, true}, // not readable as a boolean: the default
    };
    for (const Case& c : cases) {
        QVariantMap dictionary;
        // The invalid QVariant row inserts nothing, so it tests a missing key rather than a stored
        // null.
        if (c.value.isValid()) {
            dictionary.insert(QStringLiteral("k"), c.value);
        }
        EXPECT_EQ(DictionaryAccess::getBoolValueForKey(dictionary, QStringLiteral("k"), true),
                  c.expected)
            << qPrintable(c.value.toString());
    }
}

TEST(ProjectFile, UnreadableFilesGiveDefaults) {
    QTemporaryDir dir;
    // A missing file gives NotFound; text that is not XML, a root that is an array rather than a
    // dictionary, and a dictionary cut off midway each give Malformed.
    const std::pair<QString, Status::Code> cases[] = {
        {dir.filePath(QStringLiteral("missing.mqp")), Status::Code::NotFound},
        {writeFile(dir, QStringLiteral("garbage.mqp"), "not a plist at all"),
         Status::Code::Malformed},
        {writeFile(dir, QStringLiteral("array.mqp"), kPlistHead + "<array/></plist>"),
         Status::Code::Malformed},
        {writeFile(dir, QStringLiteral("cut.mqp"), kPlistHead + "<dict><key>text</key><string>x"),
         Status::Code::Malformed},
    };
    for (const auto& [path, code] : cases) {
        const Result<MQProjectFile> read = MQProjectFile::read(path);
        EXPECT_FALSE(read) << qPrintable(path);
        EXPECT_EQ(read.status().code, code) << qPrintable(path);
        // The message shows the path with native separators for the user, while detail keeps it
        // exactly as passed.
        EXPECT_TRUE(read.status().message.contains(QDir::toNativeSeparators(path)))
            << qPrintable(read.status().message);
        EXPECT_EQ(read.status().detail, path);
        // initWithFilePath gives no error and returns a default project for every one of these
        // failures.
        expectSameProject(MQProjectFile::initWithFilePath(path), MQProjectFile());
    }
}

TEST(ProjectFile, FailedWriteIsReportedAndKeepsTheEarlierFile) {
    QTemporaryDir dir;
    // A path under a regular file cannot be created, not even by root.
    const QString blocker = writeFile(dir, QStringLiteral("plain-file"), "x");
    // Appending a file name to a regular file's path makes a parent folder that cannot exist.
    const Status blocked = sampleProject().writeToUrl(blocker + QStringLiteral("/p.mqp"));
    EXPECT_EQ(blocked.code, Status::Code::WriteFailed);
    EXPECT_TRUE(blocked.message.startsWith(QStringLiteral("The project could not be saved to")))
        << qPrintable(blocked.message);

    // A target that is a folder cannot be replaced: the write fails and the folder stays.
    const QString folderTarget = dir.filePath(QStringLiteral("folder.mqp"));
    ASSERT_TRUE(QDir().mkpath(folderTarget));
    // A folder at the target path makes the write fail, and the folder must still be there
    // afterwards.
    EXPECT_FALSE(sampleProject().writeToUrl(folderTarget));
    EXPECT_TRUE(QFileInfo(folderTarget).isDir());
}
