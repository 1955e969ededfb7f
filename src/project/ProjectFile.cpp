/*
 * Joins locked file access, the codec and the workspace into two operations that each report a
 * single status. Opening goes through reading, decoding, replacing, clearing and recalculating,
 * with every refusal returned before the workspace is touched. Saving hands the encoded bytes to
 * the file replacement and reports just success or failure.
 */
#include "project/ProjectFile.h"

#include "project/FileAccess.h"

namespace toko {

ProjectFileStatus openProjectFile(const QString &path, double versionTag, Workspace &ws, bool *laterFormat)
{
    const FileContents contents = readLockedFile(path, MaxProjectFileSize);
    if (contents.status == FileContents::Status::Unavailable)
        return ProjectFileStatus::Busy;
    if (contents.status == FileContents::Status::TooLarge)
        return ProjectFileStatus::Damaged;

    DecodedProject decoded = decodeProject(contents.bytes, versionTag, ws.project);
    if (decoded.status != ProjectFileStatus::Ok)
        return decoded.status;
    // The move leaves `decoded.project` unusable, but `decoded.laterFormat` is a separate member
    // and can still be read below.
    ws.project = std::move(decoded.project);
    // Written on success alone: after a refusal the caller's variable keeps its earlier value.
    if (laterFormat)
        *laterFormat = decoded.laterFormat;
    ClearResults(ws);
    CalculateBudget(ws, false);
    return ProjectFileStatus::Ok;
}

ProjectFileStatus saveProjectFile(const QString &path, const Project &project, double versionTag)
{
    return replaceFile(path, encodeProject(project, versionTag)) ? ProjectFileStatus::Ok
                                                                 : ProjectFileStatus::SaveFailed;
}

Message projectFileNotice(ProjectFileStatus status, bool laterFormat)
{
    if (status == ProjectFileStatus::Ok && laterFormat)
        return notice(projectFileMessage(status) + QLatin1Char('\n') + laterFormatMessage(), MessageIcon::Warning);
    MessageIcon icon = MessageIcon::Error;
    if (status == ProjectFileStatus::Ok || status == ProjectFileStatus::SaveFailed)
        icon = MessageIcon::Information;
    return notice(projectFileMessage(status), icon);
}

} // namespace toko
