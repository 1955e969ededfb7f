#pragma once

// The modal dialogs the main window opens. Each is created anew for one use, owned by the
// main window, and hands back what the user confirmed; the caller changes the project.

#include "calc/BatteryModel.h"
#include "catalogue/DeviceCatalogue.h"
#include "common/Messages.h"
#include "model/RowParameters.h"

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace toko {

// The parameter dialog of a row, chosen by its device's kind (loop current, four-loop panel,
// addressable line or user device); nullptr for a device without parameters. The dialog shows
// the row's values; on "OK" it hands the edited value to accepted, and changes nothing itself.
std::unique_ptr<QDialog> createParameterDialog(const SelectedDevice &row, QChar decimalSeparator, Messages &messages,
    QWidget *owner, std::function<void(const RowParameters &)> accepted);

// Places a parameter dialog: centred on the main window, or for the addressable line
// 20 pixels right of and below the main window's corner with its set size.
void placeParameterDialog(QDialog &dialog, DeviceParamKind kind, const QWidget &mainWindow);

// The operating-conditions dialog, showing the conditions in force. "Принять" hands the chosen
// conditions to accepted; "Сброс" and "Отмена" hand nothing.
std::unique_ptr<QDialog> createConditionsDialog(
    const OperatingConditions &shown, QWidget *owner, std::function<void(const OperatingConditions &)> accepted);

} // namespace toko
