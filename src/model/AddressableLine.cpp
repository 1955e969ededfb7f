/*
 * Keeps a line's devices as a working copy apart from the project. Entries come in from a row or
 * from edits, and both ways pass through the same merging and clamping. The copy may exceed the
 * device or current limit while it is edited; the limits are tested when it is written back, and a
 * refusal leaves the row untouched.
 */
#include "model/AddressableLine.h"

#include "catalogue/AddressableCatalogue.h"
#include "model/NumberFormat.h"
#include "model/Project.h"

#include <algorithm>

namespace toko {
namespace {

// The lower bound is 1, so a quantity of 0 does not drop an entry; only remove does.
int clampLineQuantity(int quantity)
{
    return std::clamp(quantity, 1, MaxLineQuantity);
}

} // namespace

AddressableLine AddressableLine::fromRow(const SelectedDevice &row)
{
    AddressableLine line;
    // The stored count indexes the row's arrays, so it is bounded before use; a negative one reads
    // as an empty line.
    const int stored = std::clamp(row.lineCount, 0, MaxLineEntries);
    for (int i = 0; i < stored; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // The answer is ignored on purpose: an unknown type is skipped, and a repeated one is
        // merged, so 100 and 50 become 127.
        line.add(row.lineDeviceType[at], row.lineDeviceQty[at]);
    }
    return line;
}

LineAdd AddressableLine::add(int deviceType, int quantity)
{
    if (!isValidAddressablePosition(deviceType))
        return LineAdd::UnknownType;
    // Listed types are looked for before the entry limit is tested, so a full line can still raise
    // a quantity.
    for (LineEntry &entry : m_entries) {
        if (entry.deviceType == deviceType) {
            entry.quantity = clampLineQuantity(entry.quantity + quantity);
            return LineAdd::Raised;
        }
    }
    if (entryCount() >= MaxLineEntries)
        return LineAdd::TooManyTypes;
    m_entries.push_back({deviceType, clampLineQuantity(quantity)});
    return LineAdd::Appended;
}

// The position must name an existing entry, as erase does not check it.
void AddressableLine::remove(int position)
{
    m_entries.erase(m_entries.begin() + position);
}

void AddressableLine::setQuantity(int position, int quantity)
{
    m_entries.at(static_cast<std::size_t>(position)).quantity = clampLineQuantity(quantity);
}

int AddressableLine::deviceCount() const
{
    int count = 0;
    for (const LineEntry &entry : m_entries)
        count += entry.quantity;
    return count;
}

double AddressableLine::currentTotal() const
{
    double current = 0.0;
    for (const LineEntry &entry : m_entries)
        current = current + entry.quantity * addressableDevice(entry.deviceType).current;
    return current;
}

LineCheck AddressableLine::check() const
{
    if (exceedsDeviceLimit())
        return LineCheck::TooManyDevices;
    // Reaching a limit is allowed: 64 devices of 0.001 A make exactly 0.064 A and pass, 65 do not.
    if (exceedsCurrentLimit())
        return LineCheck::TooMuchCurrent;
    return LineCheck::Within;
}

QString lineDeviceLimitMessage()
{
    return QStringLiteral("Превышено допустимое количество приборов подключаемых к ШАП! ")
        + QStringLiteral("Количество подключенных устройств не должно превышать ") + QString::number(LineDeviceLimit)
        + QStringLiteral("!");
}

QString lineCurrentLimitMessage(QChar decimalSeparator)
{
    return QStringLiteral("Превышен допустимый суммарный ток приборов подключенных к ШАП! ")
        + QStringLiteral("Суммарный ток потребления подключенных устройств не должен превышать ")
        + formatFixed(LineCurrentLimit * 1000.0, 1, decimalSeparator) + QStringLiteral(" мА!");
}

QString lineTypeLimitMessage()
{
    return QStringLiteral("Превышено максимально возможное количество типов адресных устройств!");
}

QString lineCheckMessage(LineCheck check, QChar decimalSeparator)
{
    switch (check) {
    case LineCheck::TooManyDevices:
        return lineDeviceLimitMessage();
    case LineCheck::TooMuchCurrent:
        return lineCurrentLimitMessage(decimalSeparator);
    case LineCheck::Within:
        break;
    }
    return {};
}

LineCheck applyAddressableLine(Project &project, int position, const AddressableLine &line)
{
    const LineCheck check = line.check();
    if (check != LineCheck::Within)
        return check;
    SelectedDevice &row = project.selection.rows.at(static_cast<std::size_t>(position));
    const int count = std::min(line.entryCount(), MaxLineEntries);
    // Every slot is written, so a line that shrinks from five types to two leaves nothing of the
    // old three behind.
    for (int i = 0; i < MaxLineEntries; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const bool used = i < count;
        row.lineDeviceType[at] = used ? line.entries()[at].deviceType : 0;
        row.lineDeviceQty[at] = used ? line.entries()[at].quantity : 0;
    }
    // The row's unitStandby and unitAlarm are still those of the old line until refreshRow runs.
    row.lineCount = count;
    return check;
}

} // namespace toko
