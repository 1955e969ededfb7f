#pragma once

#include <QIcon>
#include <QWidget>

namespace toko {

// The window's tool bar: a plain panel in the bar's colour holding tool buttons placed by hand.
// Outside a main window a QToolBar only paints its background, but it builds an extension
// button whose icon makes Qt load every image-format plugin at start-up. Screen readers still
// meet a tool bar: the panel reports the tool-bar role.
class ToolBarPanel : public QWidget {
    Q_OBJECT

public:
    explicit ToolBarPanel(QWidget *parent = nullptr);
};

// A tool-bar icon of the resources (":/toolbar/<name>.png").
QIcon toolBarIcon(const QString &name);

} // namespace toko
