#include "dialogs/Dialogs.h"

#include "dialogs/Addonparam.h"
#include "dialogs/Fourloop.h"
#include "dialogs/Loopload.h"
#include "dialogs/Pribor.h"
#include "dialogs/Remiz.h"
#include "dialogs/UiScale.h"

#include <QLayout>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace toko {
namespace {

// What the window system adds around a window's client area, as the main window shows it;
// a dialog not yet shown has no frame of its own to measure.
QSize frameExtra(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {std::max(frame.width() - client.width(), 0), std::max(frame.height() - client.height(), 0)};
}

} // namespace

std::unique_ptr<QDialog> createParameterDialog(Project &project, Messages &messages, QWidget *owner)
{
    const int row = project.selection.editedRow;
    if (row < 0 || row >= project.rowCount())
        return nullptr;
    switch (catalogueDevice(project.selection.rows[static_cast<std::size_t>(row)].catalogueIndex).paramKind) {
    case DeviceParamKind::None:
        return nullptr;
    case DeviceParamKind::TwentyLoopPanel:
    case DeviceParamKind::TenLoopPanel:
        return std::make_unique<TFormLoopload>(project, owner);
    case DeviceParamKind::FourLoopPanel:
        return std::make_unique<TFormFourloop>(project, owner);
    case DeviceParamKind::LineController:
        return std::make_unique<TFormRemiz>(project, messages, owner);
    case DeviceParamKind::UserDevice:
        return std::make_unique<TFormPribor>(project, owner);
    }
    return nullptr;
}

void placeParameterDialog(QDialog &dialog, DeviceParamKind kind, const QWidget &mainWindow)
{
    dialog.ensurePolished();
    if (QLayout *layout = dialog.layout())
        layout->activate();
    const QRect main = mainWindow.frameGeometry();
    const QSize extra = frameExtra(mainWindow);

    if (kind == DeviceParamKind::LineController) {
        // Window size from where its own layout put "OK": width 421 and 38 below the button's top
        // edge plus its height, both measured with the frame.
        const auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("BtnOK"));
        const int okBottom = ok != nullptr ? ok->geometry().bottom() + 1 : dialog.height();
        const int width = scaled(421) - extra.width();
        const int height = std::max(scaled(38) + okBottom - extra.height(), okBottom + scaled(6));
        dialog.setFixedSize(width, height);
        dialog.move(main.left() + 20, main.top() + 20);
        return;
    }

    // Centred on the main window, halves taken as in whole-number division.
    const int dialogWidth = dialog.width() + extra.width();
    const int dialogHeight = dialog.height() + extra.height();
    dialog.move(main.left() + main.width() / 2 - dialogWidth / 2, main.top() + main.height() / 2 - dialogHeight / 2);
}

std::unique_ptr<QDialog> createConditionsDialog(ProjectSettings &settings, bool &conditionsChanged, QWidget *owner)
{
    return std::make_unique<TForm2>(settings, conditionsChanged, owner);
}

} // namespace toko
