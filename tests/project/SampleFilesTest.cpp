#include "SampleProjects.h"

#include "project/ProjectCodec.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace toko;

// The sample files the command-line tests and the fuzzer start from are what the program writes
// today; a change of the format shows here first (rewrite them with project_samples).
TEST(SampleFiles, AreWhatTheProgramWrites)
{
    for (const auto &sample : samples::allSamples()) {
        QFile file(QStringLiteral(TOKO_SAMPLE_DIR "/") + QString::fromLatin1(sample.fileName));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << sample.fileName;
        EXPECT_TRUE(file.readAll() == encodeProject(sample.build(), samples::VersionTag)) << sample.fileName;
    }
}
