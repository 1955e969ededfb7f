#pragma once

// The modal dialogs the main window opens. Each is created anew for one use, owned by the
// main window, and changes the project only when the user confirms it.

#include "catalogue/DeviceCatalogue.h"
#include "common/Messages.h"
#include "model/Project.h"

#include <memory>

class QDialog;
class QWidget;

namespace toko {

// The parameter dialog of row project.selection.editedRow, chosen by its device's kind
// (loop current, four-loop panel, addressable line or user device); nullptr for a device
// without parameters. On "OK" the dialog's value goes to the model's operation for its kind
// (applyLoopLoad, applyAddressableLine, applyUserDevice), which writes that row, sets
// selection.rowChanged and offers the full calculation (project.calculationDue).
std::unique_ptr<QDialog> createParameterDialog(Project &project, Messages &messages, QWidget *owner);

// Places a parameter dialog: centred on the main window, or for the addressable line
// 20 pixels right of and below the main window's corner with its set size.
void placeParameterDialog(QDialog &dialog, DeviceParamKind kind, const QWidget &mainWindow);

// The operating-conditions dialog. "Принять" applies the chosen conditions to the settings
// (applyBatteryConditions: indices, texts and K) and sets conditionsChanged when an index
// changed; "Сброс" and "Отмена" keep them.
std::unique_ptr<QDialog> createConditionsDialog(ProjectSettings &settings, bool &conditionsChanged, QWidget *owner);

} // namespace toko
