#pragma once

#include <QSpinBox>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace toko {

struct SelectedDevice;

// The quantity box of a selection row: 1 … 20 after SpinEditChange, two digits at most.
// The number is never shown selected, and Shift with an arrow key only moves the caret.
class QuantitySpinBox : public QSpinBox {
    Q_OBJECT

public:
    explicit QuantitySpinBox(QWidget *parent = nullptr);
    using QSpinBox::lineEdit;

    void SpinEditKeyDown(QKeyEvent *event);
    void SpinEditMouseMove();
    void SpinEditDblClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The six controls that show one selected device. A view keeps its position (its tag) for
// its whole life; a removal above it only changes what it shows.
class SelectionRowView : public QWidget {
    Q_OBJECT

public:
    SelectionRowView(int tag, QWidget *parent);

    int tag() const { return m_tag; }
    static int rowHeight();

    // Shows the row's texts, quantity and highlight; signals stay quiet.
    // The row's name, currents (with the given decimal separator) and quantity; the highlight
    // is set apart (setHighlighted).
    void showRow(const SelectedDevice &row, QChar decimalSeparator);
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

    QLineEdit *nameField() const { return m_name; }
    QPushButton *parameterButton() const { return m_parameter; }
    QLineEdit *standbyField() const { return m_standby; }
    QLineEdit *alarmField() const { return m_alarm; }
    QLineEdit *timesField() const { return m_times; }
    QuantitySpinBox *quantityBox() const { return m_quantity; }
    // The controls Tab visits, left to right.
    QList<QWidget *> tabControls() const;

signals:
    void entered(int tag);
    void left(int tag);
    void parameterClicked(int tag);
    void quantityEdited(int tag);
    // Keys in the row: Delete (Ctrl+Delete in the quantity box) and Ctrl+D.
    void deleteRequested();
    void copyRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool rowKeyPressed(QObject *watched, const QKeyEvent &key);

    int m_tag;
    bool m_highlighted = false;
    QLineEdit *m_name;
    QPushButton *m_parameter;
    QLineEdit *m_standby;
    QLineEdit *m_alarm;
    QLineEdit *m_times;
    QuantitySpinBox *m_quantity;
};

} // namespace toko
