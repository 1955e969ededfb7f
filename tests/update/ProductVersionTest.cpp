#include "update/ProductVersion.h"

#include "UpdatePrinters.h"

#include "common/PrivateModule.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace toko;

namespace {

// Gives an empty array both for an empty file and for one that cannot be opened, so a caller that
// needs content checks the size.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A minimal ELF file: header, one note section holding the notes given, and a section table
// of the null section and the note section.
struct ElfFixture {
    // The fixtures are initialised by position, as in {is64, bigEndian, notes, bytes}, so the
    // order of these four fields matters.
    bool is64 = true;
    bool bigEndian = false;
    QByteArray notes;
    QByteArray bytes;

    // Stores the low `width` bytes of value in the fixture's byte order and first grows the buffer
    // with zeros if it is too short. put(4, 4, 7) writes 07 00 00 00 in a little-endian file and
    // 00 00 00 07 in a big-endian one, where the shifts run 24, 16, 8, 0.
    void put(qsizetype offset, int width, std::uint64_t value)
    {
        if (bytes.size() < offset + width)
            bytes.resize(offset + width, '\0');
        for (int i = 0; i < width; ++i) {
            const int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
            bytes[offset + i] = static_cast<char>((value >> shift) & 0xFF);
        }
    }

    // Lays out one note: name size, description size and type as 4-byte numbers, then the name and
    // the description, each padded to a multiple of 4. The sizes stored are those before padding.
    // The version note takes 12 + 11 = 23 bytes, padded to 24, plus 8, which makes 32.
    static QByteArray note(std::uint32_t type, const QByteArray &name, const QByteArray &desc, bool bigEndian)
    {
        // Serves only for its put(); the three numbers are 4 bytes wide in both ELF classes, so
        // is64 plays no part.
        ElfFixture n{true, bigEndian, {}, {}};
        n.put(0, 4, static_cast<std::uint64_t>(name.size()));
        n.put(4, 4, static_cast<std::uint64_t>(desc.size()));
        n.put(8, 4, type);
        QByteArray out = n.bytes + name;
        out.resize((out.size() + 3) / 4 * 4, '\0');
        out += desc;
        out.resize((out.size() + 3) / 4 * 4, '\0');
        return out;
    }

    // Starts bytes afresh from notes, so a patch made before this call is lost.
    void build()
    {
        const qsizetype headerSize = is64 ? 64 : 52;
        const qsizetype entrySize = is64 ? 64 : 40;
        // The table starts at the next multiple of 8 after the notes, counted from the header's
        // end. With the 32-byte version note that is 64 + 32 = 96 in ELF64 and 52 + 32 = 84 in
        // ELF32.
        const qsizetype tableOffset = headerSize + (notes.size() + 7) / 8 * 8;
        // The literal is split because a \x escape takes in every hex digit that follows, and the
        // E of "ELF" is one.
        bytes = QByteArray("\x7f"
                           "ELF",
            4);
        bytes.resize(headerSize, '\0');
        // The class byte, 2 for 64-bit and 1 for 32-bit, is followed by the byte order and the
        // format version.
        bytes[4] = is64 ? 2 : 1;
        bytes[5] = bigEndian ? 2 : 1;
        bytes[6] = 1;
        bytes.replace(headerSize, notes.size(), notes);
        if (is64) {
            // Table offset, entry size and entry count; ELF32 keeps the same three fields at other
            // offsets, with a 4-byte table offset.
            put(40, 8, tableOffset);
            put(58, 2, entrySize);
            put(60, 2, 2);
        } else {
            put(32, 4, tableOffset);
            put(46, 2, entrySize);
            put(48, 2, 2);
        }
        const qsizetype section = tableOffset + entrySize; // entry 0 stays all zero
        bytes.resize(section + entrySize, '\0');
        put(section + 4, 4, 7); // a note section
        if (is64) {
            // Offset, size and alignment of the section's data, which begins right after the
            // header.
            put(section + 24, 8, headerSize);
            put(section + 32, 8, notes.size());
            put(section + 48, 8, 4);
        } else {
            put(section + 16, 4, headerSize);
            put(section + 20, 4, notes.size());
            put(section + 32, 4, 4);
        }
    }
};

// The length is given because the bytes contain zeros, at which a plain C string would end.
const QByteArray VersionDesc("\x01\x00\x06\x00\x01\x00\x37\x00", 8); // 1.6.1.55, little-endian
// Ten letters and the closing zero, which counts as part of a note's name.
const QByteArray NoteName("Tokobalans\0", 11);

} // namespace

TEST(ReadProductVersion, ReadsTheVersionTheBuildStoredInThisExecutable)
{
    EXPECT_EQ(ReadProductVersion(runningProgramPath()), (VersionNumber{1, 6, 1, 55}));
}

// The running program's version is the one it was built with, the same its file stores.
TEST(ownProductVersion, IsTheBuildsOwnAndTheOneItsFileStores)
{
    EXPECT_EQ(ownProductVersion(), (VersionNumber{1, 6, 1, 55}));
    EXPECT_EQ(ownProductVersion(), ReadProductVersion(runningProgramPath()));
}

TEST(ReadProductVersion, OtherFilesGiveZero)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray own = readAll(runningProgramPath());
    // Makes sure the program was really read and is long enough for the cuts below to leave a
    // damaged executable.
    ASSERT_GT(own.size(), 4096);

    const struct {
        const char *what;
        QByteArray content;
    } cases[] = {
        {"text file", "products: 1.6.1.55\n"},
        {"empty file", ""},
        {"ELF header only", own.left(64)},
        {"executable cut before its section table", own.left(own.size() / 2)},
        {"magic then garbage",
            QByteArray("\x7f"
                       "ELF",
                4)
                + QByteArray(200, '\xff')},
    };
    for (const auto &c : cases) {
        // The case's label is also its file name.
        const QString path = dir.filePath(QString::fromLatin1(c.what));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        EXPECT_EQ(ReadProductVersion(path), VersionNumber{}) << c.what;
    }
    // An ordinary executable, tested where the system has it, carries no version note of this
    // product.
    if (QFile::exists(QStringLiteral("/bin/ls"))) {
        EXPECT_EQ(ReadProductVersion(QStringLiteral("/bin/ls")), VersionNumber{});
    }
    EXPECT_EQ(ReadProductVersion(dir.filePath(QStringLiteral("missing"))), VersionNumber{});
    EXPECT_EQ(ReadProductVersion(dir.path()), VersionNumber{});
}

TEST(ReadProductVersion, MinimalElfFilesAndTheirCorruptions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto versionNote = [](bool bigEndian) { return ElfFixture::note(1, NoteName, VersionDesc, bigEndian); };
    const struct {
        const char *what;
        bool is64, bigEndian;
        // Left empty, the file stays as built. A change that swaps the notes has to call build()
        // again, while one that patches bytes must not, as that would undo the patch.
        std::function<void(ElfFixture &)> change; // applied after building
        VersionNumber expected;
    } cases[] = {
        {"ELF64 little-endian", true, false, {}, {1, 6, 1, 55}},
        {"ELF32 big-endian: the numbers stay little-endian", false, true, {}, {1, 6, 1, 55}},
        {"another note first", true, false,
            [&](ElfFixture &f) {
                // The first note is 12 + 4 + 20 = 36 bytes long, so the reader has to step over
                // exactly that much to reach the version.
                f.notes = ElfFixture::note(3, QByteArray("GNU\0", 4), QByteArray(20, 'x'), false) + versionNote(false);
                f.build();
            },
            {1, 6, 1, 55}},
        {"note of another type", true, false,
            [](ElfFixture &f) {
                f.notes = ElfFixture::note(2, NoteName, VersionDesc, false);
                f.build();
            },
            {}},
        {"name differs", true, false,
            [](ElfFixture &f) {
                f.notes = ElfFixture::note(1, QByteArray("Tokobalanz\0", 11), VersionDesc, false);
                f.build();
            },
            {}},
        {"six-byte description", true, false,
            [](ElfFixture &f) {
                // Padding brings this note to 32 bytes as well, so it differs from the good one in
                // the stored size, 6 instead of 8, and in its last two bytes.
                f.notes = ElfFixture::note(1, NoteName, VersionDesc.left(6), false);
                f.build();
            },
            {}},
        {"note's name size runs past the section", true, false, [](ElfFixture &f) { f.put(64, 4, 0xFFFFFFF0u); }, {}},
        {"description size runs past the section", true, false, [](ElfFixture &f) { f.put(68, 4, 0xFFFFFFF0u); }, {}},
        {"section table beyond the end", true, false, [](ElfFixture &f) { f.put(40, 8, 0xFFFFFFFFFFFF0000ull); }, {}},
        {"section count far too large", true, false, [](ElfFixture &f) { f.put(60, 2, 0xFFFF); }, {}},
        {"extended section count from a garbage section 0", true, false,
            [](ElfFixture &f) {
                // In ELF a count of 0 says that the real count stands in the size field of section
                // 0.
                f.put(60, 2, 0);
                // The two 64-byte entries end the file, so the table starts 128 bytes before the
                // end, here at 224 - 128 = 96; the size field is 32 bytes into entry 0.
                const auto table = static_cast<qsizetype>(f.bytes.size() - 128);
                f.put(table + 32, 8, 0x7FFFFFFFFFFFFFFFull);
            },
            {}},
        {"section entry size too small", true, false, [](ElfFixture &f) { f.put(58, 2, 8); }, {}},
        {"note section's data beyond the end", true, false,
            [](ElfFixture &f) { f.put(f.bytes.size() - 64 + 24, 8, 0xFFFFFFFFull); }, {}},
        {"invalid class byte", true, false, [](ElfFixture &f) { f.bytes[4] = 7; }, {}},
    };
    for (const auto &c : cases) {
        ElfFixture elf{c.is64, c.bigEndian, versionNote(c.bigEndian), {}};
        elf.build();
        if (c.change)
            c.change(elf);
        const QString path = dir.filePath(QStringLiteral("elf"));
        QFile file(path);
        // All cases share one path, so what the previous case wrote must go first.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(elf.bytes);
        file.close();
        EXPECT_EQ(ReadProductVersion(path), c.expected) << c.what;
    }
}
