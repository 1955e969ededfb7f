#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QWidget;

namespace toko {

// The window's commands as actions, one per command, each with its keys. The window adds
// them to itself, so their keys work wherever the focus is in it; the tool-bar buttons run
// the same handlers.
struct WindowActions {
    QAction *open = nullptr; // "ActionOpen"
    QAction *save = nullptr; // "ActionSave"
    QAction *report = nullptr; // "ActionReport"
    QAction *conditions = nullptr; // "ActionConditions"
    QAction *calculate = nullptr; // "ActionCalculate"
    QAction *about = nullptr; // "ActionAbout"
    QAction *close = nullptr; // "ActionClose"
};

// The platform's standard keys for a command, or the given ones where it has none.
QList<QKeySequence> standardKeysOr(QKeySequence::StandardKey standard, const QKeySequence &fallback);

// A tool-bar hint that names the command's keys: "Открыть (Ctrl+O)".
QString hintWithShortcut(const QString &hint, const QList<QKeySequence> &keys);

// Lets the keys of the actions added to a window through to them even where the focused
// control would take the keys for itself (Ctrl+E and Ctrl+U move and delete in a line edit on
// X11).
class WindowKeyGuard : public QObject {
public:
    explicit WindowKeyGuard(QWidget &window);
    ~WindowKeyGuard() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
};

} // namespace toko
