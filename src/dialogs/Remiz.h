#pragma once

#include "model/Messages.h"
#include "model/Project.h"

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

inline constexpr int LineDeviceLimit = 127; // devices on one addressable line
inline constexpr double LineCurrentLimit = 0.064; // A drawn from one addressable line
inline constexpr int MaxLineQuantity = 127; // of one entry's spin box

// Totals check of an addressable line.
enum class LineCheck { Within = 0, TooManyDevices = 1, TooMuchCurrent = 2 };

// The addressable devices on the line of a line controller (row editedRow): which types,
// how many of each, and the totals against the line's limits.
class TFormRemiz : public QDialog {
    Q_OBJECT

public:
    TFormRemiz(Project &project, Messages &messages, QWidget *owner);
    ~TFormRemiz() override;

    // Adds a quantity of an addressable type: raises a listed type's quantity, else appends a
    // line. A type beyond the row's 40 entries is refused with a message; false then.
    bool SpisokAU_Add(int deviceType, int quantity);
    LineCheck UpdateLineTotals();

    int entryCount() const { return static_cast<int>(m_entries.size()); }
    int entryType(int position) const;
    int lineDeviceCount() const { return m_lineDeviceCount; }
    double lineCurrentTotal() const { return m_lineCurrentTotal; }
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
    struct LineEntry {
        int deviceType = 0;
        bool focused = false;
        QLineEdit *name = nullptr;
        QSpinBox *quantity = nullptr;
        QLineEdit *current = nullptr;
    };

    void buildLayout();
    void appendLine(int deviceType, int quantity);
    void destroyLine(LineEntry &entry);
    int entryOf(const QObject *control) const;
    void EnterSelPriborAU(int position);
    void ExitSelPriborAU(int position);
    void paintEntry(const LineEntry &entry, bool highlighted);
    void placeLines();
    void updateScrollRange();
    void scrollToEnd();
    void scrollBy(int pixels);

    Project &m_project;
    Messages &m_messages;
    int m_row;
    std::vector<LineEntry> m_entries;
    int m_lineDeviceCount = 0;
    double m_lineCurrentTotal = 0.0; // A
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

// The two messages of a line beyond its limits.
QString lineDeviceLimitMessage();
QString lineCurrentLimitMessage(QChar decimalSeparator);
QString lineTypeLimitMessage();

} // namespace toko
