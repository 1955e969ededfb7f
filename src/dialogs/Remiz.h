#pragma once

#include "common/Messages.h"
#include "model/AddressableLine.h"

#include <QDialog>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QWidget;

namespace toko {

// The addressable devices on the line of a line controller: shows an AddressableLine, lets the
// user edit it with the line's totals against its limits in view, and hands it back once "OK"
// finds it within the limits. The line value is the one source of the quantities; the spin
// boxes show it and write into it.
class TFormRemiz : public QDialog {
    Q_OBJECT

public:
    TFormRemiz(const AddressableLine &line, QChar decimalSeparator, Messages &messages, QWidget *owner);
    ~TFormRemiz() override;

    const AddressableLine &line() const { return m_line; }

    // Adds a quantity of an addressable type: raises a listed type's quantity, else appends a
    // line. A type beyond the row's 40 entries is refused with a message; false then.
    bool SpisokAU_Add(int deviceType, int quantity);
    // Shows the totals, red where a limit is exceeded; the answer is the line's check.
    LineCheck UpdateLineTotals();

    int entryCount() const { return m_line.entryCount(); }
    int entryType(int position) const { return m_line.entry(position).deviceType; }
    int lineDeviceCount() const { return m_line.deviceCount(); }
    double lineCurrentTotal() const { return m_line.currentTotal(); }
    // The entry's name cell, quantity spin box and current cell.
    QLineEdit *nameCell(int position) const;
    QSpinBox *quantityBox(int position) const;
    QLineEdit *currentCell(int position) const;
    bool isFocusedEntry(int position) const;

public slots:
    void SpisokAUDblClick();
    void SwDelClick();
    void SpinEditChange(QSpinBox *box);
    void BtnOKClick();
    void BtnCancelClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The controls of one entry of the line.
    struct LineView {
        bool focused = false;
        QLineEdit *name = nullptr;
        QSpinBox *quantity = nullptr;
        QLineEdit *current = nullptr;
    };

    void buildLayout();
    void appendLine(int position);
    void showLine(int position);
    void destroyLine(LineView &view);
    int entryOf(const QObject *control) const;
    void EnterSelPriborAU(int position);
    void ExitSelPriborAU(int position);
    void paintEntry(const LineView &view, bool highlighted);
    void placeLines();
    void updateScrollRange();
    void scrollToEnd();
    void scrollBy(int pixels);

    AddressableLine m_line;
    QChar m_decimalSeparator;
    Messages &m_messages;
    std::vector<LineView> m_views; // one per entry of m_line, in its order
    int m_wheelRemainder = 0; // eighths of a degree not yet scrolled

    QListWidget *m_spisokAU = nullptr;
    QToolButton *m_swAdd = nullptr;
    QToolButton *m_swDel = nullptr;
    QScrollArea *m_panelSelectAU = nullptr;
    QWidget *m_lines = nullptr;
    QLineEdit *m_capSumSHS = nullptr;
    QLineEdit *m_sumSHS = nullptr;
    QLineEdit *m_capISumSHS = nullptr;
    QLineEdit *m_iSumSHS = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

} // namespace toko
