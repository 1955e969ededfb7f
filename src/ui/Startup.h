#pragma once

class QApplication;

namespace toko {

// What the program sets up before its window exists: the title, Qt's Russian texts of the
// standard buttons ("Да", "Нет", "Отмена"), the window font, the program's light palette, its
// icon and the name of its desktop entry.
void prepareApplication(QApplication &app);

} // namespace toko
