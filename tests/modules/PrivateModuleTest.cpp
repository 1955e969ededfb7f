// The private modules come from the one folder fixed at build time and only from this build;
// anything else is refused with a message, never run and never a crash.

#include "common/PrivateModule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace toko;

namespace {

struct Table {
    PrivateModuleHeader header;
    int payload;
};

// Each fake module lies in a folder of its own under its form's name.
QString fakeFolder(const char *form)
{
    return QStringLiteral(TOKO_FAKE_MODULES "/") + QString::fromLatin1(form);
}

const Table *loadFake(const QString &folder, QString &error)
{
    return reinterpret_cast<const Table *>(
        loadPrivateModule(folder, QStringLiteral("tokobalans-fake"), "tokobalansFakeModule", sizeof(Table), error));
}

} // namespace

TEST(PrivateModule, TheFolderIsFixedByTheBuildNotByWhereTheProgramWasStarted)
{
    const QString installed = QStringLiteral(TOKO_INSTALLED_MODULE_DIR);
    const QString buildModules = QStringLiteral(TOKO_BUILD_MODULE_DIR);
    const struct {
        const char *what;
        QString program;
        QString folder;
    } cases[] = {
        {"a program of this build tree", QStringLiteral(TOKO_BUILD_TREE "/src/app/tokobalans"), buildModules},
        {"a test program of this build tree", QStringLiteral(TOKO_BUILD_TREE "/tests/ui/ui_tests"), buildModules},
        {"the installed program", QStringLiteral("/usr/bin/tokobalans"), installed},
        {"a copy in a folder anyone may write", QStringLiteral("/tmp/x/bin/tokobalans-cli"), installed},
        {"a tree whose name only starts alike", QStringLiteral(TOKO_BUILD_TREE "-copy/src/app/tokobalans"), installed},
        {"a relative name as argv[0] would give", QStringLiteral("bin/tokobalans"), installed},
        {"a program that cannot be told", QString(), installed},
    };
    for (const auto &c : cases)
        EXPECT_EQ(privateModuleFolderFor(c.program), c.folder) << c.what;
    EXPECT_TRUE(QDir::isAbsolutePath(installed));
    // This test program lies in the build tree: it takes the build tree's modules.
    EXPECT_EQ(privateModuleFolderFor(runningProgramPath()), buildModules);
}

TEST(PrivateModule, OnlyAModuleOfThisBuildIsTaken)
{
    const struct {
        const char *form;
        const char *why; // empty: the module is taken
    } cases[] = {
        {"own", ""},
        {"foreign", "модуль другой сборки"},
        {"null-table", "модуль другой сборки"},
        {"short-table", "модуль другой сборки"},
        {"no-identifier", "модуль другой сборки"},
        {"no-entry", "модуль другой сборки"},
        {"missing", "tokobalans-fake"},
    };
    for (const auto &c : cases) {
        QString error;
        const Table *table = loadFake(fakeFolder(c.form), error);
        if (*c.why == '\0') {
            ASSERT_NE(table, nullptr) << c.form << ": " << error.toStdString();
            EXPECT_EQ(table->payload, 42);
            EXPECT_TRUE(error.isEmpty());
        } else {
            EXPECT_EQ(table, nullptr) << c.form;
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.why))) << c.form << ": " << error.toStdString();
        }
    }
}

TEST(PrivateModule, AModulePlantedBesideACopiedProgramIsNeverLoaded)
{
    // The layout a copied program would search relative to itself: <parent>/lib/tokobalans.
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("lib/tokobalans")));
    ASSERT_TRUE(QFile::copy(fakeFolder("own") + QStringLiteral("/libtokobalans-fake.so"),
        root.filePath(QStringLiteral("lib/tokobalans/libtokobalans-fake.so"))));
    const QString folder = privateModuleFolderFor(root.filePath(QStringLiteral("bin/tokobalans")));
    EXPECT_FALSE(folder.startsWith(root.path())) << folder.toStdString();
    QString error;
    EXPECT_EQ(loadFake(folder, error), nullptr);
}
