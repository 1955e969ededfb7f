#pragma once

// The .cnfg project file: a flat run of little-endian binary64 values (version tag, row count,
// settings, one record per row) closed by a check value, the running sum of all values before it.
// Between the last record and the check value the program writes an extension with the operating
// conditions, the project title and a CRC-32C of everything before it; a reader that knows only
// the records passes over it, and a file without it still opens.

#include "common/Version.h"
#include "model/Project.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace toko {

enum class ProjectFileStatus {
    Ok,
    Busy, // cannot be opened, or another program holds it locked
    BadCheckValue, // the check value does not match (or the file has none)
    OtherVersion, // written by a program with another version tag
    Damaged, // the check value matches but the content does not make a project
    SaveFailed,
};

// The text the user is shown for a status; for Ok the success text of opening.
QString projectFileMessage(ProjectFileStatus status);

// A file carries major + minor of the product version; rows refer to catalogue positions,
// which only a program of the same tag reads alike.
double projectVersionTag(const VersionNumber &version);

QByteArray encodeProject(const Project &project, double versionTag);

struct DecodedProject {
    ProjectFileStatus status = ProjectFileStatus::Damaged;
    Project project; // complete only when status is Ok
    // The file comes from a later program: its rows and settings are read, the rest of its
    // extension (conditions, title) is left aside.
    bool laterFormat = false;
};

// What the user is told when a file of a later program was opened in part.
QString laterFormatMessage();

// Builds a new project from file bytes. The battery conditions of a file without the extension
// are taken from `current`.
// Anything after the records that is not a whole, undamaged extension makes the file Damaged;
// a whole extension of a later format is left aside (laterFormat).
// Nothing is read outside `data`.
DecodedProject decodeProject(QByteArrayView data, double versionTag, const Project &current);

// Number of values a project takes in a file, check value included.
qsizetype encodedValueCount(const Project &project);

// CRC-32C (Castagnoli polynomial, reflected, initial value and final xor all ones).
std::uint32_t crc32c(QByteArrayView bytes);

} // namespace toko
