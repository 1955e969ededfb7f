#pragma once

class QApplication;

namespace toko {

// What the program sets up before its window exists: its name, Qt's Russian texts of the
// standard buttons ("Да", "Нет", "Отмена") and the window font.
void prepareApplication(QApplication &app);

} // namespace toko
