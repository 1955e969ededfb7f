// The main window's speed: what one refresh (a quantity changed, the budget run, every widget
// brought up to date) costs with 30 rows. Its start-up is measured by bench_startup.

#include "catalogue/DeviceCatalogue.h"
#include "common/Messages.h"
#include "ui/Mainunit.h"
#include "ui/SelectionRowView.h"

#include <QApplication>
#include <QListWidget>
#include <benchmark/benchmark.h>

namespace {

class QuietMessages : public toko::Messages {
public:
    toko::MessageAnswer show(const toko::Message &) override { return toko::MessageAnswer::Ok; }
};

// The comma and 96 dpi, whatever this machine's locale and screen; the rest as the program has it.
toko::FormOptions benchOptions()
{
    toko::FormOptions options;
    options.decimalSeparator = QLatin1Char(',');
    options.logicalDpi = 96;
    return options;
}

// A shown main window with 30 rows of devices without parameters, added as a user would.
struct ThirtyRows {
    QuietMessages messages;
    toko::TForm1 form{messages, benchOptions()};

    ThirtyRows()
    {
        form.show();
        auto *list = form.findChild<QListWidget *>(QStringLiteral("ListPribor"));
        for (int i = 0; i < toko::DeviceCatalogueSize && form.workspace().project.rowCount() < 30; ++i) {
            if (!toko::isFeedable(i, 12) || toko::catalogueDevice(i).paramKind != toko::DeviceParamKind::None)
                continue;
            list->setCurrentRow(i);
            form.SwAddClick();
        }
        QApplication::processEvents();
    }
};

// One refresh: a quantity changed by the user, the budget run in refresh mode, every widget
// shown afresh.
void BM_Refresh30Rows(benchmark::State &state)
{
    ThirtyRows window;
    if (window.form.workspace().project.rowCount() != 30) {
        state.SkipWithError("could not list 30 rows");
        return;
    }
    toko::QuantitySpinBox *quantity = window.form.selectionRow(15)->quantityBox();
    int next = 2;
    for (auto _ : state) {
        quantity->setValue(next);
        next = next == 2 ? 3 : 2;
    }
    if (window.form.workspace().project.selection.rows[15].quantity != (next == 2 ? 3 : 2))
        state.SkipWithError("the quantity did not reach the project");
}
BENCHMARK(BM_Refresh30Rows)->Unit(benchmark::kMicrosecond);

// The same refresh with the whole window painted afterwards.
void BM_Refresh30RowsPainted(benchmark::State &state)
{
    ThirtyRows window;
    toko::QuantitySpinBox *quantity = window.form.selectionRow(15)->quantityBox();
    int next = 2;
    for (auto _ : state) {
        quantity->setValue(next);
        next = next == 2 ? 3 : 2;
        window.form.repaint();
    }
}
BENCHMARK(BM_Refresh30RowsPainted)->Unit(benchmark::kMicrosecond);

// "Рассчитать" with 30 rows: the budget in full mode and the listing shown.
void BM_FullCalculation30Rows(benchmark::State &state)
{
    ThirtyRows window;
    for (auto _ : state)
        window.form.ToolButton4Click();
}
BENCHMARK(BM_FullCalculation30Rows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
