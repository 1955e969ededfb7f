#include "ui/NotePrinting.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace toko {

bool QtNotePrintDialogs::printWithPreview(QWidget *parent, const NotePrintJob &job)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(job.pageLayout);
    printer.setDocName(job.documentName);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    preview.setWindowTitle(QStringLiteral("Предварительный просмотр расчёта"));
    preview.setAccessibleName(preview.windowTitle());
    bool failed = false;
    // Painted for the preview and again for the printer the user prints to from it.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *target) {
        job.renderPages(*target);
        if (target->printerState() == QPrinter::Error)
            failed = true;
    });
    preview.exec();
    return !failed;
}

} // namespace toko
