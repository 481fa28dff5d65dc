/*
 * Answers which installed desktop application opens a MIME type, following the freedesktop.org
 * association rules by reading key files. readKeyFile parses the ini-like files; levelsOf lists
 * each folder's mimeapps.list files in order of precedence; installedDesktopFiles maps desktop ids
 * to the file that wins for each. defaultApplication walks those levels twice: first for a usable
 * default, then for an added association or a MimeType key, with removals gathered as it descends.
 * instance returns an installed replacement or a built-in lookup over the environment's folders.
 */
#include "platform/DesktopApplications.h"

#include "platform/Workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

namespace {

// One group of a desktop entry file ("[Desktop Entry]", "[Default Applications]"): its keys and
// their values. Localized keys ("Name[de]") are of no use here and are kept like any other.
using KeyGroup = QMap<QString, QString>;

// An unreadable file gives no groups, so a missing mimeapps.list simply contributes nothing. Lines
// are trimmed, comments and blank lines skipped; a key=value before any header is dropped, a
// repeated header continues the same group, and a repeated key keeps the later value.
QMap<QString, KeyGroup> readKeyFile(const QString& path) {
    QMap<QString, KeyGroup> groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return groups;
    }
    KeyGroup* group = nullptr;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = &groups[line.mid(1, line.size() - 2)];
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Requiring the '=' after the first character skips lines that have no key.
        if (group && equals > 0) {
            group->insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
        }
    }
    return groups;
}

QStringList listValue(const KeyGroup& group, const QString& key) {
    // "a.desktop;b.desktop;" gives two ids; a missing key gives an empty list.
    return group.value(key).split(u';', Qt::SkipEmptyParts);
}

// An application the desktop can start: not hidden, with a command, whose TryExec program (when
// it names one) is there.
bool isLaunchable(const KeyGroup& entry) {
    if (entry.value(QStringLiteral("Type")) != QLatin1String("Application") ||
        entry.value(QStringLiteral("Hidden")) == QLatin1String("true") ||
        entry.value(QStringLiteral("Exec")).isEmpty()) {
        return false;
    }
    // A relative TryExec is searched on PATH; an absolute one must be executable.
    const QString tryExec = entry.value(QStringLiteral("TryExec"));
    if (tryExec.isEmpty()) {
        return true;
    }
    return QFileInfo(tryExec).isAbsolute() ? QFileInfo(tryExec).isExecutable()
                                           : !QStandardPaths::findExecutable(tryExec).isEmpty();
}

// One level of precedence: its mimeapps.list files, and for a data folder its applications.
struct Level {
    QStringList lists;
    QString applications;
};

std::vector<Level> levelsOf(const XdgDesktopApplications::Folders& folders) {
    // For the desktops "gnome" and "ubuntu", folder F gives F/gnome-mimeapps.list,
    // F/ubuntu-mimeapps.list, then F/mimeapps.list: desktop-specific lists come first.
    const auto lists = [&folders](const QString& folder) {
        QStringList paths;
        for (const QString& desktop : folders.desktops) {
            paths << QDir(folder).filePath(desktop + QStringLiteral("-mimeapps.list"));
        }
        paths << QDir(folder).filePath(QStringLiteral("mimeapps.list"));
        return paths;
    };
    std::vector<Level> levels;
    // Config folders rank above data folders; only data levels carry an applications folder to
    // search.
    for (const QString& config : folders.config) {
        levels.push_back({lists(config), {}});
    }
    for (const QString& data : folders.data) {
        const QString applications = QDir(data).filePath(QStringLiteral("applications"));
        levels.push_back({lists(applications), applications});
    }
    return levels;
}

// The installed desktop files: id ("vendor-app.desktop" for vendor/app.desktop) to path, the
// first folder that has an id winning.
QMap<QString, QString> installedDesktopFiles(const XdgDesktopApplications::Folders& folders) {
    QMap<QString, QString> installed;
    for (const QString& data : folders.data) {
        const QDir applications(QDir(data).filePath(QStringLiteral("applications")));
        QDirIterator it(applications.path(), {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The id is the path below applications with '/' turned into '-', so
            // vendor/app.desktop is "vendor-app.desktop".
            const QString id = applications.relativeFilePath(path).replace(u'/', u'-');
            // XDG_DATA_HOME is listed first, so a user's file shadows a system file of the same
            // id.
            if (!installed.contains(id)) {
                installed.insert(id, path);
            }
        }
    }
    return installed;
}

// A reference to the static pointer, so that install can set what instance returns.
DesktopApplications*& current() {
    static DesktopApplications* applications = nullptr;
    return applications;
}

} // namespace

DesktopApplications& DesktopApplications::instance() {
    // The desktop lookup is constructed on the first call, even when a replacement is installed.
    static XdgDesktopApplications desktop;
    return current() ? *current() : desktop;
}

void DesktopApplications::install(DesktopApplications* applications) {
    current() = applications;
}

XdgDesktopApplications::Folders XdgDesktopApplications::environmentFolders() {
    const auto variable = [](const char* name, const QString& fallback) {
        // A variable set to an empty value counts as unset.
        const QString value = qEnvironmentVariable(name);
        return value.isEmpty() ? fallback : value;
    };
    const QString home = QDir::homePath();
    Folders folders;
    folders.config
        << variable("XDG_CONFIG_HOME", home + QStringLiteral("/.config"))
        << variable("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")).split(u':', Qt::SkipEmptyParts);
    folders.data << variable("XDG_DATA_HOME", home + QStringLiteral("/.local/share"))
                 << variable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"))
                        .split(u':', Qt::SkipEmptyParts);
    folders.desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower().split(u':', Qt::SkipEmptyParts);
    return folders;
}

QString XdgDesktopApplications::defaultApplication(const QString& mimeType) {
    // Everything is read again on each call; nothing is cached between calls.
    const QMap<QString, QString> installed = installedDesktopFiles(folders_);
    QMap<QString, KeyGroup> entries;
    // Each desktop entry is parsed at most once per call; usable asks for entries only of
    // installed ids.
    const auto entry = [&](const QString& id) -> const KeyGroup& {
        if (!entries.contains(id)) {
            entries.insert(id,
                           readKeyFile(installed.value(id)).value(QStringLiteral("Desktop Entry")));
        }
        return entries[id];
    };
    const auto usable = [&](const QString& id) {
        return installed.contains(id) && isLaunchable(entry(id));
    };
    const std::vector<Level> levels = levelsOf(folders_);

    // The user's or the system's choice.
    for (const Level& level : levels) {
        for (const QString& list : level.lists) {
            const KeyGroup defaults =
                readKeyFile(list).value(QStringLiteral("Default Applications"));
            // Ids are tried in the order listed; one not installed or not launchable is skipped
            // for the next.
            for (const QString& id : listValue(defaults, mimeType)) {
                if (usable(id)) {
                    return id;
                }
            }
        }
    }
    // Else the most preferred association. A removal hides an association of its own level and
    // of every level below.
    QSet<QString> removed;
    // Removals gather as the levels descend, so a removal hides its own level's associations and
    // every lower level's, never a higher one's.
    for (const Level& level : levels) {
        for (const QString& list : level.lists) {
            const QMap<QString, KeyGroup> groups = readKeyFile(list);
            for (const QString& id :
                 listValue(groups.value(QStringLiteral("Removed Associations")), mimeType)) {
                removed.insert(id);
            }
            for (const QString& id :
                 listValue(groups.value(QStringLiteral("Added Associations")), mimeType)) {
                if (!removed.contains(id) && usable(id)) {
                    return id;
                }
            }
        }
        // Config levels have no applications folder, so only their list files count.
        if (level.applications.isEmpty()) {
            continue;
        }
        // installed is ordered by id, so among several applications of one folder that list the
        // type, the first id alphabetically wins.
        for (auto it = installed.cbegin(); it != installed.cend(); ++it) {
            // The path prefix limits this level to files found under its own applications folder.
            if (it.value().startsWith(level.applications + u'/') && !removed.contains(it.key()) &&
                listValue(entry(it.key()), QStringLiteral("MimeType")).contains(mimeType) &&
                usable(it.key())) {
                return it.key();
            }
        }
    }
    // Empty when no level offers a usable application.
    return {};
}

bool XdgDesktopApplications::openFile(const QString& path) {
    return Workspace::instance().openUrl(QUrl::fromLocalFile(path));
}
