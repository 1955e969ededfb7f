// The About box and the web links: the logo, the supplies and the battery boxes.

#include "ui/Mainunit.h"

#include "common/Messages.h"
#include "ui/AboutText.h"
#include "update/ProductVersion.h"

#include <QUrl>

namespace toko {
namespace {

// A listing row's address; nothing for a tag outside the listing or a row without one.
QString listingUrl(const BudgetDisplay &display, int tag, QString SupplyListRow::*url)
{
    if (tag < 0 || tag >= static_cast<int>(display.listing.size()))
        return {};
    return display.listing[static_cast<std::size_t>(tag)].*url;
}

} // namespace

void TForm1::ToolButton5Click()
{
    m_messages.show({AboutCaption, aboutText(ownProductVersion()), MessageIcon::Question, MessageButtons::Ok, false});
}

// The opener returns at once and opens nothing but http and https addresses.
void TForm1::Image1Click()
{
    m_linkOpener.openLink(QUrl(MakerHomePage));
}

void TForm1::RIPClick(int tag)
{
    const QString url = listingUrl(m_ws.display, tag, &SupplyListRow::supplyUrl);
    if (!url.isEmpty())
        m_linkOpener.openLink(QUrl(url));
}

void TForm1::BOXClick(int tag)
{
    const QString url = listingUrl(m_ws.display, tag, &SupplyListRow::boxUrl);
    if (!url.isEmpty())
        m_linkOpener.openLink(QUrl(url));
}

} // namespace toko
