#pragma once

#include "site/SiteCalculation.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableWidget;
class QTabWidget;

namespace toko {

// The site at a glance, beside the window: its head (name, document code, designer, edited
// here), one line per group with the site's totals, and the equipment list with its
// warnings. Read-only tables; the window fills them again while the view is open.
class SiteSummaryView : public QDialog {
    Q_OBJECT

public:
    explicit SiteSummaryView(QWidget *parent);

    void showSite(
        const SiteInfo &info, const SiteSummary &summary, const EquipmentList &equipment, QChar decimalSeparator);

    // Wide enough for every column of the summary, within the screen it is on.
    void sizeToContents();

    QTableWidget *summaryTable() const { return m_summary; }
    QTableWidget *equipmentTable() const { return m_equipment; }

    // The columns of the summary, in order.
    static QStringList summaryColumnTitles();

signals:
    void infoEdited(const SiteInfo &info);

private:
    void showSummary(const SiteSummary &summary, QChar decimalSeparator);
    void showEquipment(const EquipmentList &equipment);
    SiteInfo typedInfo() const;

    QLineEdit *m_name = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_designer = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTableWidget *m_summary = nullptr;
    QTableWidget *m_equipment = nullptr;
    QLabel *m_warnings = nullptr;
};

} // namespace toko
