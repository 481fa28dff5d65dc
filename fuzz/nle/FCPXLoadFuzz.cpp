// FCPX projects from arbitrary bytes: the load either gives a project or says why not; a project
// it gives exports its own subtitles into a document that is well-formed XML again, and so does
// each restyling.
#include "nle/fcpx/FCPXSubtitleExport.h"
#include "nle/fcpx/FCPXTitleTemplate.h"

#include <QByteArray>
#include <QDateTime>

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void requireXml(const QByteArray& xml) {
    pugi::xml_document document;
    if (!document.load_buffer(xml.constData(), size_t(xml.size()),
                              pugi::parse_default | pugi::parse_doctype |
                                  pugi::parse_declaration)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Result<FCPXProject> loaded = findSubtitleTemplateFromFCPXXML(bytes);
    if (!loaded) {
        if (loaded.status().message.isEmpty()) {
            std::abort();
        }
        return 0;
    }
    FCPXProject& project = *loaded;
    const QDateTime now(QDate(2024, 1, 2), QTime(3, 4, 5));
    const auto lines = FCPXSubtitleExport::subtitleLines(project, project.editorText, 10.0);
    for (const Result<QByteArray>& written :
         {FCPXSubtitleExport::genFCPXXml(project, lines, now),
          FCPXSubtitleExport::genEmptyFCPXXml(project, lines, now)}) {
        if (written) {
            requireXml(*written);
        } else if (written.status().message != FCPXSubtitleExport::kNoPlaceForSubtitlesMessage) {
            std::abort();
        }
    }
    requireXml(FCPXTitleTemplate::changeFCPXFont(project, QStringLiteral("A/B.moti")));
    requireXml(FCPXTitleTemplate::batchChangeFCPXFont(project));
    return 0;
}
