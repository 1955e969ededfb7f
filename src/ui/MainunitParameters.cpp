// The dialogs a row's "..." button and the operating-conditions button open.

#include "ui/Mainunit.h"

#include "catalogue/DeviceCatalogue.h"
#include "common/Messages.h"
#include "dialogs/Dialogs.h"

#include <QDialog>

namespace toko {

void TForm1::DopParClick(int row)
{
    Selection &selection = m_ws.project.selection;
    selection.rowChanged = false;
    if (row < 0 || row >= m_ws.project.rowCount())
        return;
    const DeviceParamKind kind
        = catalogueDevice(selection.rows[static_cast<std::size_t>(row)].catalogueIndex).paramKind;
    if (kind == DeviceParamKind::None)
        return;
    selection.editedRow = row;
    if (std::unique_ptr<QDialog> dialog = createParameterDialog(m_ws.project, m_messages, this)) {
        placeParameterDialog(*dialog, kind, *this);
        dialog->exec();
    }
    // The row shows its currents afresh whatever the dialog did; the budget follows only a change.
    refreshRow(m_ws.project, row);
    showRow(row);
    showButtons();
    if (selection.rowChanged)
        recalculate(false);
}

void TForm1::ToolButton6Click()
{
    if (std::unique_ptr<QDialog> dialog = createConditionsDialog(m_ws.project.settings, m_conditionsChanged, this))
        dialog->exec();
    StrK_AKBChange();
    if (m_conditionsChanged) {
        markCalculationDue(m_ws.project);
        recalculate(false);
        m_conditionsChanged = false;
    }
}

} // namespace toko
