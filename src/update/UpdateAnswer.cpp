#include "update/UpdateAnswer.h"

#include "common/Messages.h"
#include "update/UpdateSettings.h"

#include <QXmlStreamReader>

namespace toko {
namespace {

// Entity text the reader may produce in all; the service has no use for entities at all.
constexpr int EntityExpansionLimit = 4096;

struct ChildElement {
    bool present = false;
    QString text;
    bool hasCode = false;
    QString code;
};

struct ProductElements {
    ChildElement name, userVersion, error, currentVersion, description, link, fileLink;

    ChildElement *find(QStringView tag)
    {
        if (tag == u"name")
            return &name;
        if (tag == u"user_ver")
            return &userVersion;
        if (tag == u"error")
            return &error;
        if (tag == u"curr_ver")
            return &currentVersion;
        if (tag == u"descr")
            return &description;
        if (tag == u"link")
            return &link;
        if (tag == u"link_file")
            return &fileLink;
        return nullptr;
    }
};

// One pass over the markup without parsing it: false for a document type with declarations of
// its own (the XML reader spends time on them that grows with the square of their number, and an
// answer has no use for them) and for a start tag with more attributes than any answer needs
// (checking them for repeats takes the square of their number), and elements nested deeper than
// any answer needs. The quoting follows XML's, so a tag cannot hide attributes from this count;
// anything else amiss is left to the XML reader.
bool boundedMarkup(QByteArrayView body)
{
    const qsizetype n = body.size();
    qsizetype i = 0;
    int depth = 0;
    const auto skipPast = [&](QByteArrayView end) {
        const qsizetype at = body.indexOf(end, i);
        i = at < 0 ? n : at + end.size();
    };
    // At an opening quote: moves to the closing one; false when there is none.
    const auto skipQuoted = [&] {
        const qsizetype close = body.indexOf(body[i], i + 1);
        i = close < 0 ? n : close;
        return close >= 0;
    };
    while (i < n) {
        const qsizetype open = body.indexOf('<', i);
        if (open < 0)
            break;
        i = open;
        const QByteArrayView rest = body.sliced(i);
        if (rest.startsWith("<!--")) {
            i += 4;
            skipPast("-->");
        } else if (rest.startsWith("<![CDATA[")) {
            i += 9;
            skipPast("]]>");
        } else if (rest.startsWith("<?")) {
            i += 2;
            skipPast("?>");
        } else if (rest.startsWith("<!")) {
            for (i += 2; i < n && body[i] != '>'; ++i) {
                if (body[i] == '[')
                    return false;
                if ((body[i] == '"' || body[i] == '\'') && !skipQuoted())
                    break;
            }
        } else if (rest.startsWith("</")) {
            --depth;
            ++i;
        } else {
            int attributes = 0;
            for (++i; i < n && body[i] != '>'; ++i) {
                if (body[i] == '=' && ++attributes > MaxAnswerAttributes)
                    return false;
                if ((body[i] == '"' || body[i] == '\'') && !skipQuoted())
                    break;
            }
            if (i < n && body[i - 1] != '/' && ++depth > MaxAnswerDepth)
                return false;
        }
    }
    return true;
}

// Reads the first "product" of the document element; false when the document is not
// well-formed (anywhere, also after "product"), has no "product", or the deadline passes.
bool readProduct(const QByteArray &body, ProductElements &product, const QDeadlineTimer &deadline)
{
    // The whole document is decoded as UTF-8 before the reader sees it, so the declared encoding
    // is ignored, and the reader turns character references into the characters they name (a
    // text decoded byte by byte afterwards would garble every reference above U+007F).
    QXmlStreamReader reader(QString::fromUtf8(body));
    reader.setNamespaceProcessing(false);
    reader.setEntityExpansionLimit(EntityExpansionLimit);
    bool productFound = false;
    if (reader.readNextStartElement()) {
        while (!deadline.hasExpired() && reader.readNextStartElement()) {
            if (productFound || reader.name() != u"product") {
                reader.skipCurrentElement();
                continue;
            }
            productFound = true;
            while (!deadline.hasExpired() && reader.readNextStartElement()) {
                ChildElement *child = product.find(reader.name());
                if (child == nullptr || child->present) {
                    reader.skipCurrentElement();
                    continue;
                }
                child->present = true;
                child->hasCode = reader.attributes().hasAttribute(QStringLiteral("code"));
                child->code = reader.attributes().value(QStringLiteral("code")).toString();
                child->text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        }
    }
    while (!reader.atEnd() && !reader.hasError() && !deadline.hasExpired())
        reader.readNext();
    return productFound && !reader.hasError() && !deadline.hasExpired();
}

bool newerRelease(const VersionNumber &current, const VersionNumber &user)
{
    // The build number does not make a version newer.
    return VersionNumber{current.major, current.minor, current.release, 0}
    > VersionNumber{user.major, user.minor, user.release, 0};
}

} // namespace

QString updateCheckResultName(UpdateCheckResult result)
{
    switch (result) {
    case UpdateCheckResult::AccessFailed:
        return QStringLiteral("AccessFailed");
    case UpdateCheckResult::AnswerUnreadable:
        return QStringLiteral("AnswerUnreadable");
    case UpdateCheckResult::ServiceError:
        return QStringLiteral("ServiceError");
    case UpdateCheckResult::UpToDate:
        return QStringLiteral("UpToDate");
    case UpdateCheckResult::UpdateAvailable:
        return QStringLiteral("UpdateAvailable");
    }
    return {};
}

UpdateCheckResult readUpdateAnswer(
    const QByteArray &body, const VersionNumber &ownVersion, UpdateAnswer &answer, QDeadlineTimer deadline)
{
    if (body.size() > MaxUpdateAnswerSize || !boundedMarkup(body))
        return UpdateCheckResult::AnswerUnreadable;
    ProductElements product;
    if (!readProduct(body, product, deadline))
        return UpdateCheckResult::AnswerUnreadable;

    answer.productName = product.name.text;
    answer.userVersion = product.userVersion.text;
    const VersionNumber userVersion = ParseVersion(answer.userVersion);
    if (answer.productName != ProgramTitle || userVersion != ownVersion)
        return UpdateCheckResult::AnswerUnreadable;

    if (!product.error.present || !product.error.hasCode)
        return UpdateCheckResult::AnswerUnreadable;
    bool converted = false;
    const uint code = product.error.code.toUInt(&converted);
    if (!converted || code > 0xFFFFu)
        return UpdateCheckResult::AnswerUnreadable;
    if (code != 0) {
        answer.errorText = product.error.text;
        return UpdateCheckResult::ServiceError;
    }

    answer.currentVersion = product.currentVersion.text;
    answer.description = product.description.text;
    answer.pageLink = product.link.text;
    if (newerRelease(ParseVersion(answer.currentVersion), userVersion)) {
        answer.fileLink = product.fileLink.text;
        return UpdateCheckResult::UpdateAvailable;
    }
    return UpdateCheckResult::UpToDate;
}

} // namespace toko
