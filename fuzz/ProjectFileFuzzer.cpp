// Opening a project file from arbitrary bytes: nothing may be read outside the data, and every
// project that opens must be one the program could have built itself, and must come back whole,
// conditions and title included, from the file the program writes of it.

#include "calc/Calc.h"
#include "project/ProjectCodec.h"

#include <QtEndian>

#include <bit>
#include <cmath>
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
        applyBatteryConditions(p.settings, {4, 0});
        setProjectTitle(p, u"Открытый ранее");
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
    // Conditions as the conditions dialog stores them, from the file or kept from the window.
    const ProjectSettings &s = project.settings;
    require(s.serviceLifeIndex >= 0 && s.serviceLifeIndex < ServiceLifeCount);
    require(s.temperatureIndex >= 0 && s.temperatureIndex < TemperatureCount);
    require(s.batteryFactorK == batteryFactorK(s.serviceLifeIndex));
    require(s.temperatureText == temperatureTexts().at(s.temperatureIndex));
    require(project.title.size() <= MaxTitleLength);
    // What opened saves to a file that opens as the same project and saves to the same bytes.
    const QByteArray saved = encodeProject(project, versionTag);
    const DecodedProject again = decodeProject(saved, versionTag, project);
    require(again.status == ProjectFileStatus::Ok);
    require(again.project == project);
    require(encodeProject(again.project, versionTag) == saved);

    Workspace ws;
    ws.project = project;
    CalculateBudget(ws, true);
    for (int k = 0; k < listedSupplyCount(ws.display); ++k) {
        ChooseSupply(ws, k);
        const double hours = ws.result.reserveHours;
        require(hours >= 0.0 && hours <= MaxReserveHours
            && hours == ws.display.listing[static_cast<std::size_t>(k)].reserveHours);
    }
}

double valueAt(const QByteArray &bytes, qsizetype index)
{
    return std::bit_cast<double>(qFromLittleEndian<std::uint64_t>(bytes.constData() + 8 * index));
}

void appendValue(QByteArray &bytes, double value)
{
    char raw[8];
    qToLittleEndian(std::bit_cast<std::uint64_t>(value), raw);
    bytes.append(raw, 8);
}

QByteArray withCheckValue(QByteArray values)
{
    double sum = 0.0;
    for (qsizetype i = 0; i < values.size() / 8; ++i)
        sum = sum + valueAt(values, i);
    appendValue(values, sum);
    return values;
}

// A file read under its own tag (value 0): it opens as a sound project or is refused for its
// content or its check value.
void requireRefusedOrOpened(const QByteArray &file)
{
    const double tag = valueAt(file, 0);
    const DecodedProject opened = decodeProject(file, tag, currentProject());
    if (opened.status == ProjectFileStatus::Ok)
        checkOpened(opened.project, tag);
    else
        require(opened.status == ProjectFileStatus::Damaged || opened.status == ProjectFileStatus::BadCheckValue);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    // The bytes as a file on disk would hold them.
    const DecodedProject plain = decodeProject(bytes, VersionTag, currentProject());
    if (plain.status == ProjectFileStatus::Ok)
        checkOpened(plain.project, VersionTag);

    // The same values with the last one made the right check value, read under their own tag, so
    // that the content checks behind the check value get their share of the inputs.
    const qsizetype values = bytes.size() / 8;
    if (values == 0)
        return 0;
    requireRefusedOrOpened(withCheckValue(bytes.left((values - 1) * 8)));

    // And with the value before it made the right digest of an extension, so that the checks of
    // the extension's fields get theirs too.
    if (values >= 2) {
        QByteArray digested = bytes.left((values - 2) * 8);
        appendValue(digested, std::ldexp(static_cast<double>(crc32c(digested)), -32));
        requireRefusedOrOpened(withCheckValue(digested));
    }
    return 0;
}
