// Opening a project file from arbitrary bytes: nothing may be read outside the data, and every
// project that opens must be one the program could have built itself.

#include "calc/Calc.h"
#include "project/ProjectCodec.h"

#include <QtEndian>

#include <bit>
#include <cstdint>
#include <cstdlib>

using namespace toko;

namespace {

constexpr double VersionTag = 7.0;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

const Project &currentProject()
{
    static const Project current = [] {
        Project p;
        p.settings.serviceLifeIndex = 4;
        p.settings.batteryFactorK = 0.78f;
        p.settings.temperatureIndex = 0;
        addDevice(p, 1, 3);
        return p;
    }();
    return current;
}

void checkOpened(const Project &project, double versionTag)
{
    const auto &rows = project.selection.rows;
    require(rows.size() <= static_cast<std::size_t>(MaxSelectedRows));
    for (const SelectedDevice &row : rows) {
        require(isFeedable(row.catalogueIndex, project.settings.supplyVoltage));
        require(row.quantity >= MinQuantity && row.quantity <= MaxQuantity);
        require(row.lineCount >= 0 && row.lineCount <= MaxLineEntries);
        require(row.displayName.size() <= MaxDisplayNameLength);
    }
    // What opened saves to a file that opens as the same project and saves to the same bytes.
    const QByteArray saved = encodeProject(project, versionTag);
    const DecodedProject again = decodeProject(saved, versionTag, project);
    require(again.status == ProjectFileStatus::Ok);
    require(again.project == project);
    require(encodeProject(again.project, versionTag) == saved);

    Workspace ws;
    ws.project = project;
    CalculateBudget(ws, true);
    for (int k = 0; k < listedSupplyCount(ws.display); ++k)
        ChooseSupply(ws, k);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    // The bytes as a file on disk would hold them.
    const DecodedProject plain = decodeProject(bytes, VersionTag, currentProject());
    if (plain.status == ProjectFileStatus::Ok)
        checkOpened(plain.project, VersionTag);

    // The same values closed by a right check value and read under their own tag, so that the
    // content checks behind the check value get their share of the inputs.
    const qsizetype values = bytes.size() / 8;
    if (values == 0)
        return 0;
    double sum = 0.0;
    for (qsizetype i = 0; i < values; ++i)
        sum = sum + std::bit_cast<double>(qFromLittleEndian<std::uint64_t>(bytes.constData() + 8 * i));
    QByteArray sealed = bytes.left(values * 8);
    char raw[8];
    qToLittleEndian(std::bit_cast<std::uint64_t>(sum), raw);
    sealed.append(raw, 8);
    const double tag = std::bit_cast<double>(qFromLittleEndian<std::uint64_t>(bytes.constData()));
    const DecodedProject opened = decodeProject(sealed, tag, currentProject());
    if (opened.status == ProjectFileStatus::Ok)
        checkOpened(opened.project, tag);
    else
        require(opened.status == ProjectFileStatus::Damaged || opened.status == ProjectFileStatus::BadCheckValue);
    return 0;
}
