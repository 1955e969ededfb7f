#pragma once

#include "common/Messages.h"

#include <QPointer>

class QWidget;

namespace toko {

// Messages shown as Qt message boxes over a parent window.
class QtMessages : public Messages {
public:
    explicit QtMessages(QWidget *parent = nullptr)
        : m_parent(parent)
    {
    }
    void setParent(QWidget *parent) { m_parent = parent; }
    MessageAnswer show(const Message &message) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace toko
