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
    const SelectedDevice &device = project.selection.rows[static_cast<std::size_t>(row)];
    const DeviceParamKind kind = catalogueDevice(device.catalogueIndex).paramKind;
    // Each dialog edits a value taken from the row; "OK" hands it to the model's operation.
    Project *target = &project;
    switch (kind) {
    case DeviceParamKind::None:
        return nullptr;
    case DeviceParamKind::TwentyLoopPanel:
    case DeviceParamKind::TenLoopPanel: {
        auto dialog = std::make_unique<TFormLoopload>(loopLoadOf(device), loopCurrentLimit(kind), owner);
        QObject::connect(dialog.get(), &QDialog::accepted, dialog.get(),
            [target, row, d = dialog.get()] { applyLoopLoad(*target, row, d->load()); });
        return dialog;
    }
    case DeviceParamKind::FourLoopPanel: {
        auto dialog = std::make_unique<TFormFourloop>(loopLoadOf(device), owner);
        QObject::connect(dialog.get(), &QDialog::accepted, dialog.get(),
            [target, row, d = dialog.get()] { applyLoopLoad(*target, row, d->load()); });
        return dialog;
    }
    case DeviceParamKind::LineController: {
        auto dialog
            = std::make_unique<TFormRemiz>(AddressableLine::fromRow(device), project.decimalSeparator, messages, owner);
        QObject::connect(dialog.get(), &QDialog::accepted, dialog.get(),
            [target, row, d = dialog.get()] { applyAddressableLine(*target, row, d->line()); });
        return dialog;
    }
    case DeviceParamKind::UserDevice: {
        auto dialog = std::make_unique<TFormPribor>(userDeviceOf(device), owner);
        QObject::connect(dialog.get(), &QDialog::accepted, dialog.get(),
            [target, row, d = dialog.get()] { applyUserDevice(*target, row, d->params()); });
        return dialog;
    }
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
    auto dialog = std::make_unique<TForm2>(operatingConditionsOf(settings), owner);
    ProjectSettings *target = &settings;
    bool *changed = &conditionsChanged;
    QObject::connect(dialog.get(), &QDialog::accepted, dialog.get(), [target, changed, d = dialog.get()] {
        if (applyBatteryConditions(*target, d->conditions()))
            *changed = true;
    });
    return dialog;
}

} // namespace toko
