// The version check and the reminder of an outdated version.

#include "ui/Mainunit.h"

#include "iomodule/IoModule.h"
#include "update/ProductVersion.h"
#include "update/UpdateRequest.h"

#include <QGuiApplication>
#include <QToolButton>

namespace toko {

void TForm1::connectUpdateCheck()
{
    // The reminder is for the program becoming active from outside: it must learn when the
    // program stops being active, not only when the window is activated again.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            m_reminder.applicationActiveChanged(false);
    });
}

// One click is one exchange. The window keeps painting while it runs; the busy cursor and
// the disabled button tell the user to wait. The exchange comes from the module tokobalans-io,
// loaded at the first check.
void TForm1::PanelCheckUpdateClick()
{
    if (!m_updateCheck) {
        QString error;
        const IoModule *module = loadIoModule(error);
        if (!module) {
            m_messages.show(notice(error, MessageIcon::Error));
            return;
        }
        m_updateCheck.reset(module->createUpdateCheck(
            m_updateSettings, [this](UpdateCheckResult result) { UpdateCheckFinished(result); }));
    }
    if (m_updateCheck->isRunning())
        return;
    ToolButtonUpdate->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_updateCheck->start(BuildVersionRequest(), ownProductVersion());
}

void TForm1::UpdateCheckFinished(UpdateCheckResult result)
{
    QGuiApplication::restoreOverrideCursor();
    ToolButtonUpdate->setEnabled(true);
    presentUpdateCheck(result, m_updateCheck->answer(), m_updateCheck->settings().serviceUrl, m_messages, m_linkOpener);
}

// Runs on every activation of the window; the reminder itself decides whether it is due.
void TForm1::FormActivate()
{
    m_reminder.applicationActiveChanged(true);
}

} // namespace toko
