/*
 * Builds the XML document that asks the service about a newer version, and the POST body that
 * carries it; the document from either BuildVersionRequest is what versionRequestBody takes.
 */
#include "update/UpdateRequest.h"

#include "common/Messages.h"
#include "update/ProductVersion.h"

#include <QXmlStreamWriter>

namespace toko {

QByteArray BuildVersionRequest(const VersionNumber &ownVersion, const QDateTime &now)
{
    QByteArray document;
    QXmlStreamWriter writer(&document);
    writer.setAutoFormatting(true);
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("products"));
    writer.writeAttribute(QStringLiteral("date"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    writer.writeAttribute(QStringLiteral("ver"), QStringLiteral("1"));
    writer.writeAttribute(QStringLiteral("doctype"), QStringLiteral("check_updates"));
    // The empty element stays open for attributes until the next write, so name and ver must
    // follow at once. It needs no end call: the writeEndElement below closes products.
    writer.writeEmptyElement(QStringLiteral("product"));
    writer.writeAttribute(QStringLiteral("name"), ProgramTitle);
    writer.writeAttribute(QStringLiteral("ver"), FormatVersion(ownVersion));
    writer.writeEndElement();
    writer.writeEndDocument();
    return document;
}

QByteArray BuildVersionRequest()
{
    return BuildVersionRequest(ownProductVersion(), QDateTime::currentDateTime());
}

QByteArray versionRequestBody(const QByteArray &document)
{
    return QByteArrayLiteral("xml=") + document;
}

} // namespace toko
