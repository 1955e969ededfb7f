#pragma once

// Project files as runs of values, for tests that build or change files value by value.

#include "model/Project.h"
#include "project/ProjectCodec.h"

#include <QByteArray>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace toko::file_values {

inline constexpr qsizetype ExtensionFixedValues = 7; // marker, length, format, two indices, title length, digest
inline constexpr double ExtensionMarker = -7.25;

inline std::vector<double> valuesOf(const QByteArray &bytes)
{
    std::vector<double> values;
    for (qsizetype i = 0; i + 8 <= bytes.size(); i += 8)
        values.push_back(std::bit_cast<double>(qFromLittleEndian<std::uint64_t>(bytes.constData() + i)));
    return values;
}

inline QByteArray bytesOf(const std::vector<double> &values)
{
    QByteArray bytes;
    for (double v : values) {
        char raw[8];
        qToLittleEndian(std::bit_cast<std::uint64_t>(v), raw);
        bytes.append(raw, 8);
    }
    return bytes;
}

// The values without their check value, closed by a freshly computed one.
inline QByteArray withCheckValue(std::vector<double> values)
{
    double sum = 0.0;
    for (double v : values)
        sum = sum + v;
    values.push_back(sum);
    return bytesOf(values);
}

// The digest value of an extension that closes `values`: CRC-32C of their bytes, times 2^-32.
inline double digestOf(const std::vector<double> &values)
{
    return std::ldexp(static_cast<double>(crc32c(bytesOf(values))), -32);
}

// Values up to the digest, closed by a right digest and a right check value.
inline QByteArray withDigestAndCheckValue(std::vector<double> values)
{
    values.push_back(digestOf(values));
    return withCheckValue(values);
}

// What a file of the project holds before its extension: tag, settings and row records, as files
// were written before there was an extension (with the check value they lack still to add).
inline std::vector<double> recordValues(const Project &project, double versionTag)
{
    std::vector<double> values = valuesOf(encodeProject(project, versionTag));
    values.resize(values.size() - 1 - static_cast<std::size_t>(ExtensionFixedValues + project.title.size()));
    return values;
}

} // namespace toko::file_values
