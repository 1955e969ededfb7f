#pragma once

#include <QLabel>
#include <QObject>
#include <QWidget>
#include <array>

class QLineEdit;
class QRadioButton;

namespace toko {

struct SupplyListRow;

// A static text that acts as a web link: it reports the mouse moving over it, leaving it
// and clicking it; the window gives it its look. Tab reaches it, and Enter or Space on it
// clicks it; holding the focus it looks as under the mouse.
class LinkLabel : public QLabel {
    Q_OBJECT

public:
    LinkLabel(int tag, QWidget *parent);
    int tag() const { return m_tag; }

signals:
    void mouseMoved(QLabel *label);
    void mouseLeft(QLabel *label);
    void clicked(int tag);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_tag;
};

// The area the listing rows live in. Until the first listing is shown it draws the empty
// cells itself, so a window that never lists a supply does not build 200 controls for it.
class ListingHost : public QWidget {
    Q_OBJECT

public:
    struct Cell {
        int left, width;
    };
    ListingHost(const std::array<Cell, 4> &cells, int rowHeight, int rowCount, QWidget *parent = nullptr);
    void setPlaceholder(bool shown);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::array<Cell, 4> m_cells;
    int m_rowHeight;
    int m_rowCount;
    bool m_placeholder = true;
};

// One line of the supply listing: the name cell with the radio button and the supply and
// box links drawn over it, and the output, capacity and interface cells.
class SupplyListRowView : public QObject {
    Q_OBJECT

public:
    // Geometry of the header cells the row lines up with: name, output, capacity, interface.
    struct Columns {
        int nameLeft, nameWidth, outputLeft, outputWidth, capacityLeft, capacityWidth, interfaceLeft, interfaceWidth,
            height;
    };

    SupplyListRowView(int tag, int top, const Columns &columns, QWidget *host);

    int tag() const { return m_tag; }
    void showRow(const SupplyListRow &row);

    QLineEdit *nameCell() const { return m_nameCell; }
    QRadioButton *choice() const { return m_choice; }
    LinkLabel *supplyLink() const { return m_supplyLink; }
    QLabel *plusText() const { return m_plusText; }
    LinkLabel *boxLink() const { return m_boxLink; }
    QLineEdit *outputCell() const { return m_outputCell; }
    QLineEdit *capacityCell() const { return m_capacityCell; }
    QLineEdit *interfaceCell() const { return m_interfaceCell; }

signals:
    // The radio button was clicked, or Space was pressed on it: checked before or not.
    void choiceClicked(int tag);
    // An arrow key on the radio button: step -1 to the row above, +1 to the row below.
    void choiceStepped(int tag, int step);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_tag;
    QString m_number; // the row's number as people count, for the accessible texts
    QLineEdit *m_nameCell;
    QRadioButton *m_choice;
    LinkLabel *m_supplyLink;
    QLabel *m_plusText;
    LinkLabel *m_boxLink;
    QLineEdit *m_outputCell;
    QLineEdit *m_capacityCell;
    QLineEdit *m_interfaceCell;
};

} // namespace toko
