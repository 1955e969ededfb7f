// The window's commands from the keyboard: one action per command with its keys, and the
// tool-bar hints that name them.

#include "ui/WindowActions.h"

#include "ui/Mainunit.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>

#include <functional>

namespace toko {

QList<QKeySequence> standardKeysOr(QKeySequence::StandardKey standard, const QKeySequence &fallback)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
    if (keys.isEmpty())
        keys.append(fallback);
    return keys;
}

QString hintWithShortcut(const QString &hint, const QList<QKeySequence> &keys)
{
    if (keys.isEmpty())
        return hint;
    return hint + QStringLiteral(" (") + keys.first().toString(QKeySequence::NativeText) + QLatin1Char(')');
}

WindowKeyGuard::WindowKeyGuard(QWidget &window)
    : QObject(&window)
    , m_window(window)
{
    qApp->installEventFilter(this);
}

WindowKeyGuard::~WindowKeyGuard()
{
    qApp->removeEventFilter(this);
}

bool WindowKeyGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != &m_window)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const QKeySequence pressed(key->keyCombination());
    const QList<QAction *> actions = m_window.actions();
    for (QAction *action : actions) {
        if (action == nullptr || !action->isEnabled() || !action->shortcuts().contains(pressed))
            continue;
        // Claimed in the override, so the control gets the key press, which runs the command
        // here instead of reaching the control.
        event->accept();
        if (type == QEvent::KeyPress && !key->isAutoRepeat())
            action->trigger();
        return true;
    }
    return false;
}

void TForm1::createActions()
{
    struct Command {
        QAction *WindowActions::*field;
        const char *name;
        const char *text;
        const char *button; // the tool-bar button of the same command; null for none
        QList<QKeySequence> keys;
        std::function<void()> run;
    };
    const Command commands[] = {
        {&WindowActions::open, "ActionOpen", "Открыть", "ToolButton1",
            standardKeysOr(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O)), [this] { ToolButton1Click(); }},
        {&WindowActions::save, "ActionSave", "Сохранить", "button_save_config",
            standardKeysOr(QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S)),
            // The keys write the open file straight away; the tool-bar button asks for a name.
            [this] { saveProject(); }},
        {&WindowActions::report, "ActionReport", "Экспорт в Excel", "ToolButton3", {QKeySequence(Qt::CTRL | Qt::Key_E)},
            [this] { ToolButton3Click(); }},
        {&WindowActions::conditions, "ActionConditions", "Условия эксплуатации", "ToolButton6",
            {QKeySequence(Qt::CTRL | Qt::Key_U)}, [this] { ToolButton6Click(); }},
        {&WindowActions::calculate, "ActionCalculate", "Расчитать", "ToolButton4", {QKeySequence(Qt::Key_F9)},
            [this] { ToolButton4Click(); }},
        {&WindowActions::about, "ActionAbout", "О программе", "ToolButton5",
            standardKeysOr(QKeySequence::HelpContents, QKeySequence(Qt::Key_F1)), [this] { ToolButton5Click(); }},
        // Closing asks to save, as the window's close button does.
        {&WindowActions::close, "ActionClose", "Выход", nullptr,
            standardKeysOr(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)), [this] { close(); }},
    };
    for (const Command &c : commands) {
        auto *action = new QAction(QString::fromUtf8(c.text), this);
        action->setObjectName(QLatin1String(c.name));
        action->setShortcuts(c.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, c.run);
        addAction(action);
        m_actions.*c.field = action;
        if (c.button == nullptr)
            continue;
        if (auto *button = findChild<QToolButton *>(QLatin1String(c.button)))
            button->setToolTip(hintWithShortcut(button->toolTip(), c.keys));
    }
    // Tab reaches the tool bar too (the clear and version-check commands have no keys of
    // their own); a click still leaves the focus where it was.
    for (const char *name : {"ToolButton1", "button_save_config", "ToolButton3", "ToolButton6", "ToolButton4",
             "ToolButton2", "ToolButton5", "ToolButtonUpdate", "ToolButtonSite"}) {
        if (auto *button = findChild<QToolButton *>(QLatin1String(name)))
            button->setFocusPolicy(Qt::TabFocus);
    }
    m_actions.save->setEnabled(false);
    new WindowKeyGuard(*this);
}

} // namespace toko
