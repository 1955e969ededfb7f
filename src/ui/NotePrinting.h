#pragma once

#include <QPageLayout>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace toko {

// What goes to the printer: the document's name for the print queue, the page the pages are
// laid out for, and the painting of every page on the device it is given (returns the count).
struct NotePrintJob {
    QString documentName;
    QPageLayout pageLayout;
    std::function<int(QPagedPaintDevice &device)> renderPages;
};

// The window's way to paper; tests put a printer of their own in its place, so that no modal
// dialog waits for an answer.
class NotePrintDialogs {
public:
    virtual ~NotePrintDialogs() = default;
    // Shows the pages as they will print; the user prints them from there through the print
    // dialog or closes the preview. False only when the printer reported a failure.
    virtual bool printWithPreview(QWidget *parent, const NotePrintJob &job) = 0;
};

// Qt's print preview with its print dialog.
class QtNotePrintDialogs final : public NotePrintDialogs {
public:
    bool printWithPreview(QWidget *parent, const NotePrintJob &job) override;
};

} // namespace toko
