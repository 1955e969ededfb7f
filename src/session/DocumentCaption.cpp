#include "session/DocumentCaption.h"

#include "common/Messages.h"

namespace toko {
namespace {

constexpr int MaxShownTitle = 60; // characters of the title in the caption

// Qt reads "[*]" in a caption as the place of the modified mark; a literal one is doubled.
QString literal(QString text)
{
    return text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

QString shownTitle(const QString &title)
{
    QString oneLine = title.simplified();
    if (oneLine.size() > MaxShownTitle) {
        int cut = MaxShownTitle;
        if (oneLine.at(cut - 1).isHighSurrogate())
            --cut;
        oneLine = oneLine.left(cut) + QChar(0x2026);
    }
    return oneLine;
}

} // namespace

QString documentCaption(const QString &fileName, const QString &projectTitle)
{
    const QString title = shownTitle(projectTitle);
    QString name = literal(fileName);
    if (!title.isEmpty())
        name = name.isEmpty() ? literal(title) : QStringLiteral("%1 (%2)").arg(name, literal(title));
    if (name.isEmpty())
        return ProgramTitle + QStringLiteral("[*]");
    return name + QStringLiteral("[*] — ") + ProgramTitle;
}

} // namespace toko
