/*
 * Runs the window's file dialogs. The three public methods differ in the file mode they pass to
 * one shared routine, which fills a Qt dialog from the request, blocks until it closes and returns
 * the chosen paths.
 */
#include "ui/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace toko {
namespace {

QStringList runDialog(QWidget *parent, const FileDialogRequest &request, QFileDialog::FileMode fileMode)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(request.objectName);
    // AnyFile, passed for saving alone, lets the user name a file that does not exist yet; the
    // other two modes need existing files and so open.
    const QFileDialog::AcceptMode mode
        = fileMode == QFileDialog::AnyFile ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen;
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setDirectory(request.initialFolder);
    if (!request.initialName.isEmpty())
        dialog.selectFile(request.initialName);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString firstOf(const QStringList &files)
{
    // A cancelled dialog gives an empty list, on which constFirst must not be called.
    return files.isEmpty() ? QString() : files.constFirst();
}

} // namespace

QString QtFileDialogs::openFileName(QWidget *parent, const FileDialogRequest &request)
{
    return firstOf(runDialog(parent, request, QFileDialog::ExistingFile));
}

QStringList QtFileDialogs::openFileNames(QWidget *parent, const FileDialogRequest &request)
{
    return runDialog(parent, request, QFileDialog::ExistingFiles);
}

QString QtFileDialogs::saveFileName(QWidget *parent, const FileDialogRequest &request)
{
    return firstOf(runDialog(parent, request, QFileDialog::AnyFile));
}

QString initialDialogFolder(const QString &programFolder)
{
    const QFileInfo folder(programFolder);
    // An empty, missing or read-only program folder falls through to the home folder.
    if (!programFolder.isEmpty() && folder.isDir() && folder.isWritable())
        return folder.absoluteFilePath();
    return QDir::homePath();
}

} // namespace toko
