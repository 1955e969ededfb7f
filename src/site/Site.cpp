/*
 * Turns typed text into a bounded one-line name and finds a free default name for a new group.
 */
#include "site/Site.h"

#include <QSet>

namespace toko {

QString siteText(QStringView typed)
{
    QString text;
    text.reserve(std::min(typed.size(), qsizetype{MaxSiteTextLength}));
    for (QChar c : typed) {
        // A line break or tab typed or pasted into a one-line name becomes a space.
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
        text.append(c);
    }
    qsizetype length = std::min(text.size(), qsizetype{MaxSiteTextLength});
    if (length < text.size() && length > 0 && text[length - 1].isHighSurrogate() && text[length].isLowSurrogate())
        --length;
    text.truncate(length);
    return text;
}

QString newGroupName(const Site &site)
{
    QSet<QString> taken;
    for (const SiteGroup &group : site.groups)
        taken.insert(group.name);
    // With "Группа 1" and "Группа 3" taken the answer is "Группа 2". The comparison is exact, so
    // "группа 2" would not block it.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Группа %1").arg(n);
        if (!taken.contains(name))
            return name;
    }
}

} // namespace toko
