#pragma once

#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace toko {

class CatalogueListDelegate;
class ScrollBox;
class SelectionRowView;
struct Project;
struct SelectedDevice;

// The device catalogue and the selected devices below it: the catalogue list, the caption
// with the copy, add and delete buttons, the column headers and the rows. It shows the rows
// it is given and tells what the user did; the project changes elsewhere.
class SelectionPanel : public QWidget {
    Q_OBJECT

public:
    // The project is read for the catalogue's drawing only (the voltage greys devices); the
    // rows' currents are shown with the decimal separator.
    SelectionPanel(const Project &project, QChar decimalSeparator, QWidget *parent);
    ~SelectionPanel() override;

    // The catalogue index of the selected catalogue item; -1 when none is selected.
    int selectedCatalogueIndex() const;

    // One row view per row, each showing its row; views of removed positions go.
    void showRows(const std::vector<SelectedDevice> &rows);
    void showRow(int position, const SelectedDevice &row);
    void setRowHighlighted(int position, bool highlighted);
    void showButtons(bool canCopy, bool canDelete);
    // The catalogue greys other devices at another voltage.
    void showVoltage(int voltage);
    void showTitle(const QString &title);

    // The selection area shows this many rows (5 to 30); the panel's height follows.
    void setVisibleRows(int rows);
    int visibleRows() const { return m_visibleRows; }

    void scrollRowsToEnd();
    void scrollRowsToTop();
    // The selection area takes the focus from whichever row holds it.
    void focusRows();
    void focusCatalogue();

    SelectionRowView *rowView(int position) const;
    // The row whose control holds the window's focus; -1 when none does.
    int rowWithFocus() const;

    void ExitListPribor();
    void PanelSelPriborClick();

signals:
    void addClicked(); // the add button, or a double-click on a catalogue item
    void copyClicked();
    void deleteClicked();
    void rowEntered(int position);
    void rowLeft(int position);
    void parameterClicked(int position);
    void quantityEdited(int position, const QString &text);
    void titleEdited(const QString &text); // typed into the project's title field

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createCatalogue();
    void createCaption();
    void createRowsArea();
    void setScrollRange();
    void orderTabs();

    const Project &m_project;
    QChar m_decimalSeparator;
    int m_shownVoltage = 0;
    int m_visibleRows = 0;

    QLabel *PanelListCaption = nullptr;
    QListWidget *ListPribor = nullptr;
    CatalogueListDelegate *m_listDelegate = nullptr;
    QLabel *PanelSelCaption = nullptr;
    QLineEdit *ProjectTitle = nullptr;
    QToolButton *SwCopy = nullptr;
    QToolButton *SwAdd = nullptr;
    QToolButton *SwDel = nullptr;
    QLabel *HeadName = nullptr;
    ScrollBox *PanelSelPribor = nullptr;
    QWidget *m_rowsHost = nullptr;
    std::vector<SelectionRowView *> m_rowViews;
};

} // namespace toko
