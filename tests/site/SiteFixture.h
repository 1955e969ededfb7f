#pragma once

// The worked site of the tests: three groups whose figures are worked out by hand.
//   1 "Этаж 1", 12 V: 2 × ВТ-ПКИ (45 / 60 mA), 10 × ВТ-ПИ-Е (90 / 90 mA); ВТ-ИП 12-3 Р with БАКБ ВТ-12/34.
//   2 "Этаж 2", 24 V: 1 × ВТ-ПКИ (25 / 35 mA at 24 V), 10 × ВТ-ПИ-Е (50 / 50 mA); ВТ-ИП 24-3 Р-Т with БАКБ ВТ-24/17.
//   3 "Подвал", 12 V: 1 × ВТ-ПКИ; no supply chosen.

#include "model/Project.h"
#include "project/ProjectCodec.h"
#include "site/Site.h"

namespace toko::testing_support {

inline constexpr int KeyboardIndex = 1; // "Пульт контроля и индикации ВТ-ПКИ"
inline constexpr int ConverterIndex = 5; // "Преобразователь RS-485/RS-232 в Ethernet ВТ-ПИ-Е"

inline Project projectOf(int voltage, std::initializer_list<std::pair<int, int>> devices)
{
    Project project;
    applyVoltage(project, voltage);
    for (const auto &[index, quantity] : devices)
        addDevice(project, index, quantity);
    // As a file gives it back: the conditions' texts filled in.
    const double tag = projectVersionTag({1, 6, 1, 55});
    return decodeProject(encodeProject(project, tag), tag, Project{}).project;
}

inline Site workedSite()
{
    Site site;
    site.info = {QStringLiteral("Школа № 5"), QStringLiteral("12-2026-АПС"), QStringLiteral("Петров")};
    site.groups.push_back(
        {QStringLiteral("Этаж 1"), projectOf(12, {{KeyboardIndex, 2}, {ConverterIndex, 10}}), {12, 0}});
    site.groups.push_back(
        {QStringLiteral("Этаж 2"), projectOf(24, {{KeyboardIndex, 1}, {ConverterIndex, 10}}), {7, 2}});
    site.groups.push_back({QStringLiteral("Подвал"), projectOf(12, {{KeyboardIndex, 1}}), {}});
    return site;
}

} // namespace toko::testing_support
