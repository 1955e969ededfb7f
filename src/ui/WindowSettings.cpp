/*
 * Keeps the window's state in one INI file whose path is fixed at construction. Each call opens
 * its own short-lived QSettings on that path, so no values are cached here and a later call reads
 * what an earlier one stored. Adding a project updates the recent list and the last folder
 * together.
 */
#include "ui/WindowSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace toko {
namespace {

const QString RecentKey = QStringLiteral("files/recent");
const QString FolderKey = QStringLiteral("files/lastFolder");
const QString GeometryKey = QStringLiteral("window/geometry");

QString defaultPath()
{
    // GenericConfigLocation follows XDG_CONFIG_HOME, so the file lands where the desktop keeps
    // every program's settings.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/tokobalans/tokobalans.conf");
}

} // namespace

WindowSettings::WindowSettings(const QString &path)
    : m_path(path.isEmpty() ? defaultPath() : path)
{
}

QStringList WindowSettings::recentProjects() const
{
    QSettings settings(m_path, QSettings::IniFormat);
    const QStringList stored = settings.value(RecentKey).toStringList();
    QStringList existing;
    for (const QString &file : stored) {
        // Duplicates are dropped as well, the first occurrence keeping its place.
        if (QFileInfo(file).isFile() && !existing.contains(file))
            existing.append(file);
    }
    // Written back only when something was dropped, so a plain read leaves the file alone.
    if (existing != stored)
        settings.setValue(RecentKey, existing);
    return existing.mid(0, MaxRecentProjects);
}

void WindowSettings::addRecentProject(const QString &path)
{
    const QFileInfo file(path);
    const QString absolute = file.absoluteFilePath();
    QSettings settings(m_path, QSettings::IniFormat);
    QStringList recent = settings.value(RecentKey).toStringList();
    // Removing before prepending moves a known file up: A, B, C with C reopened becomes C, A, B.
    // The match is on the absolute path text.
    recent.removeAll(absolute);
    recent.prepend(absolute);
    settings.setValue(RecentKey, recent.mid(0, MaxRecentProjects));
    settings.setValue(FolderKey, file.absolutePath());
}

QString WindowSettings::lastFolder() const
{
    const QString folder = QSettings(m_path, QSettings::IniFormat).value(FolderKey).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

QByteArray WindowSettings::windowGeometry() const
{
    return QSettings(m_path, QSettings::IniFormat).value(GeometryKey).toByteArray();
}

void WindowSettings::setWindowGeometry(const QByteArray &geometry)
{
    QSettings(m_path, QSettings::IniFormat).setValue(GeometryKey, geometry);
}

} // namespace toko
