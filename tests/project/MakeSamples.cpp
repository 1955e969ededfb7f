// Writes the sample projects into a folder, through the same save as the programs:
//   project_samples DIR
#include "SampleProjects.h"

#include "project/ProjectFile.h"

#include <QDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: project_samples DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    for (const auto &sample : toko::samples::allSamples()) {
        const QString path = dir.filePath(QString::fromLatin1(sample.fileName));
        if (toko::saveProjectFile(path, sample.build(), toko::samples::VersionTag) != toko::ProjectFileStatus::Ok) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
