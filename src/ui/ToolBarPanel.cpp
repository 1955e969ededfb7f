/*
 * Registers an accessibility factory from the first panel's constructor, so that a plain widget is
 * announced with the tool-bar role, and builds icon paths from bare names.
 */
#include "ui/ToolBarPanel.h"

#include "ui/UiLook.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace toko {
namespace {

QAccessibleInterface *toolBarAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(ToolBarPanel::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::ToolBar);
    return nullptr;
}

} // namespace

ToolBarPanel::ToolBarPanel(QWidget *parent)
    : QWidget(parent)
{
    // The static's initialiser runs once, so later panels install no second factory.
    static const bool registered = [] {
        QAccessible::installFactory(toolBarAccessible);
        return true;
    }();
    Q_UNUSED(registered);
}

QIcon toolBarIcon(const QString &name)
{
    return resourceIcon(QStringLiteral(":/toolbar/%1.png").arg(name));
}

} // namespace toko
