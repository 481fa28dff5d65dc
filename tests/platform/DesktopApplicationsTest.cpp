#include "platform/DesktopApplications.h"
#include "platform/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kType = QStringLiteral("application/x-fcpxml");

// A scratch desktop: a user and a system level for both the config and the data folders.
class Desktop {
public:
    QString user() const { return dir_.filePath(QStringLiteral("home/.local/share")); }
    QString system() const { return dir_.filePath(QStringLiteral("usr/share")); }
    QString userConfig() const { return dir_.filePath(QStringLiteral("home/.config")); }
    QString systemConfig() const { return dir_.filePath(QStringLiteral("etc/xdg")); }

    void write(const QString& path, const QString& text) const {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    // An application in `data`/applications/`relative` that opens `mimeTypes`.
    void application(const QString& data, const QString& relative, const QString& mimeTypes,
                     const QString& extra = {}) const {
        write(QDir(data).filePath(QStringLiteral("applications/") + relative),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=App\nExec=app %f\n"
                             "MimeType=%1\n%2")
                  .arg(mimeTypes, extra));
    }
    void list(const QString& folder, const QString& groups,
              const QString& name = QStringLiteral("mimeapps.list")) const {
        write(QDir(folder).filePath(name), groups);
    }

    QString lookUp(const QStringList& desktops = {}) const {
        XdgDesktopApplications applications(
            {{userConfig(), systemConfig()}, {user(), system()}, desktops});
        return applications.defaultApplication(kType);
    }

private:
    QTemporaryDir dir_;
};

} // namespace

TEST(DesktopApplications, AnApplicationDeclaringTheTypeItselfIsFound) {
    Desktop desktop;
    EXPECT_EQ(desktop.lookUp(), QString()); // nothing installed
    // An application for any XML file is no editing system.
    desktop.application(desktop.system(), QStringLiteral("editor.desktop"),
                        QStringLiteral("text/plain;application/xml;"));
    EXPECT_EQ(desktop.lookUp(), QString());
    // One in a vendor folder has the folder in its id.
    desktop.application(desktop.system(), QStringLiteral("vendor/cut.desktop"),
                        QStringLiteral("video/mp4;application/x-fcpxml;"));
    EXPECT_EQ(desktop.lookUp(), QStringLiteral("vendor-cut.desktop"));
}

TEST(DesktopApplications, DefaultsAndAssociationsFollowTheirPrecedence) {
    Desktop desktop;
    desktop.application(desktop.system(), QStringLiteral("declared.desktop"), kType);
    desktop.application(desktop.system(), QStringLiteral("chosen.desktop"), QString());
    desktop.application(desktop.system(), QStringLiteral("gnomes.desktop"), QString());
    desktop.application(desktop.system(), QStringLiteral("added.desktop"), QString());

    // An association added by the user comes before what applications declare.
    desktop.list(desktop.userConfig(),
                 QStringLiteral("[Added Associations]\n%1=added.desktop;\n").arg(kType));
    EXPECT_EQ(desktop.lookUp(), QStringLiteral("added.desktop"));

    // A default comes before any association; one that is not installed is passed over.
    desktop.list(
        desktop.systemConfig(),
        QStringLiteral("[Default Applications]\n%1=gone.desktop;chosen.desktop\n").arg(kType));
    EXPECT_EQ(desktop.lookUp(), QStringLiteral("chosen.desktop"));

    // The current desktop's list comes before the plain one of the same folder.
    desktop.list(desktop.systemConfig(),
                 QStringLiteral("[Default Applications]\n%1=gnomes.desktop\n").arg(kType),
                 QStringLiteral("gnome-mimeapps.list"));
    EXPECT_EQ(desktop.lookUp({QStringLiteral("gnome")}), QStringLiteral("gnomes.desktop"));
    EXPECT_EQ(desktop.lookUp({QStringLiteral("kde")}), QStringLiteral("chosen.desktop"));
}

TEST(DesktopApplications, RemovedHiddenOrMissingApplicationsDoNotCount) {
    Desktop desktop;
    desktop.application(desktop.system(), QStringLiteral("removed.desktop"), kType);
    desktop.application(desktop.system(), QStringLiteral("hidden.desktop"), kType,
                        QStringLiteral("Hidden=true\n"));
    desktop.application(desktop.system(), QStringLiteral("uninstalled.desktop"), kType,
                        QStringLiteral("TryExec=/nonexistent/program\n"));
    // The user removed the one association that was left.
    desktop.list(desktop.user() + QStringLiteral("/applications"),
                 QStringLiteral("[Removed Associations]\n%1=removed.desktop;\n").arg(kType));
    EXPECT_EQ(desktop.lookUp(), QString());

    // A user's copy of a desktop file takes the place of the system's.
    desktop.application(desktop.user(), QStringLiteral("hidden.desktop"), kType);
    EXPECT_EQ(desktop.lookUp(), QStringLiteral("hidden.desktop"));
}

TEST(DesktopApplications, OpeningHandsTheFileToTheWorkspace) {
    RecordingWorkspace workspace;
    Workspace::install(&workspace);
    XdgDesktopApplications applications({{}, {}, {}});
    EXPECT_TRUE(applications.openFile(QStringLiteral("/tmp/Cut.fcpxml")));
    Workspace::install(nullptr);
    ASSERT_EQ(workspace.opened.size(), 1);
    EXPECT_EQ(workspace.opened[0], QUrl::fromLocalFile(QStringLiteral("/tmp/Cut.fcpxml")));
}
