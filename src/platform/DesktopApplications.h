#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Which desktop application opens a type of file, and handing a file to it: how the editor sends
// an exported project to the editing system. The desktop's lookup is the default; tests install
// a ScriptedDesktopApplications.
class DesktopApplications {
public:
    virtual ~DesktopApplications() = default;

    // The desktop file id ("org.example.Editor.desktop") of the application that opens files of
    // the MIME type; empty when there is none.
    virtual QString defaultApplication(const QString& mimeType) = 0;
    // Hands the file to the application the desktop opens it with.
    virtual bool openFile(const QString& path) = 0;

    bool isApplicationInstalled(const QString& mimeType) {
        return !defaultApplication(mimeType).isEmpty();
    }

    static DesktopApplications& instance();
    static void install(DesktopApplications* applications); // not owned; nullptr: the desktop's
};

// The freedesktop.org lookup ("Association between MIME types and applications"): the
// [Default Applications] of the mimeapps.list files, then the [Added Associations] and the
// MimeType keys of installed desktop files, less [Removed Associations], every folder in order of
// precedence. Only the type itself counts, not a parent type: an application that opens any XML
// file (a text editor) is not one that opens an editing system's project. Opening goes through
// the Workspace, as xdg-open would.
class XdgDesktopApplications : public DesktopApplications {
public:
    struct Folders {
        QStringList config;   // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS
        QStringList data;     // $XDG_DATA_HOME, then $XDG_DATA_DIRS
        QStringList desktops; // $XDG_CURRENT_DESKTOP, lower case
    };
    // The folders the environment names, with the specification's defaults.
    static Folders environmentFolders();

    XdgDesktopApplications() : XdgDesktopApplications(environmentFolders()) {}
    explicit XdgDesktopApplications(Folders folders) : folders_(std::move(folders)) {}

    QString defaultApplication(const QString& mimeType) override;
    bool openFile(const QString& path) override;

private:
    Folders folders_;
};

// Answers from a table and records what it was asked to open.
class ScriptedDesktopApplications : public DesktopApplications {
public:
    QString defaultApplication(const QString& mimeType) override {
        return applications.value(mimeType);
    }
    bool openFile(const QString& path) override {
        opened << path;
        return true;
    }

    QMap<QString, QString> applications; // MIME type -> desktop file id
    QStringList opened;
};

// Installs applications for the lifetime of the scope.
class ScopedDesktopApplications {
public:
    explicit ScopedDesktopApplications(DesktopApplications& applications) {
        DesktopApplications::install(&applications);
    }
    ~ScopedDesktopApplications() { DesktopApplications::install(nullptr); }
    ScopedDesktopApplications(const ScopedDesktopApplications&) = delete;
    ScopedDesktopApplications& operator=(const ScopedDesktopApplications&) = delete;
};
