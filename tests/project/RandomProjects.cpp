// Writes random projects of every kind of row, setting and condition, for comparing what two
// builds of the program make of the same files:
//   project_random DIR COUNT [SEED]
// Every project is one a user could make in the window; the same seed gives the same files.
#include "SampleProjects.h"

#include "calc/BatteryModel.h"
#include "catalogue/AddressableCatalogue.h"
#include "model/AddressableLine.h"
#include "project/ProjectFile.h"

#include <QDir>
#include <cstdio>
#include <random>

using namespace toko;

namespace {

// All draws come from one engine in sequence, so adding, dropping or moving a draw changes every
// later value and file.
class Dice {
public:
    explicit Dice(unsigned seed)
        : m_engine(seed)
    {
    }
    // Both ends are included, and low must not exceed high.
    int upTo(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_engine); }
    // Hundredths, as the masked fields take them.
    double hundredths(int most) { return upTo(0, most) * 0.01; }
    // Draws 1 to 100: with 30, the values 1 to 30 count as a hit; 0 never hits and 100 always
    // does.
    bool chance(int percent) { return upTo(1, 100) <= percent; }

private:
    std::mt19937 m_engine;
};

// Expects the index of an existing row. The parameters go through the same apply functions for
// each kind, and a kind without parameters takes no draw.
void refineRow(Project &project, int row, Dice &dice)
{
    const DeviceParamKind kind
        = catalogueDevice(project.selection.rows[static_cast<std::size_t>(row)].catalogueIndex).paramKind;
    switch (kind) {
    case DeviceParamKind::None:
        break;
    case DeviceParamKind::TwentyLoopPanel:
    case DeviceParamKind::TenLoopPanel:
        // The limit is handed over as a count of hundredths, so the current drawn runs from 0 to
        // limit * 0.01.
        applyLoopLoad(project, row, {dice.hundredths(loopCurrentLimit(kind)), 0});
        break;
    case DeviceParamKind::FourLoopPanel:
        applyLoopLoad(project, row, {dice.hundredths(loopCurrentLimit(kind)), dice.upTo(0, 2)});
        break;
    case DeviceParamKind::LineController: {
        AddressableLine line;
        // Zero types leaves the line empty, and the same device may be drawn more than once.
        const int types = dice.upTo(0, 6);
        for (int i = 0; i < types; ++i)
            line.add(dice.upTo(0, AddressableDeviceCount - 1), dice.upTo(1, 30));
        applyAddressableLine(project, row, line); // a line beyond its limits is refused, as in the dialog
        break;
    }
    case DeviceParamKind::UserDevice:
        // 999900 * 0.01 puts the top of each current at 9999. The braces fix the order of the
        // draws from left to right.
        applyUserDevice(project, row,
            {QStringLiteral("Прибор %1").arg(dice.upTo(1, 999)), dice.upTo(0, 999900) * 0.01,
                dice.upTo(0, 999900) * 0.01, dice.upTo(0, 999900) * 0.01, dice.upTo(0, 999900) * 0.01});
        break;
    }
}

Project randomProject(Dice &dice)
{
    Project project;
    project.settings.supplyVoltage = dice.chance(50) ? 12 : 24;
    // About one project in ten aims for a full table; the others aim for 0 to 12 rows, so an empty
    // project occurs too.
    const int wanted = dice.chance(10) ? MaxSelectedRows : dice.upTo(0, 12);
    // An add can end in something other than Added, so the 200 attempts guarantee an end even when
    // the wanted count is not reached.
    for (int attempt = 0; attempt < 200 && project.rowCount() < wanted; ++attempt) {
        const AddOutcome added
            = addDevice(project, dice.upTo(0, DeviceCatalogueSize - 1), dice.chance(70) ? 1 : dice.upTo(1, 20));
        // Only a newly added row is refined; after another outcome no row is touched.
        if (added.result == AddResult::Added)
            refineRow(project, added.row, dice);
    }
    setStandbyTimeIndex(project, dice.upTo(0, StandbyTimeCount - 1));
    setAlarmTimeIndex(project, dice.upTo(0, AlarmTimeCount - 1));
    setExtraLoadStandby(project, dice.chance(50) ? 0 : dice.upTo(0, MaxExtraLoad));
    setExtraLoadAlarm(project, dice.chance(50) ? 0 : dice.upTo(0, MaxExtraLoad));
    applyBatteryConditions(project.settings, {dice.upTo(0, ServiceLifeCount - 1), dice.upTo(0, TemperatureCount - 1)});
    if (dice.chance(30))
        setProjectTitle(project, QStringLiteral("Группа %1").arg(dice.upTo(1, 99)));
    refreshAllRows(project);
    return project;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: project_random DIR COUNT [SEED]\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const int count = QString::fromLatin1(argv[2]).toInt();
    // Without SEED the seed is 1, so a plain call is repeatable as well.
    Dice dice(argc == 4 ? QString::fromLatin1(argv[3]).toUInt() : 1u);
    for (int i = 0; i < count; ++i) {
        // The number is padded to five digits: 7 gives random-00007.cnfg, which keeps the names in
        // order.
        const QString path = dir.filePath(QStringLiteral("random-%1.cnfg").arg(i, 5, 10, QLatin1Char('0')));
        // One Dice serves all files, so a larger COUNT only appends to the same series. The first
        // failed save ends the run and leaves the earlier files in place.
        if (saveProjectFile(path, randomProject(dice), samples::VersionTag) != ProjectFileStatus::Ok) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
