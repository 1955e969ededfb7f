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

std::unique_ptr<QDialog> createParameterDialog(const SelectedDevice &row, QChar decimalSeparator, Messages &messages,
    QWidget *owner, std::function<void(const RowParameters &)> accepted)
{
    if (!isValidCatalogueIndex(row.catalogueIndex))
        return nullptr;
    const DeviceParamKind kind = catalogueDevice(row.catalogueIndex).paramKind;
    // Each dialog edits a value taken from the row; "OK" hands it on.
    const auto handOn = [&accepted](auto *dialog, auto value) {
        QObject::connect(dialog, &QDialog::accepted, dialog,
            [accepted, dialog, value] { accepted(RowParameters((dialog->*value)())); });
    };
    switch (kind) {
    case DeviceParamKind::None:
        return nullptr;
    case DeviceParamKind::TwentyLoopPanel:
    case DeviceParamKind::TenLoopPanel: {
        auto dialog = std::make_unique<TFormLoopload>(loopLoadOf(row), loopCurrentLimit(kind), owner);
        handOn(dialog.get(), &TFormLoopload::load);
        return dialog;
    }
    case DeviceParamKind::FourLoopPanel: {
        auto dialog = std::make_unique<TFormFourloop>(loopLoadOf(row), owner);
        handOn(dialog.get(), &TFormFourloop::load);
        return dialog;
    }
    case DeviceParamKind::LineController: {
        auto dialog = std::make_unique<TFormRemiz>(AddressableLine::fromRow(row), decimalSeparator, messages, owner);
        handOn(dialog.get(), &TFormRemiz::line);
        return dialog;
    }
    case DeviceParamKind::UserDevice: {
        auto dialog = std::make_unique<TFormPribor>(userDeviceOf(row), owner);
        handOn(dialog.get(), &TFormPribor::params);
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

std::unique_ptr<QDialog> createConditionsDialog(
    const OperatingConditions &shown, QWidget *owner, std::function<void(const OperatingConditions &)> accepted)
{
    auto dialog = std::make_unique<TForm2>(shown, owner);
    QObject::connect(dialog.get(), &QDialog::accepted, dialog.get(),
        [accepted = std::move(accepted), d = dialog.get()] { accepted(d->conditions()); });
    return dialog;
}

} // namespace toko
