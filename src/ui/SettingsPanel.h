#pragma once

#include <QWidget>

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace toko {

struct ProjectSettings;
struct ReportSettingsTexts;

// The strip above the catalogue: supply voltage, additional load, backup times and the
// maker's logo. It shows the settings it is given and tells what the user did; it changes
// nothing of the project itself.
class SettingsPanel : public QWidget {
    Q_OBJECT

public:
    explicit SettingsPanel(QWidget *parent);

    // Design height of the strip; the catalogue caption starts below it.
    static constexpr int DesignHeight = 60;

    void showSettings(const ProjectSettings &settings);
    // A load edit shows the value in force unless its text already says it (a typed "0012").
    void showExtraLoad(bool standby, int milliamperes);
    // The settings' texts as the controls show them now, for the report (a typed "0012"
    // stays "0012").
    ReportSettingsTexts shownTexts() const;

    // True when the typed key is discarded: only digits and Backspace reach a load edit.
    static bool AdvLoadKeyPress(const QKeyEvent &key);

signals:
    // A voltage button was clicked (it took the focus from the mouse), or chosen from the
    // keyboard (Space on it, an arrow key to the other one).
    void voltageEntered(int voltage);
    // A load edit's text changed.
    void extraLoadEdited(bool standby, const QString &text);
    void backupTimeChosen(int standbyTimeIndex, int alarmTimeIndex);
    void logoClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createVoltage();
    void createExtraLoad();
    void createBackupTime();
    void createLogo();
    void extraLoadChanged(QLineEdit *edit);
    void voltageKeyed(int voltage);

    int m_voltage = 12; // as last shown; a click after a refused switch must not change it
    bool m_switchedOnFocus = false; // the press that brought the focus has switched; its click must not again

    QGroupBox *GroupVoltage = nullptr;
    QRadioButton *Chk12V = nullptr;
    QRadioButton *Chk24V = nullptr;
    QGroupBox *GroupAdvLoad = nullptr;
    QLineEdit *AdvLoadS = nullptr;
    QLineEdit *AdvLoadA = nullptr;
    QGroupBox *GroupRezerv = nullptr;
    QComboBox *ChasS = nullptr;
    QComboBox *ChasA = nullptr;
    QLabel *Image1 = nullptr;
};

} // namespace toko
