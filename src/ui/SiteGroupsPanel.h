#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QToolButton;

namespace toko {

// One line of the group list: the group's name, its voltage and the mark of what it lacks
// (empty when a chosen supply carries it).
struct GroupLine {
    QString name;
    int voltage = 12;
    QString mark;

    bool operator==(const GroupLine &) const = default;
};

// "Этаж 2 — 24 В — РИП не выбран"
QString groupLineText(const GroupLine &line);

// The list itself: the keys of the group commands, names edited in place (F2), project files
// dropped on it.
class SiteGroupList : public QListWidget {
    Q_OBJECT

public:
    explicit SiteGroupList(QWidget *parent);

signals:
    void addPressed();
    void duplicatePressed();
    void removePressed();
    void movePressed(int step);
    void enterPressed();
    void renamed(int index, const QString &name);
    void filesDropped(const QStringList &paths);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// The site's groups beside the panels of the group on screen: the list and the buttons of the
// group commands. It shows the lines it is given and tells what the user did; the site changes
// elsewhere.
class SiteGroupsPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 240;

    explicit SiteGroupsPanel(QWidget *parent);

    // Every line, with the current group selected; a line that did not change is left alone.
    void showGroups(const std::vector<GroupLine> &lines, int current);
    void showGroup(int index, const GroupLine &line);
    SiteGroupList *list() const { return m_list; }
    // The current group's name in its editor.
    void editCurrentName();
    // The list, then the buttons in reading order: the order Tab visits them in.
    const std::vector<QWidget *> &focusOrder() const { return m_focusOrder; }

signals:
    void groupChosen(int index);
    void addClicked();
    void addFilesClicked();
    void duplicateClicked();
    void removeClicked();
    void moveClicked(int step);
    void renamed(int index, const QString &name);
    void filesDropped(const QStringList &paths);
    void summaryClicked();
    // Enter on a group: the user goes on to its devices.
    void groupEntered();

private:
    QToolButton *addButton(const char *name, const QString &text, const QString &hint);

    SiteGroupList *m_list = nullptr;
    std::vector<QWidget *> m_focusOrder;
    bool m_showing = false; // the list is being filled: its current row is not the user's choice
};

} // namespace toko
