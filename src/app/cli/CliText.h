#pragma once

// Texts from outside (names in project files, the update service's answer, arguments) on their
// way to a terminal: nothing in them may reach it as a control sequence.

#include <QString>
#include <QStringView>

namespace toko::cli {

enum class TextLayout {
    Field, // one field of a line: tab and line feed are escaped too
    Lines, // a message of several lines: tab and line feed are kept
};

// Escapes what a terminal would act on rather than show: C0 controls and DEL as "\xHH", C1
// controls, lone surrogates and the bidirectional embedding, override and isolate controls as
// "\uHHHH". A byte of a file name that is not UTF-8 (kept as a stray code unit) shows as
// "\xHH", its own value. Everything else, the backslash included, stays as it is.
QString terminalText(QStringView text, TextLayout layout = TextLayout::Field);

} // namespace toko::cli
