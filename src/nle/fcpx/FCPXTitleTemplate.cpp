/*
 * Restyles the subtitle titles of a loaded FCPX project and finds the Motion title templates to
 * restyle them with. The batch font change edits the project's own document: every title after the
 * first in its change-font title list takes the first one's text-style refs, paired by position,
 * and its param children. The file variant loads a file or bundle, runs that change and writes the
 * text through AtomicFile to a path derived beside the input. The template change works on a copy
 * of the document instead, repointing the effect resource that the template title references. The
 * folder helpers list the .moti files of a user's title library as paths relative to it.
 */
#include "nle/fcpx/FCPXTitleTemplate.h"

#include "formats/MQExporter.h"
#include "nle/fcpx/FCPXModel.h"
#include "nle/fcpx/FCPXStoryline.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <vector>

using namespace XMLElementUtility;

namespace FCPXTitleTemplate {

namespace {

// A title's text-style runs: those of each of its texts, in order.
std::vector<pugi::xml_node> textStyleElements(const pugi::xml_node& title) {
    std::vector<pugi::xml_node> runs;
    // Only direct text-style children of direct text children are gathered, in document order.
    for (pugi::xml_node text : title.children("text")) {
        for (pugi::xml_node run : text.children("text-style")) {
            runs.push_back(run);
        }
    }
    return runs;
}

} // namespace

QByteArray batchChangeFCPXFont(FCPXProject& project) {
    const std::vector<pugi::xml_node>& titles = project.fcpxChangeFontTitleArray;
    // With no titles the document is returned as text, unchanged.
    if (titles.empty()) {
        return serializeUtf8(*project.document);
    }
    const pugi::xml_node first = titles.front();
    // Run k of every later title takes the ref of the first title's run k.
    std::vector<QByteArray> refs;
    for (const pugi::xml_node& run : textStyleElements(first)) {
        refs.emplace_back(run.attribute("ref").value());
    }
    for (size_t t = 1; t < titles.size(); ++t) {
        pugi::xml_node title = titles[t];
        const std::vector<pugi::xml_node> runs = textStyleElements(title);
        // Pairing stops at the shorter list: if the first title has 3 runs and another has 5, that
        // title's runs 3 and 4 keep their own refs.
        for (size_t k = 0; k < runs.size() && k < refs.size(); ++k) {
            setAttribute(runs[k], "ref", QString::fromUtf8(refs[k]));
        }
        // Every param of the title goes first, so a param that the first title lacks does not
        // survive.
        while (const pugi::xml_node param = title.child("param")) {
            title.remove_child(param);
        }
        pugi::xml_node previous;
        // The first copy goes to the front of the title and each next one after the previous copy,
        // keeping the first title's param order.
        for (pugi::xml_node param : first.children("param")) {
            previous =
                previous ? title.insert_copy_after(param, previous) : title.prepend_copy(param);
        }
    }
    return serializeUtf8(*project.document);
}

QString batchChangeFCPXFontOutputPath(const QString& path) {
    const QFileInfo input(QDir::cleanPath(path));
    const QString renamed =
        input.completeBaseName() + QStringLiteral("_By %1").arg(MQExporter::kApplicationName);
    // A bundle is a folder, so its output gets the suffix fcpxml; a file keeps its own suffix, and
    // a file without one gets none.
    const QString extension = input.isDir() ? QStringLiteral("fcpxml") : input.suffix();
    return input.dir().filePath(extension.isEmpty() ? renamed : renamed + u'.' + extension);
}

Result<BatchFontChange> batchChangeFCPXFontFile(const QString& path, const QString& outputPath) {
    Result<FCPXProject> loaded = loadFCPXFile(path);
    if (!loaded) {
        return loaded.status();
    }
    BatchFontChange change{std::move(loaded).value(),
                           outputPath.isEmpty() ? batchChangeFCPXFontOutputPath(path) : outputPath};
    // When the write fails only the status is returned, not the restyled project.
    if (Status written = AtomicFile::write(change.outputPath, batchChangeFCPXFont(change.project));
        !written) {
        return written;
    }
    return change;
}

QByteArray changeFCPXFont(const FCPXProject& project, const QString& motiFile) {
    pugi::xml_document copy;
    copy.reset(*project.document);
    // The effect id comes from the project's template title, but the matching resource is looked
    // up in the copy; without a match the copy is returned unchanged.
    const char* effect = project.titleElement().attribute("ref").value();
    if (pugi::xml_node resource =
            MQFCPXXMLParser::resourceElement(copy).find_child_by_attribute("id", effect)) {
        setAttribute(resource, "name", titleTemplateName(motiFile));
        // The uid is the library-relative path, as customTitleTemplateArray returns it.
        setAttribute(resource, "uid", QStringLiteral("~/Titles.localized/") + motiFile);
    }
    return serializeUtf8(copy);
}

QString titleTemplateName(const QString& motiFile) {
    return QFileInfo(motiFile).completeBaseName();
}

QString changeTitleTemplateFileName(const QString& path) {
    return QFileInfo(QDir::cleanPath(path)).completeBaseName() +
           QStringLiteral("_by_%1.fcpxml").arg(MQExporter::kApplicationName);
}

QString titleLibraryFolder(const QString& homeFolder) {
    return QDir(homeFolder)
        .filePath(QStringLiteral("Movies/Motion Templates.localized/Titles.localized"));
}

QStringList customTitleTemplateArray(const QString& libraryFolder) {
    QStringList templates;
    const QDir library(libraryFolder);
    // Hidden files and every subfolder are searched; a file counts only by its exact "moti"
    // suffix.
    QDirIterator it(libraryFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).suffix() == QLatin1String("moti")) {
            templates.append(library.relativeFilePath(path));
        }
    }
    // Sorted so the list has a fixed order, whatever order the folder iteration yields.
    templates.sort();
    return templates;
}

} // namespace FCPXTitleTemplate
