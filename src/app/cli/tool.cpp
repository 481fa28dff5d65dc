// marquee tool: the text tools that need no timing, applied to a whole editor text.
#include "app/cli/CommandRegistry.h"
#include "app/cli/EditorCli.h"
#include "editor/TextTools.h"
#include "model/MQTimeUtility.h"

#include <functional>
#include <map>

namespace {

int runTool(const CliArguments& arguments) {
    const QString name = QStringLiteral("tool");
    const QString tool = arguments.positional()[0];
    // These three tools read a second text from --with.
    const bool needsWith = tool == QLatin1String("replace-text") ||
                           tool == QLatin1String("consolidate") ||
                           tool == QLatin1String("paste-timecodes");
    const bool isCut = tool == QLatin1String("cut-odd") || tool == QLatin1String("cut-even");
    // Tools whose result depends on the input text alone.
    static const std::map<QString, QString (*)(const QString&)> simpleTools = {
        {QStringLiteral("bilingual"), TextTools::convertToBilingual},
        {QStringLiteral("punctuation"), TextTools::convertPunctuationToReturn},
        {QStringLiteral("remove-empty"), TextTools::removeEmptyLinesFromString},
        {QStringLiteral("timecodes"), TextTools::convertTimeCodeFormat},
    };
    // A name is accepted only if it belongs to one of the three groups: needs --with, cut tool or
    // simple tool.
    if (!needsWith && !isCut && !simpleTools.count(tool)) {
        return cliFail(name, QStringLiteral("unknown tool %1 (bilingual, cut-odd, cut-even, "
                                            "punctuation, remove-empty, timecodes, replace-text, "
                                            "consolidate, paste-timecodes)")
                                 .arg(tool));
    }
    // --with must be given exactly for the tools that need it, so a missing one and a superfluous
    // one are both errors.
    if (needsWith != arguments.has(QStringLiteral("--with"))) {
        return cliFail(name, needsWith ? QStringLiteral("%1 needs --with FILE").arg(tool)
                                       : QStringLiteral("%1 takes no --with").arg(tool));
    }
    if (!isCut && arguments.has(QStringLiteral("--cut"))) {
        return cliFail(name, QStringLiteral("--cut goes with cut-odd and cut-even only"));
    }
    // The rate is set before either text is read.
    MQTimeUtility::sharedInstance().setFPS(arguments.frameRate());
    const auto text = EditorCli::readText(arguments.positional()[1]);
    if (!text) {
        return cliFail(name, text.status());
    }
    QString with;
    if (needsWith) {
        const auto read = EditorCli::readText(arguments.value(QStringLiteral("--with")));
        if (!read) {
            return cliFail(name, read.status());
        }
        with = *read;
    }

    QString result;
    QString cut;
    // Simple tools are tried first, then the cut tools, then paste-timecodes. replace-text and
    // consolidate are the only tools left for the last branch.
    if (const auto simple = simpleTools.find(tool); simple != simpleTools.end()) {
        result = simple->second(*text);
    } else if (isCut) {
        // cut-odd passes true. The kept lines go to OUT and the cut lines go to --cut if given;
        // otherwise the cut lines are not written anywhere.
        auto split = TextTools::cutLines(*text, tool == QLatin1String("cut-odd"));
        result = std::move(split.kept);
        cut = std::move(split.cut);
    } else if (tool == QLatin1String("paste-timecodes")) {
        result = TextTools::pasteTimeCodeOnly(*text, with);
    } else {
        // replace-text and consolidate need the same number of lines in both texts. Any mismatch
        // message is reported as the failure.
        if (const auto mismatch = TextTools::lineQuantityMismatch(*text, with)) {
            return cliFail(name, *mismatch);
        }
        result = tool == QLatin1String("replace-text")
                     ? TextTools::pasteTextOnly(*text, TextTools::getReplaceText(with))
                     : TextTools::getConsolidateText(*text, with);
    }
    // OUT and the optional --cut file are handed to EditorCli::writeTexts in one call.
    std::vector<EditorCli::OutputFile> outputs = {{arguments.positional()[2], result}};
    if (arguments.has(QStringLiteral("--cut"))) {
        outputs.push_back({arguments.value(QStringLiteral("--cut")), cut});
    }
    if (const Status status = EditorCli::writeTexts(outputs); !status) {
        return cliFail(name, status);
    }
    return kExitOk;
}

const CliCommand command(
    {{CliSyntax(QStringLiteral("tool"))
          .positional(QStringLiteral("NAME"))
          .positional(QStringLiteral("IN"))
          .positional(QStringLiteral("OUT"))
          .option(QStringLiteral("--with"), QStringLiteral("FILE"))
          .option(QStringLiteral("--cut"), QStringLiteral("FILE"))
          .frameRate()},
     QStringLiteral("apply a text tool: bilingual, cut-odd, cut-even, punctuation, remove-empty, "
                    "timecodes, replace-text, consolidate, paste-timecodes"),
     runTool});

} // namespace
