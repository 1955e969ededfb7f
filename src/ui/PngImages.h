#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace toko {

// The window's pictures, all PNG files of the resources, read as PNG: Qt would otherwise load
// every image-format plugin to ask whether it reads the file, though PNG is built into Qt.
QPixmap readPng(const QString &path);

// An icon from a PNG file, with its double-size "@2x" file on screens that scale by more than
// one when there is such a file, as QIcon(path) takes them.
QIcon pngIcon(const QString &path);

} // namespace toko
