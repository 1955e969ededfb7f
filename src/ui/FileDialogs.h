#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace toko {

// The file types the dialogs offer; the open dialog offers both kinds of document at once.
inline const QString ProjectFileFilter = QStringLiteral("Файл конфигурации (*.cnfg)");
inline const QString SiteFileFilter = QStringLiteral("Файл объекта (*.tbsite)");
inline const QString DocumentFileFilter = QStringLiteral("Конфигурации и объекты (*.cnfg *.tbsite);;")
    + ProjectFileFilter + QStringLiteral(";;") + SiteFileFilter;

// What one file dialog asks: its name, the file filter, the extension added to a bare name,
// the folder it starts in and the file name it offers (empty: none).
struct FileDialogRequest {
    QString objectName; // OpenDialog1, SaveDialog1, SaveDialog2
    QString filter;
    QString defaultSuffix;
    QString initialFolder;
    QString initialName = {};
};

// The window's open and save dialogs; tests answer them without a modal box. An empty
// answer means the user cancelled.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QString openFileName(QWidget *parent, const FileDialogRequest &request) = 0;
    // Several existing files at once; none when the user cancelled.
    virtual QStringList openFileNames(QWidget *parent, const FileDialogRequest &request) = 0;
    // No overwrite question: an existing file of the chosen name is replaced.
    virtual QString saveFileName(QWidget *parent, const FileDialogRequest &request) = 0;
};

// Modal Qt file dialogs.
class QtFileDialogs final : public FileDialogs {
public:
    QString openFileName(QWidget *parent, const FileDialogRequest &request) override;
    QStringList openFileNames(QWidget *parent, const FileDialogRequest &request) override;
    QString saveFileName(QWidget *parent, const FileDialogRequest &request) override;
};

// The folder file dialogs start in: the program's own folder, where the user may write
// there, otherwise (an installed program in a system folder) the user's home folder.
QString initialDialogFolder(const QString &programFolder);

} // namespace toko
