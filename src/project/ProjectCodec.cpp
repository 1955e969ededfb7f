#include "project/ProjectCodec.h"

#include "calc/Calc.h"
#include "catalogue/AddressableCatalogue.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace toko {
namespace {

constexpr qsizetype ValueSize = 8;
constexpr qsizetype SettingsValueCount = 7; // tag, row count, voltage, two time indices, two loads
constexpr qsizetype FixedRecordValueCount = 3 + 2 * MaxLineEntries + 2;
constexpr qsizetype UserTailFixedCount = 1 + 4; // name length and the four currents

// The extension: values between the last row record and the check value, which a reader that
// takes R records and then the check value never looks at. In order: the marker, the
// extension's length in values (marker and digest included), the format number, the service-life
// and temperature indices, the title's length L and its L code units, and the digest: CRC-32C of
// every byte before it, times 2^-32 (exact in a double, and below 1 so it hardly weighs on the
// check value). The check value then sums the extension too.
constexpr double ExtensionMarker = -7.25; // no record starts with it: not a catalogue index
constexpr double ExtensionFormat = 1.0;
constexpr double MaxLaterExtensionFormat = 1 << 20; // beyond any plausible number of formats
constexpr qsizetype ExtensionFixedCount = 7;

// Plausibility limits for numbers a file hands us; the dialogs keep real values far inside them.
constexpr double MaxLoopCurrent = 99.99; // mA
constexpr double MaxUserCurrent = 9999.0; // mA
constexpr int MaxLineEntryQuantity = 127;

// CRC-32C (Castagnoli), reflected, as in iSCSI and ext4: it finds every single-bit error.
// Eight tables, so that eight bytes are taken per step.
constexpr std::array<std::array<std::uint32_t, 256>, 8> Crc32cTables = [] {
    std::array<std::array<std::uint32_t, 256>, 8> tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1u) ? 0x82F63B78u : 0u);
        tables[0][i] = crc;
    }
    for (std::size_t t = 1; t < 8; ++t)
        for (std::uint32_t i = 0; i < 256; ++i)
            tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFFu];
    return tables;
}();

double digestValue(QByteArrayView bytes)
{
    return std::ldexp(static_cast<double>(crc32c(bytes)), -32);
}

bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool isUserDevice(int catalogueIndex)
{
    return catalogueDevice(catalogueIndex).paramKind == DeviceParamKind::UserDevice;
}

// Appends values and keeps the check value: the sum in file order, rounded to double after
// every addition (plain double arithmetic does exactly that).
class ValueWriter {
public:
    explicit ValueWriter(qsizetype valueCount) { m_bytes.reserve(valueCount * ValueSize); }

    void put(double value)
    {
        append(value);
        m_sum = m_sum + value;
    }
    void putInt(int value) { put(static_cast<double>(value)); }
    QByteArrayView written() const { return m_bytes; }

    QByteArray finish()
    {
        append(m_sum);
        return std::move(m_bytes);
    }

private:
    void append(double value)
    {
        char bytes[ValueSize];
        qToLittleEndian(std::bit_cast<std::uint64_t>(value), bytes);
        m_bytes.append(bytes, ValueSize);
    }

    QByteArray m_bytes;
    double m_sum = 0.0;
};

double valueAt(QByteArrayView data, qsizetype index)
{
    return std::bit_cast<double>(qFromLittleEndian<std::uint64_t>(data.data() + index * ValueSize));
}

// Reads the values before the check value, in order; every take fails once they run out or when
// the value is not what the item may hold.
class ValueReader {
public:
    ValueReader(QByteArrayView data, qsizetype count)
        : m_data(data)
        , m_count(count)
    {
    }

    std::optional<double> take()
    {
        if (m_next >= m_count)
            return std::nullopt;
        return valueAt(m_data, m_next++);
    }

    // An integer item: truncated toward zero, then held to [low, high].
    std::optional<int> takeInt(int low, int high)
    {
        const std::optional<double> value = take();
        if (!value || !std::isfinite(*value))
            return std::nullopt;
        const double whole = std::trunc(*value);
        if (whole < low || whole > high)
            return std::nullopt;
        return static_cast<int>(whole);
    }

    // An item of the extension: a whole number within [low, high] exactly as written.
    std::optional<int> takeExactInt(int low, int high)
    {
        const std::optional<double> value = take();
        if (!value || !(*value >= low && *value <= high) || *value != std::trunc(*value))
            return std::nullopt;
        return static_cast<int>(*value);
    }

    qsizetype position() const { return m_next; }
    qsizetype remaining() const { return m_count - m_next; }

    // A floating-point item, kept bit for bit.
    std::optional<double> takeReal(double low, double high)
    {
        const std::optional<double> value = take();
        if (!value || !(*value >= low && *value <= high))
            return std::nullopt;
        return value;
    }

    // A UTF-16 code unit: the low 16 bits of the truncated value.
    std::optional<char16_t> takeCodeUnit()
    {
        const std::optional<double> value = take();
        constexpr double Limit = 9223372036854775808.0; // 2^63
        if (!value || !std::isfinite(*value))
            return std::nullopt;
        const double whole = std::trunc(*value);
        if (whole < -Limit || whole >= Limit)
            return std::nullopt;
        return static_cast<char16_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(whole)) & 0xFFFFu);
    }

private:
    QByteArrayView m_data;
    qsizetype m_count;
    qsizetype m_next = 0;
};

// Reads one row record and re-creates the row through addDevice; false when the record is unfit.
bool readRow(ValueReader &in, Project &project)
{
    constexpr int AnyInt = std::numeric_limits<int>::max();
    const std::optional<int> catalogueIndex = in.takeInt(0, DeviceCatalogueSize - 1);
    const std::optional<int> quantity = in.takeInt(MinQuantity, MaxQuantity);
    const std::optional<int> lineCount = in.takeInt(0, MaxLineEntries);
    if (!catalogueIndex || !quantity || !lineCount)
        return false;

    std::array<int, MaxLineEntries> types{};
    std::array<int, MaxLineEntries> quantities{};
    for (int j = 0; j < MaxLineEntries; ++j) {
        // Entries past lineCount mean nothing, but travel with the row as they stand.
        const bool used = j < *lineCount;
        const std::optional<int> type
            = used ? in.takeInt(0, AddressableDeviceCount - 1) : in.takeInt(-AnyInt - 1, AnyInt);
        const std::optional<int> qty = used ? in.takeInt(1, MaxLineEntryQuantity) : in.takeInt(-AnyInt - 1, AnyInt);
        if (!type || !qty)
            return false;
        types[static_cast<std::size_t>(j)] = *type;
        quantities[static_cast<std::size_t>(j)] = *qty;
    }
    const std::optional<double> loopCurrent = in.takeReal(0.0, MaxLoopCurrent);
    const std::optional<int> relayIndex = in.takeInt(0, 2);
    if (!loopCurrent || !relayIndex)
        return false;

    // A merge or a refusal would put this record's parameters on another row or nowhere.
    const AddOutcome added = addDevice(project, *catalogueIndex, *quantity);
    if (added.result != AddResult::Added)
        return false;
    SelectedDevice &row = project.selection.rows[static_cast<std::size_t>(added.row)];
    row.lineCount = *lineCount;
    row.lineDeviceType = types;
    row.lineDeviceQty = quantities;
    row.loopCurrent = *loopCurrent;
    row.relayIndex = *relayIndex;

    if (!isUserDevice(*catalogueIndex))
        return true;
    const std::optional<int> length = in.takeInt(0, MaxDisplayNameLength);
    if (!length)
        return false;
    QString name;
    name.reserve(*length);
    for (int i = 0; i < *length; ++i) {
        const std::optional<char16_t> unit = in.takeCodeUnit();
        if (!unit)
            return false;
        name.append(QChar(*unit));
    }
    row.displayName = name;
    for (double *current : {&row.userStandby12V, &row.userAlarm12V, &row.userStandby24V, &row.userAlarm24V}) {
        const std::optional<double> value = in.takeReal(0.0, MaxUserCurrent);
        if (!value)
            return false;
        *current = *value;
    }
    return true;
}

enum class ExtensionRead {
    Read,
    Later, // written by a later program: whole and undamaged, but in a format this one does not know
    Damaged,
};

// An extension of a later format keeps its first three values and its digest where format 1 has
// them; what lies between is its own.
constexpr qsizetype LaterExtensionMinCount = 4;

// Whether the extension from start to end is whole: its length reaches the check value and its
// last value is the digest of every byte before it.
bool extensionIsWhole(QByteArrayView data, qsizetype start, qsizetype end, double length)
{
    if (!(length >= LaterExtensionMinCount) || length != static_cast<double>(end - start))
        return false;
    return sameBits(valueAt(data, end - 1), digestValue(data.first((end - 1) * ValueSize)));
}

// The extension, from the value after the last record up to the check value. Applies the
// conditions and the title only when all of it is right and of the format this program writes.
ExtensionRead readExtension(ValueReader &in, QByteArrayView data, Project &project)
{
    const qsizetype start = in.position();
    const qsizetype end = start + in.remaining(); // the check value's position
    const std::optional<double> marker = in.take();
    if (!marker || !sameBits(*marker, ExtensionMarker))
        return ExtensionRead::Damaged;
    const std::optional<double> lengthValue = in.take();
    const std::optional<double> formatValue = in.take();
    if (lengthValue && formatValue && *formatValue > ExtensionFormat && *formatValue == std::trunc(*formatValue)
        && *formatValue <= MaxLaterExtensionFormat)
        return extensionIsWhole(data, start, end, *lengthValue) ? ExtensionRead::Later : ExtensionRead::Damaged;
    if (!lengthValue || !formatValue || !sameBits(*formatValue, ExtensionFormat))
        return ExtensionRead::Damaged;
    const double length = *lengthValue;
    const std::optional<int> serviceLife = in.takeExactInt(0, ServiceLifeCount - 1);
    const std::optional<int> temperature = in.takeExactInt(0, TemperatureCount - 1);
    const std::optional<int> titleLength = in.takeExactInt(0, MaxTitleLength);
    if (!serviceLife || !temperature || !titleLength)
        return ExtensionRead::Damaged;
    if (length != static_cast<double>(ExtensionFixedCount + *titleLength)
        || start + ExtensionFixedCount + *titleLength != end)
        return ExtensionRead::Damaged;
    QString title;
    title.reserve(*titleLength);
    for (int i = 0; i < *titleLength; ++i) {
        const std::optional<int> unit = in.takeExactInt(0, 0xFFFF);
        if (!unit)
            return ExtensionRead::Damaged;
        title.append(QChar(static_cast<char16_t>(*unit)));
    }
    const qsizetype digestPosition = in.position();
    const std::optional<double> digest = in.take();
    if (!digest || !sameBits(*digest, digestValue(data.first(digestPosition * ValueSize))))
        return ExtensionRead::Damaged;

    applyBatteryConditions(project.settings, {*serviceLife, *temperature});
    project.title = title;
    return ExtensionRead::Read;
}

} // namespace

std::uint32_t crc32c(QByteArrayView bytes)
{
    const auto &T = Crc32cTables;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    qsizetype left = bytes.size();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (; left >= 8; left -= 8, p += 8) {
        const std::uint32_t low = crc ^ qFromLittleEndian<std::uint32_t>(p);
        const std::uint32_t high = qFromLittleEndian<std::uint32_t>(p + 4);
        crc = T[7][low & 0xFFu] ^ T[6][(low >> 8) & 0xFFu] ^ T[5][(low >> 16) & 0xFFu] ^ T[4][low >> 24]
            ^ T[3][high & 0xFFu] ^ T[2][(high >> 8) & 0xFFu] ^ T[1][(high >> 16) & 0xFFu] ^ T[0][high >> 24];
    }
    for (; left > 0; --left, ++p)
        crc = (crc >> 8) ^ T[0][(crc ^ *p) & 0xFFu];
    return crc ^ 0xFFFFFFFFu;
}

QString laterFormatMessage()
{
    return QStringLiteral("Файл записан более новой версией программы: приборы и настройки прочитаны, "
                          "условия эксплуатации АКБ и название проекта из него не взяты.");
}

QString projectFileMessage(ProjectFileStatus status)
{
    switch (status) {
    case ProjectFileStatus::Ok:
        return QStringLiteral("Конфигурация приборов успешно загружена!");
    case ProjectFileStatus::Busy:
        return QStringLiteral("Не удалось открыть файл конфигурации, возможно он занят другим приложением!");
    case ProjectFileStatus::BadCheckValue:
        return QStringLiteral("Не правильный файл конфигурации (Ошибка CRC)!");
    case ProjectFileStatus::OtherVersion:
        return QStringLiteral("Не правильный файл конфигурации (Другая версия программы)!");
    case ProjectFileStatus::Damaged:
        return QStringLiteral("Не правильный файл конфигурации (Повреждённые данные)!");
    case ProjectFileStatus::SaveFailed:
        return QStringLiteral("Не удалось сохранить настройки!");
    }
    return {};
}

double projectVersionTag(const VersionNumber &version)
{
    return static_cast<double>(version.major) + static_cast<double>(version.minor);
}

qsizetype encodedValueCount(const Project &project)
{
    qsizetype count = SettingsValueCount + 1;
    for (const SelectedDevice &row : project.selection.rows) {
        count += FixedRecordValueCount;
        if (isValidCatalogueIndex(row.catalogueIndex) && isUserDevice(row.catalogueIndex))
            count += UserTailFixedCount + row.displayName.size();
    }
    return count + ExtensionFixedCount + std::min(project.title.size(), qsizetype{MaxTitleLength});
}

QByteArray encodeProject(const Project &project, double versionTag)
{
    const ProjectSettings &settings = project.settings;
    ValueWriter out(encodedValueCount(project));
    out.put(versionTag);
    out.putInt(project.rowCount());
    out.put(settings.supplyVoltage == 12 ? 12.0 : 24.0);
    out.putInt(settings.standbyTimeIndex);
    out.putInt(settings.alarmTimeIndex);
    out.putInt(settings.extraLoadStandby);
    out.putInt(settings.extraLoadAlarm);

    for (const SelectedDevice &row : project.selection.rows) {
        out.putInt(row.catalogueIndex);
        out.putInt(row.quantity);
        out.putInt(row.lineCount);
        for (std::size_t j = 0; j < MaxLineEntries; ++j) {
            out.putInt(row.lineDeviceType[j]);
            out.putInt(row.lineDeviceQty[j]);
        }
        out.put(row.loopCurrent);
        out.putInt(row.relayIndex);
        if (!isValidCatalogueIndex(row.catalogueIndex) || !isUserDevice(row.catalogueIndex))
            continue;
        out.putInt(static_cast<int>(row.displayName.size()));
        for (QChar unit : row.displayName)
            out.putInt(unit.unicode());
        out.put(row.userStandby12V);
        out.put(row.userAlarm12V);
        out.put(row.userStandby24V);
        out.put(row.userAlarm24V);
    }

    const QStringView title = QStringView(project.title).left(MaxTitleLength);
    out.put(ExtensionMarker);
    out.putInt(static_cast<int>(ExtensionFixedCount + title.size()));
    out.put(ExtensionFormat);
    // Held to the lists' ranges, so that no file we write is one we refuse.
    out.putInt(std::clamp(settings.serviceLifeIndex, 0, ServiceLifeCount - 1));
    out.putInt(std::clamp(settings.temperatureIndex, 0, TemperatureCount - 1));
    out.putInt(static_cast<int>(title.size()));
    for (QChar unit : title)
        out.putInt(unit.unicode());
    out.put(digestValue(out.written()));
    return out.finish();
}

DecodedProject decodeProject(QByteArrayView data, double versionTag, const Project &current)
{
    DecodedProject decoded;
    const qsizetype valueCount = data.size() / ValueSize; // a ragged tail is ignored
    if (valueCount < 1) {
        decoded.status = ProjectFileStatus::BadCheckValue; // no check value at all
        return decoded;
    }

    const qsizetype summed = valueCount - 1;
    double sum = 0.0;
    for (qsizetype i = 0; i < summed; ++i)
        sum = sum + valueAt(data, i);
    if (!(sum == valueAt(data, summed))) { // a NaN on either side fails too
        decoded.status = ProjectFileStatus::BadCheckValue;
        return decoded;
    }
    if (!(valueAt(data, 0) == versionTag)) {
        decoded.status = ProjectFileStatus::OtherVersion;
        return decoded;
    }

    ValueReader in(data, summed);
    in.take(); // the version tag, checked above
    const std::optional<int> rowCount = in.takeInt(0, MaxSelectedRows);
    const std::optional<double> voltage = in.take();
    const std::optional<int> standbyIndex = in.takeInt(0, StandbyTimeCount - 1);
    const std::optional<int> alarmIndex = in.takeInt(0, AlarmTimeCount - 1);
    const std::optional<int> loadStandby = in.takeInt(0, MaxExtraLoad);
    const std::optional<int> loadAlarm = in.takeInt(0, MaxExtraLoad);
    if (!rowCount || !voltage || !standbyIndex || !alarmIndex || !loadStandby || !loadAlarm)
        return decoded;

    // Start from nothing; what files do not carry comes from the project being replaced.
    Project &project = decoded.project;
    ProjectSettings &settings = project.settings;
    settings.serviceLifeIndex = current.settings.serviceLifeIndex;
    settings.temperatureIndex = current.settings.temperatureIndex;
    settings.serviceLifeText = current.settings.serviceLifeText;
    settings.temperatureText = current.settings.temperatureText;
    settings.batteryFactorK = current.settings.batteryFactorK;

    // The settings come first, so each row is added under the voltage it was saved with.
    settings.supplyVoltage = *voltage == 12.0 ? 12 : 24;
    settings.standbyTimeIndex = *standbyIndex;
    settings.alarmTimeIndex = *alarmIndex;
    settings.extraLoadStandby = *loadStandby;
    settings.extraLoadAlarm = *loadAlarm;

    // A file without the extension (written before there was one) keeps the current conditions.
    for (int r = 0; r < *rowCount; ++r) {
        if (!readRow(in, project)) {
            decoded.project = Project{};
            return decoded;
        }
    }
    if (in.remaining() > 0) {
        switch (readExtension(in, data, project)) {
        case ExtensionRead::Read:
            break;
        case ExtensionRead::Later:
            decoded.laterFormat = true;
            break;
        case ExtensionRead::Damaged:
            decoded.project = Project{};
            return decoded;
        }
    }
    refreshAllRows(project);
    decoded.status = ProjectFileStatus::Ok;
    return decoded;
}

} // namespace toko
