#pragma once

#include "app/MQProjectState.h"
#include "platform/Status.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

// Every kind of file the editor reads or writes, in one table: its extensions, its names on the
// command line and what reads and writes it. The window's drop routing and file panels and the
// command line's convert and formats listing all read it, so a new kind is one more row and its
// entry points. Movies are not in it: the movie-type list tells them.
namespace FileKinds {

enum class Kind {
    RegisteredFormat, // one of the format registry's, read by detecting the format
    SRT,
    PlainText, // the editor text as it stands
    Word,
    Rtf,
    FCP7XML,
    FCPXXML,
    Project,
    STL,
    Encore,
    Avid,
    SubtitleFile, // any other file: read as whichever registered format claims its content
};

// Reads a file into the state: the editor text it gives into `subtitleText`, and whatever else
// an exchange document or a project holds. On failure the state is left as it was and the
// status carries the message for the user.
using Import = std::function<Status(const QString& path, MQProjectState& state)>;
// Writes a file from the state; the codes of its editor text count frames at the shared rate.
// The state is taken by value so that a caller done with it (the command line) can hand it
// over: a long editor text is then not held while the file is written.
using Export = std::function<Status(const QString& path, MQProjectState state)>;

struct FileKind {
    Kind kind;
    QString name;                // "SRT", "Adobe Encore": the menus' and the formats listing's name
    QStringList extensions = {}; // lower case, without the dot; a written file takes the first
    QStringList targets = {};    // the names `convert --to` takes
    Import import = {};          // none when the kind is not read
    Export write = {};           // none when it is not written
    // What the save panel suggests before the extension.
    QString outputName = QStringLiteral("output");
};

const std::vector<FileKind>& all();
// The row of that kind; for RegisteredFormat, see registered().
const FileKind& of(Kind kind);
// The row of the registry's format at `index`.
const FileKind& registered(int index);
// How a file is read, chosen by its extension in any case: the first kind that reads the
// extension, else SubtitleFile.
const FileKind& forImport(const QString& path);
// The kind written for a `convert --to` name; nullptr for a name no kind takes.
const FileKind* forTarget(const QString& target);
// The extensions of those kinds in table order, each once.
QStringList extensionsOf(std::initializer_list<Kind> kinds);

// What a command that is not there yet says: "\"COMMAND\" is not available yet: it arrives with
// FEATURE."
Status notAvailableYet(const QString& command, const QString& comingWith);

} // namespace FileKinds
