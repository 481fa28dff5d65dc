#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class Subtitle;
class SubtitleLine;

// A subtitle file format that is both read and written through the generic import/export path.
// The registry of formats lives with the formats themselves.
class SubtitleFormat {
public:
    virtual ~SubtitleFormat() = default;

    virtual QString name() const = 0;
    virtual QString extension() const = 0;
    virtual bool isTimeBased() const { return true; }
    virtual bool isFrameBased() const { return false; }

    // Loads the lines into a scratch document and claims the file when fewer lines failed than
    // subtitles were read.
    virtual bool isMine(const QStringList& lines, const QString& fileUrl) const;
    virtual QString toText(const Subtitle& subtitle, const QString& title) const;
    // Fills the document's list from the file's lines; returns how many lines it did not
    // understand. A format keeps nothing between two loads: the registry's formats are shared.
    virtual int loadSubtitle(Subtitle& subtitle, const QStringList& lines,
                             const QString& fileUrl) const;
    // The text with every run of blank lines collapsed.
    virtual QString formatText(const SubtitleLine& line) const;
    virtual void removeNativeFormatting(Subtitle& subtitle, const SubtitleFormat* newFormat);

    static QString removeTag(const QString& tag, const QString& text);
    // NUL characters become spaces.
    static QString removeBadChars(const QString& text);
    // Every run of blank lines collapsed to one line feed (the rule of formatText).
    static QString collapseBlankLines(const QString& text);
};

using SubtitleFormatPtr = std::shared_ptr<SubtitleFormat>;
