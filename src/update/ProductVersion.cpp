/*
 * Finds the product version stored inside an executable, through one of two ReadProductVersion
 * bodies chosen at compile time. On Windows the system's version API does the search. Elsewhere
 * the code parses ELF itself: the file header leads to the section table, the table to the note
 * sections, and findVersionNote walks the notes in each. Bytes come from the file through
 * readBlock and numbers from those bytes through FieldReader, so an offset or size named by the
 * file is checked against the real length before it is used.
 */
#include "update/ProductVersion.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <vector>
#include <windows.h>
#endif

namespace toko {

#ifdef Q_OS_WIN

VersionNumber ReadProductVersion(const QString &path)
{
    const std::wstring file = path.toStdWString();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
    if (size == 0)
        return {};
    std::vector<unsigned char> buffer(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, buffer.data()))
        return {};
    VS_FIXEDFILEINFO *info = nullptr;
    UINT length = 0;
    // On success info points into buffer, not to a copy, so buffer has to live until the numbers
    // are taken out. The length check makes sure the whole structure is there.
    if (!VerQueryValueW(buffer.data(), L"\\", reinterpret_cast<void **>(&info), &length) || info == nullptr
        || length < sizeof(VS_FIXEDFILEINFO))
        return {};
    // Two numbers share each 32-bit field, the first in the high half: 0x00020005 gives 2 and 5.
    return {static_cast<std::uint16_t>(info->dwProductVersionMS >> 16),
        static_cast<std::uint16_t>(info->dwProductVersionMS & 0xFFFFu),
        static_cast<std::uint16_t>(info->dwProductVersionLS >> 16),
        static_cast<std::uint16_t>(info->dwProductVersionLS & 0xFFFFu)};
}

#else

namespace {

constexpr std::uint32_t SectionTypeNote = 7;
constexpr std::uint32_t VersionNoteType = 1;
constexpr char VersionNoteName[] = "Tokobalans"; // with its terminating zero, as the note stores it
// Notes are tiny; a larger note section is not ours and is not read into memory.
constexpr std::uint64_t MaxNoteSectionSize = 1 << 20;

// Bounds-checked reading of ELF fields in the file's own byte order: every read past the end
// of the data fails instead of touching memory outside it.
class FieldReader {
public:
    // Keeps a reference to data, so the array must outlive the reader.
    FieldReader(const QByteArray &data, bool bigEndian)
        : m_data(data)
        , m_bigEndian(bigEndian)
    {
    }

    // Leaves value as it was when the read fails. The width is in bytes and may not exceed 8, the
    // size of value.
    bool read(std::uint64_t offset, int width, std::uint64_t &value) const
    {
        // Subtracting after the first test, instead of adding width to offset, keeps a huge offset
        // from wrapping round to a small one.
        if (offset > static_cast<std::uint64_t>(m_data.size())
            || static_cast<std::uint64_t>(m_data.size()) - offset < static_cast<std::uint64_t>(width))
            return false;
        value = 0;
        for (int i = 0; i < width; ++i) {
            const auto byte = static_cast<std::uint8_t>(m_data[static_cast<qsizetype>(offset) + i]);
            // The bytes 01 02 give 0x0102 in big-endian order (shifts 8, then 0) and 0x0201 in
            // little-endian order (shifts 0, then 8).
            const int shift = m_bigEndian ? 8 * (width - 1 - i) : 8 * i;
            value |= std::uint64_t{byte} << shift;
        }
        return true;
    }

private:
    const QByteArray &m_data;
    bool m_bigEndian;
};

struct ElfLayout {
    bool is64 = false;
    bool bigEndian = false;
};

// Reads exactly size bytes or fails. Both values may come straight from the file, so they are held
// against its length before anything is allocated.
bool readBlock(QFile &file, std::uint64_t offset, std::uint64_t size, QByteArray &block)
{
    const auto fileSize = static_cast<std::uint64_t>(file.size());
    if (offset > fileSize || fileSize - offset < size || !file.seek(static_cast<qint64>(offset)))
        return false;
    block = file.read(static_cast<qint64>(size));
    return static_cast<std::uint64_t>(block.size()) == size;
}

// Looks through one note section for the version note.
bool findVersionNote(const QByteArray &notes, bool bigEndian, std::uint64_t alignment, VersionNumber &version)
{
    const FieldReader reader(notes, bigEndian);
    // Rounds up to a multiple of alignment, which must not be zero: with 4, the 11 bytes of the
    // name take 12.
    const auto align = [alignment](std::uint64_t n) { return (n + alignment - 1) / alignment * alignment; };
    std::uint64_t offset = 0;
    while (true) {
        std::uint64_t nameSize = 0;
        std::uint64_t descSize = 0;
        std::uint64_t type = 0;
        // Running out of room for another 12-byte note header is also how the walk ends when no
        // note matched.
        if (!reader.read(offset, 4, nameSize) || !reader.read(offset + 4, 4, descSize)
            || !reader.read(offset + 8, 4, type))
            return false;
        const std::uint64_t nameOffset = offset + 12;
        const std::uint64_t descOffset = nameOffset + align(nameSize);
        const std::uint64_t next = descOffset + align(descSize);
        // Passing this test puts the name and the descriptor inside the section, so the reads
        // below stay within it. The sizes are 32-bit values added in 64 bits and cannot wrap, and
        // next is at least 12 past offset, so even a note of two zero sizes moves the walk on.
        if (next > static_cast<std::uint64_t>(notes.size()))
            return false;
        if (type == VersionNoteType && nameSize == sizeof(VersionNoteName) && descSize == 8
            && notes.mid(static_cast<qsizetype>(nameOffset), sizeof(VersionNoteName))
                == QByteArray(VersionNoteName, sizeof(VersionNoteName))) {
            // The four numbers are little-endian whatever the file's byte order.
            const FieldReader numbers(notes, false);
            std::uint64_t parts[4] = {};
            // The results need no check, as the descriptor is known to hold 8 bytes. The bytes 02
            // 00 05 00 01 00 07 00 give 2.5.1.7.
            for (int i = 0; i < 4; ++i)
                numbers.read(descOffset + 2 * static_cast<std::uint64_t>(i), 2, parts[i]);
            version = {static_cast<std::uint16_t>(parts[0]), static_cast<std::uint16_t>(parts[1]),
                static_cast<std::uint16_t>(parts[2]), static_cast<std::uint16_t>(parts[3])};
            return true;
        }
        offset = next;
    }
}

} // namespace

// Returns the version of the first matching note in table order. A note section that cannot be
// read is passed over, but a table entry that cannot be read ends the search.
VersionNumber ReadProductVersion(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray header;
    // 52 bytes are the whole 32-bit header and enough to tell the class of a 64-bit one. The magic
    // is written as two literals because E is a hex digit and would be taken into the \x7f escape.
    if (!readBlock(file, 0, 52, header)
        || !header.startsWith("\x7f"
                              "ELF"))
        return {};
    ElfLayout elf;
    if (header[4] != 1 && header[4] != 2)
        return {};
    if (header[5] != 1 && header[5] != 2)
        return {};
    elf.is64 = header[4] == 2;
    elf.bigEndian = header[5] == 2;
    // The 64-bit header is longer, so it is read again from the start, which keeps the field
    // offsets below counted from byte 0.
    if (elf.is64 && !readBlock(file, 0, 64, header))
        return {};

    const FieldReader fields(header, elf.bigEndian);
    std::uint64_t sectionTableOffset = 0;
    std::uint64_t entrySize = 0;
    std::uint64_t sectionCount = 0;
    const bool headerRead = elf.is64
        ? fields.read(40, 8, sectionTableOffset) && fields.read(58, 2, entrySize) && fields.read(60, 2, sectionCount)
        : fields.read(32, 4, sectionTableOffset) && fields.read(46, 2, entrySize) && fields.read(48, 2, sectionCount);
    // Entries may be longer than the standard size but not shorter. This also rules out zero, by
    // which the section count check divides.
    const std::uint64_t minEntrySize = elf.is64 ? 64 : 40;
    if (!headerRead || sectionTableOffset == 0 || entrySize < minEntrySize)
        return {};

    const auto fileSize = static_cast<std::uint64_t>(file.size());
    QByteArray entry;
    if (sectionCount == 0) {
        // More sections than the header can count: the real number is the size of section 0.
        if (!readBlock(file, sectionTableOffset, entrySize, entry))
            return {};
        const FieldReader first(entry, elf.bigEndian);
        if (!(elf.is64 ? first.read(32, 8, sectionCount) : first.read(20, 4, sectionCount)))
            return {};
    }
    // Dividing avoids the overflow that sectionCount * entrySize could have. With 2000 bytes left
    // after the table's start and entries of 64, up to 31 sections pass and 32 are refused.
    if (sectionTableOffset > fileSize || sectionCount > (fileSize - sectionTableOffset) / entrySize)
        return {};

    for (std::uint64_t i = 0; i < sectionCount; ++i) {
        if (!readBlock(file, sectionTableOffset + i * entrySize, entrySize, entry))
            return {};
        const FieldReader section(entry, elf.bigEndian);
        std::uint64_t type = 0;
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
        std::uint64_t alignment = 0;
        const bool read = section.read(4, 4, type)
            && (elf.is64 ? section.read(24, 8, offset) && section.read(32, 8, size) && section.read(48, 8, alignment)
                         : section.read(16, 4, offset) && section.read(20, 4, size) && section.read(32, 4, alignment));
        if (!read || type != SectionTypeNote || size > MaxNoteSectionSize)
            continue;
        QByteArray notes;
        if (!readBlock(file, offset, size, notes))
            continue;
        VersionNumber version;
        // Any alignment but 8 counts as 4, so a zero in the file never reaches the division in
        // align.
        if (findVersionNote(notes, elf.bigEndian, alignment == 8 ? 8 : 4, version))
            return version;
    }
    return {};
}

#endif

// Opens no file, so unlike ReadProductVersion it has no failure to report.
VersionNumber ownProductVersion()
{
    // Compiled in: a running program keeps its own version whatever is installed over its file.
    return {TOKO_VERSION_MAJOR, TOKO_VERSION_MINOR, TOKO_VERSION_PATCH, TOKO_VERSION_TWEAK};
}

} // namespace toko
