#pragma once

#include <QScrollArea>

namespace toko {

// A white scroll box with a sunken two-pixel border and only a vertical scroll bar, as the
// selection area and the supply listing are: the wheel scrolls it by 4 pixels a step, and a
// press on the empty part of its content reports itself, so the box can take the focus.
class ScrollBox : public QScrollArea {
    Q_OBJECT

public:
    // The border, so that rows at the client origin line up with the headers above the box.
    static constexpr int Border = 2;

    ScrollBox(const QString &objectName, const QString &accessibleName, QWidget *parent);

    // The content scrolled; presses on it (not on its controls) are reported.
    void setContent(QWidget *content);

    void ScrollMouseWheelDown();
    void ScrollMouseWheelUp();

signals:
    void emptyPartPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_content = nullptr;
};

} // namespace toko
