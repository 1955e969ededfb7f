/*
 * Joins the About box text from literals, the formatted version and the header's contact
 * constants, each piece bringing its own line breaks.
 */
#include "ui/AboutText.h"

#include "common/Messages.h"

namespace toko {

QString aboutText(const VersionNumber &version)
{
    QString text = ProgramTitle + QStringLiteral(" \n");
    text += QStringLiteral("Версия ") + FormatVersion(version) + QStringLiteral("\n");
    // The version line already ends in a break, so these two leave two blank lines before the
    // maker's name. From here on each line brings its break in front, and the text ends without
    // one.
    text += QStringLiteral("\n\nЗАО НВП «Велтан»");
    text += QStringLiteral("\n") + MakerPhoneLine;
    text += QStringLiteral("\n") + MakerEmailLine;
    text += QStringLiteral("\n") + MakerHomePage;
    text += QStringLiteral("\n");
    text += QStringLiteral("\nПоследовательность расчёта и выбора резервированного источника питания:");
    text += QStringLiteral("\n  1. Выберите напряжение питания");
    text += QStringLiteral("\n  2. Выберите время резервирования в дежурном режиме");
    text += QStringLiteral("\n  3. Выберите время резервирования в аварийном режиме");
    text += QStringLiteral("\n  4. Выберите необходимые приборы из Списка приборов ЗАО НВП «Велтан»");
    text += QStringLiteral("\n  5. Нажмите кнопку «Рассчитать»");
    text += QStringLiteral("\n  6. Выберите необходимый резервированный источник питания");
    return text;
}

} // namespace toko
