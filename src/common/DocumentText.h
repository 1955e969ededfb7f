#pragma once

#include <QString>
#include <QStringView>

namespace toko {

// A text for a document's properties (the title of the spreadsheet, of the PDF): one line that
// any reader shows as it is. Control characters (C0, DEL, C1), U+FFFE, U+FFFF and surrogates
// without their other half are left out; a viewer that prints the title on a terminal then
// never gets an escape byte from it.
QString documentPropertyText(QStringView text);

} // namespace toko
