// Reading an answer of the update service from arbitrary bytes: nothing may be read outside the
// data, the reader stays bounded, and every accepted answer is one for this program and version
// whose outcome agrees with the versions it carries.

#include "common/Messages.h"
#include "update/UpdateAnswer.h"
#include "update/UpdateOutcome.h"

#include <cstdint>
#include <cstdlib>

using namespace toko;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

VersionNumber releaseOf(const QString &text)
{
    const VersionNumber v = ParseVersion(text);
    return {v.major, v.minor, v.release, 0};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const VersionNumber own{1, 6, 1, 55};
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    UpdateAnswer answer;
    const UpdateCheckResult result = readUpdateAnswer(body, own, answer);
    require(result != UpdateCheckResult::AccessFailed);
    if (result != UpdateCheckResult::AnswerUnreadable) {
        require(answer.productName == ProgramTitle);
        require(ParseVersion(answer.userVersion) == own);
    }
    if (result == UpdateCheckResult::UpdateAvailable)
        require(releaseOf(answer.currentVersion) > releaseOf(answer.userVersion));
    if (result == UpdateCheckResult::UpToDate)
        require(!(releaseOf(answer.currentVersion) > releaseOf(answer.userVersion)));

    const Message message = updateCheckMessage(result, answer, QStringLiteral("http://update.veltan.example/version/"));
    require(!message.text.isEmpty());
    if (isWebLink(answer.fileLink))
        require(answer.fileLink.startsWith(u"http", Qt::CaseInsensitive));
    isWebLink(answer.pageLink);
    return 0;
}
