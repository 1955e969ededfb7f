#pragma once

#include <QString>
#include <QStringList>

namespace toko {

// What the window remembers between runs, in the user's configuration folder
// (~/.config/tokobalans/tokobalans.conf): the last folder of a project, the projects last
// opened or saved, and the window's size and place.
class WindowSettings {
public:
    static constexpr int MaxRecentProjects = 8;

    // An empty path takes the user's configuration folder.
    explicit WindowSettings(const QString &path = {});

    // The projects, last used first, that still exist; missing files are forgotten.
    QStringList recentProjects() const;
    // Puts the file first, once, and keeps at most MaxRecentProjects; its folder becomes the
    // last folder.
    void addRecentProject(const QString &path);

    QString lastFolder() const;

    QByteArray windowGeometry() const;
    void setWindowGeometry(const QByteArray &geometry);

    const QString &path() const { return m_path; }

private:
    QString m_path;
};

} // namespace toko
