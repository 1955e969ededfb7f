/*
 * Checks that four-part version numbers are turned into text, read back from text and ordered part
 * by part, with all zeros standing for an unreadable version.
 */
#include "common/Version.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

using namespace toko;

TEST(FormatVersion, UnknownWhenMajorAndMinorAreZero)
{
    EXPECT_EQ(FormatVersion({1, 6, 1, 55}), QStringLiteral("1.6.1.55"));
    EXPECT_EQ(FormatVersion({0, 0, 3, 4}), QStringLiteral("неизвестно"));
    EXPECT_EQ(FormatVersion({0, 0, 0, 0}), QStringLiteral("неизвестно"));
    EXPECT_EQ(FormatVersion({0, 1, 0, 0}), QStringLiteral("0.1.0.0"));
    EXPECT_EQ(FormatVersion({65535, 65535, 65535, 65535}), QStringLiteral("65535.65535.65535.65535"));
}

// Missing parts count as 0 and a fifth is ignored, but an unreadable part among the first four
// voids the whole number. Parts wrap at 16 bits: 70000 - 65536 = 4464.
TEST(ParseVersion, Table)
{
    const struct {
        const char16_t *text;
        VersionNumber expected;
    } cases[] = {
        {u"1.6.1.55", {1, 6, 1, 55}},
        {u"1.6", {1, 6, 0, 0}},
        {u"", {0, 0, 0, 0}},
        {u"1..2", {0, 0, 0, 0}},
        {u"1.6.1.55.9", {1, 6, 1, 55}},
        {u"x.1", {0, 0, 0, 0}},
        {u"70000.1", {4464, 1, 0, 0}},
        {u"2", {2, 0, 0, 0}},
        {u"1.6.", {1, 6, 0, 0}},
        {u"неизвестно", {0, 0, 0, 0}},
        {u"1.6.1.x", {0, 0, 0, 0}},
        {u"1.6.0.200", {1, 6, 0, 200}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseVersion(QStringView(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
}

TEST(VersionNumber, ComparesMajorFirst)
{
    // In each pair a later part is larger on the side that must lose, so comparing from the wrong
    // end fails.
    EXPECT_LT((VersionNumber{1, 6, 1, 55}), (VersionNumber{1, 6, 2, 0}));
    EXPECT_LT((VersionNumber{1, 65535, 0, 0}), (VersionNumber{2, 0, 0, 0}));
    EXPECT_GT((VersionNumber{1, 6, 1, 55}), (VersionNumber{1, 6, 0, 200}));
}
