#pragma once

// A site of three groups for the tests of the site's documents: "Этаж 1" at 12 V with the first
// listed supply chosen, "Этаж 2" at 24 V with a supply and a battery box chosen, and "Склад" at
// 12 V whose supply was never chosen.

#include "calc/Calc.h"
#include "project/ProjectCodec.h"
#include "site/Site.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace toko::testing_support {

inline constexpr int ControlPanel = 1; // "Пульт контроля и индикации ВТ-ПКИ"
inline constexpr int TwentyLoopPanel = 15; // "Прибор приемно-контрольный ВТ-ППК-20"
inline constexpr int FourLoopPanel = 20; // "Прибор приемно-контрольный ВТ-ППК-4Р"

// The supply of listing row k (the first row with a battery box when withBox) of the project.
inline SupplyChoice listedChoice(const Project &project, bool withBox)
{
    Workspace ws;
    ws.project = project;
    CalculateBudget(ws, true);
    for (int k = 0; k < listedSupplyCount(ws.display); ++k) {
        const SupplyListRow &row = ws.display.listing[static_cast<std::size_t>(k)];
        if (!withBox || row.boxIndex >= 0)
            return {row.supplyIndex, row.boxIndex};
    }
    ADD_FAILURE() << "no listed supply" << (withBox ? " with a battery box" : "");
    return {};
}

inline SiteGroup sampleGroup(
    const QString &name, int voltage, int standbyTimeIndex, std::initializer_list<std::pair<int, int>> devices)
{
    SiteGroup group;
    group.name = name;
    Project &p = group.project;
    if (voltage != 12)
        applyVoltage(p, voltage);
    p.settings.standbyTimeIndex = standbyTimeIndex;
    for (const auto &[catalogueIndex, quantity] : devices)
        EXPECT_NE(addDevice(p, catalogueIndex, quantity).result, AddResult::Refused) << catalogueIndex;
    refreshAllRows(p);
    return group;
}

inline Site threeGroupSite()
{
    Site site;
    site.info = {QStringLiteral("Школа № 7, корпус Б"), QStringLiteral("12-2026-АПС"), QStringLiteral("Иванова А. П.")};
    SiteGroup first = sampleGroup(QStringLiteral("Этаж 1"), 12, 0, {{ControlPanel, 2}, {TwentyLoopPanel, 1}});
    first.supply = listedChoice(first.project, false);
    SiteGroup second = sampleGroup(QStringLiteral("Этаж 2"), 24, 10, {{ControlPanel, 3}, {TwentyLoopPanel, 3}});
    second.supply = listedChoice(second.project, true);
    SiteGroup third = sampleGroup(QStringLiteral("Склад"), 12, 0, {{ControlPanel, 1}, {FourLoopPanel, 1}});
    site.groups = {first, second, third};
    return site;
}

// A site file's bytes with one byte of the project of the group at this position changed, as a
// bad sector or a careless copy would change it: the file is still a site, its content is not.
inline QByteArray withGroupDamaged(QByteArray file, const Site &site, int group, double versionTag)
{
    const QByteArray project = encodeProject(site.groups.at(static_cast<std::size_t>(group)).project, versionTag);
    const qsizetype at = file.indexOf(project);
    EXPECT_GE(at, 0) << "the group's project is not stored as its file holds it";
    if (at >= 0)
        file[at + project.size() / 2] = static_cast<char>(file[at + project.size() / 2] ^ 0x10);
    return file;
}

} // namespace toko::testing_support
