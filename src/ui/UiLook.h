#pragma once

// The window's fonts and colours, so every piece of it looks alike.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QIcon;
class QLabel;
class QLineEdit;
class QPixmap;
class QWidget;

namespace toko {

inline const QColor WindowColour(215, 228, 242); // the gradient colour of an inactive caption
inline const QColor ToolBarColour(166, 202, 240); // sky blue
inline const QColor RowHighlightColour(228, 228, 228); // the selection row holding the focus
inline const QColor UnfeedableColour(128, 128, 128); // devices the voltage cannot feed
inline const QColor LinkHoverColour(Qt::blue);
inline const QColor AlertTextColour(200, 0, 0); // red that reads on white and on button grey
inline const QColor FrameColour(168, 184, 204); // group box frames

// "Tahoma" where the system has it or it can be loaded from the Wine fonts, else a sans font
// with Cyrillic. Loads the font files once.
QString uiFontFamily();

// The window font at a design pixel height (scaled by uiScale), optionally bold.
QFont uiFont(double designPixels, bool bold = false);

// The program's own light palette. Lists, edits and panels are painted white and light blue
// by design; under a dark desktop palette their texts would take its light colours and vanish,
// so the whole program, its dialogs included, keeps this palette whatever the desktop's.
QPalette programPalette();
// Makes programPalette() the application's palette; before any window is created.
void useProgramPalette();

// A PNG picture of the resources. Its reader is told the format and not to guess: guessing
// loads every image-format plugin (GIF, ICO, JPEG) to ask about the file, though Qt reads PNG
// itself.
QPixmap resourcePicture(const QString &path);
// An icon from a PNG picture of the resources, with its "@2x" picture on a screen that scales.
QIcon resourceIcon(const QString &path);

// The program's icon in the sizes of the desktop entry's icons.
QIcon programIcon();

// Background colour of a widget that fills its background.
void setBackground(QWidget &widget, const QColor &colour);

// A raised panel with a centred caption, as above the catalogue, the selection and the results.
QLabel *captionPanel(QWidget *parent, const QString &objectName, const QString &text, bool bold);
// A read-only, bold, centred edit used as a caption cell; it takes no focus.
QLineEdit *captionEdit(QWidget *parent, const QString &objectName, const QString &text);

} // namespace toko
