#pragma once

// Opening and saving project files, shared by the window and the command-line program.

#include "calc/Calc.h"
#include "common/Messages.h"
#include "project/ProjectCodec.h"

#include <QString>

namespace toko {

// No file the program writes comes near this; anything larger is refused unread.
inline constexpr qint64 MaxProjectFileSize = 1 << 20;

// Reads the whole file under an exclusive lock (readLockedFile) and turns it into a new project;
// only then does the project replace ws.project, with the results cleared and recalculated in
// refresh mode. On any refusal the workspace is left exactly as it was. laterFormat, when given,
// tells whether the file came from a later program and was read in part (laterFormatMessage).
ProjectFileStatus openProjectFile(const QString &path, double versionTag, Workspace &ws, bool *laterFormat = nullptr);

// Writes the project beside the target and moves it over the target once every byte is written
// and synced, holding the target locked meanwhile (replaceFile). On failure the earlier file, if
// any, stays as it was.
ProjectFileStatus saveProjectFile(const QString &path, const Project &project, double versionTag);

// The box a status is shown in; Ok is the success of opening (saving shows nothing on success),
// which for a file of a later program says what was left aside.
Message projectFileNotice(ProjectFileStatus status, bool laterFormat = false);

} // namespace toko
