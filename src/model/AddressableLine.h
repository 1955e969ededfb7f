#pragma once

// The addressable devices on the two-wire line of a line controller: which types, how many of
// each, and the totals against the line's limits. The dialog shows and edits one of these; the
// row takes it back only when the line keeps its limits.

#include "model/Selection.h"

#include <QChar>
#include <QString>
#include <vector>

namespace toko {

struct Project;

inline constexpr int LineDeviceLimit = 127; // devices on one addressable line
inline constexpr double LineCurrentLimit = 0.064; // A drawn from one addressable line
inline constexpr int MaxLineQuantity = 127; // of one entry

// Totals check of an addressable line.
enum class LineCheck { Within = 0, TooManyDevices = 1, TooMuchCurrent = 2 };

struct LineEntry {
    int deviceType = 0; // position in the addressable-device catalogue
    int quantity = 1; // 1 … 127
    bool operator==(const LineEntry &) const = default;
};

enum class LineAdd {
    Raised, // the type was listed: its quantity grew
    Appended, // a new entry at the end
    UnknownType, // not a catalogue position: nothing changed
    TooManyTypes // a row keeps at most 40 types: nothing changed
};

class AddressableLine {
public:
    // The row's stored list, read safely: positions that name no device are skipped,
    // quantities are held within 1 … 127 and a type listed twice is merged.
    static AddressableLine fromRow(const SelectedDevice &row);

    // Raises a listed type's quantity (held within 1 … 127), else appends an entry.
    LineAdd add(int deviceType, int quantity);
    // Later entries move up one position.
    void remove(int position);
    // Held within 1 … 127.
    void setQuantity(int position, int quantity);

    const std::vector<LineEntry> &entries() const { return m_entries; }
    int entryCount() const { return static_cast<int>(m_entries.size()); }
    const LineEntry &entry(int position) const { return m_entries.at(static_cast<std::size_t>(position)); }

    int deviceCount() const;
    double currentTotal() const; // A, summed in entry order
    bool exceedsDeviceLimit() const { return deviceCount() > LineDeviceLimit; }
    bool exceedsCurrentLimit() const { return currentTotal() > LineCurrentLimit; }
    // Too many devices wins over too much current.
    LineCheck check() const;

    bool operator==(const AddressableLine &) const = default;

private:
    std::vector<LineEntry> m_entries;
};

// The messages of a line beyond its limits and of a 41st type; empty for Within.
QString lineDeviceLimitMessage();
QString lineCurrentLimitMessage(QChar decimalSeparator);
QString lineTypeLimitMessage();
QString lineCheckMessage(LineCheck check, QChar decimalSeparator);

// Writes the line into the row when it keeps both limits (the entries first, zeros after,
// lineCount). A line beyond a limit leaves the project as it was; the answer says which limit.
LineCheck applyAddressableLine(Project &project, int position, const AddressableLine &line);

} // namespace toko
