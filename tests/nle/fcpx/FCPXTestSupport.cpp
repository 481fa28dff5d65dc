/*
 * Builds FCPX test documents from string templates and gives tests shared steps for loading,
 * formatting and validating them. document wraps a storyline in fixed resources whose ids the
 * other builders rely on: title refers to effect r2, clip's video refers to asset r3, and format
 * r1 frames the sequence. load fails the calling test on a parse error but returns a default
 * project so the test can go on. editorText renders expected subtitle text through the same
 * timecode conversion the product uses. validate runs xmllint against a shared DTD when both can
 * be found.
 */
#include "FCPXTestSupport.h"

#include "TestSupport.h"
#include "model/MQTimeUtility.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fcpxtest {

// %3 sits inside the sequence start tag, so sequenceAttributes must be attribute text.
QString document(const QString& storyline, const QString& frameDuration, const QString& version,
                 const QString& sequenceAttributes) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n"
                          "<fcpxml version=\"%1\"><resources>"
                          "<format id=\"r1\" name=\"Format\" frameDuration=\"%2\" width=\"1920\" "
                          "height=\"1080\"/>"
                          "<effect id=\"r2\" name=\"Basic Title\" uid=\"Titles/Basic Title.moti\"/>"
                          "<asset id=\"r3\" name=\"Movie\" src=\"file:///m.mov\" start=\"0s\" "
                          "duration=\"3600s\" hasVideo=\"1\" format=\"r1\"/>"
                          "</resources><library><event name=\"E\"><project name=\"P\">"
                          "<sequence format=\"r1\" %3><spine>%4</spine></sequence>"
                          "</project></event></library></fcpxml>")
        .arg(version, frameDuration, sequenceAttributes, storyline);
}

QString title(const QString& offset, const QString& duration, const QString& text,
              const QString& styleId) {
    // %3 is used twice, as the title's name and as its single run. The run's ref and the
    // definition's id share %4, so the run finds its style.
    return QStringLiteral("<title ref=\"r2\" lane=\"1\" offset=\"%1\" name=\"%3\" "
                          "duration=\"%2\" start=\"3600s\">"
                          "<param name=\"Position\" key=\"9999/1\" value=\"0 -400\"/>"
                          "<text><text-style ref=\"%4\">%3</text-style></text>"
                          "<text-style-def id=\"%4\"><text-style font=\"Helvetica\" "
                          "fontSize=\"60\"/></text-style-def></title>")
        .arg(offset, duration, text, styleId);
}

QString clip(const QString& offset, const QString& start, const QString& content,
             const QString& name) {
    // %1 names both the opening and the closing tag, so another item kind stays well formed. The
    // video's offset and start both take the clip's start.
    return QStringLiteral("<%1 name=\"Shot\" offset=\"%2\" start=\"%3\" duration=\"600s\">"
                          "<video ref=\"r3\" offset=\"%3\" start=\"%3\" duration=\"600s\"/>%4</%1>")
        .arg(name, offset, start, content);
}

// Title i sits at 2i seconds with style id tsi, so every title has its own definition. For
// example, count 3 gives offsets 0s, 2s and 4s.
QString clipWithTitles(int count) {
    QString titles;
    for (int i = 0; i < count; ++i) {
        titles += title(QStringLiteral("%1s").arg(i * 2), QStringLiteral("1s"),
                        QStringLiteral("T%1").arg(i), QStringLiteral("ts%1").arg(i));
    }
    return clip(QStringLiteral("0s"), QStringLiteral("0s"), titles);
}

FCPXProject load(const QString& xml) {
    Result<FCPXProject> loaded = findSubtitleTemplateFromFCPXXML(xml);
    EXPECT_TRUE(loaded) << loaded.status().describe().toStdString();
    // A failed load yields an empty project, so the caller's later expectations report failures
    // instead of reading a missing value.
    return loaded ? std::move(loaded).value() : FCPXProject();
}

FCPXProject load(const QByteArray& xml) {
    return load(QString::fromUtf8(xml));
}

// Each span becomes one line: start timecode, text, then end timecode. Frames are converted with
// numerator/denominator as the frame duration.
QString editorText(const std::vector<FrameSpan>& spans, int32_t numerator, int32_t denominator) {
    QString text;
    for (const FrameSpan& span : spans) {
        text += MQTimeUtility::marqueeTimecodeFromFCPXFrame(span.start, numerator, denominator) +
                span.text +
                MQTimeUtility::marqueeTimecodeFromFCPXFrame(span.end, numerator, denominator) +
                u'\n';
    }
    return text;
}

Validation validate(const QByteArray& xml, const QString& version) {
    // Dots in the version become underscores in the DTD name, so 1.8 reads FCPXMLv1_8.dtd.
    const QString dtd =
        testsupport::sharedDir() + QStringLiteral("/fixtures/fcpxml-dtd/FCPXMLv%1.dtd")
                                       .arg(QString(version).replace(u'.', u'_'));
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // Without the shared folder, the DTD or xmllint, the result is reported as unavailable instead
    // of failed, leaving the caller free to skip.
    if (testsupport::sharedDir().isEmpty() || !QFileInfo::exists(dtd) || xmllint.isEmpty()) {
        return {};
    }
    // The bytes go to a file because xmllint reads its input from a path. The folder is removed
    // when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.fcpxml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size()) {
        return {true, QStringLiteral("cannot write %1").arg(path)};
    }
    file.close();
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--dtdvalid"), dtd, path});
    lint.waitForFinished(60000);
    const QString errors = QString::fromUtf8(lint.readAllStandardError());
    // Success needs both a zero exit code and a normal exit. A nonzero or abnormal exit that wrote
    // nothing to stderr is still reported, as "xmllint failed".
    return {true, lint.exitCode() == 0 && lint.exitStatus() == QProcess::NormalExit ? QString()
                  : errors.isEmpty() ? QStringLiteral("xmllint failed")
                                     : errors};
}

} // namespace fcpxtest
