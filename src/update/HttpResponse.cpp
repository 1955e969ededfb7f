/*
 * Parses an HTTP/1.x response incrementally, from pieces cut at arbitrary points. feed() hands
 * bytes to the head parser until the empty line, then to the body parser under the framing chosen
 * by startBody(). Both return the number of bytes consumed, or -1 to stop, and m_state holds the
 * outcome. Head and chunk lines cut between pieces gather in m_line, which must be cleared after
 * each complete line. The caller reports the end of the connection through closed(), since some
 * bodies have no other end.
 */
#include "update/HttpResponse.h"

#include <QList>

namespace toko {
namespace {

QByteArrayView trimmed(QByteArrayView text)
{
    return text.trimmed();
}

// A decimal or hexadecimal number of digits only, without overflow.
bool parseNumber(QByteArrayView text, int base, qint64 &value)
{
    // Fifteen digits cannot overflow: even in base 16 the value stays below 2^60.
    if (text.isEmpty() || text.size() > 15)
        return false;
    value = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        value = value * base + digit;
    }
    return true;
}

} // namespace

HttpResponseReader::HttpResponseReader(qsizetype maxBody)
    : m_maxBody(maxBody)
{
}

HttpResponseReader::State HttpResponseReader::feed(QByteArrayView data)
{
    // Once the state leaves Head and Body, the remaining bytes are ignored.
    while (!data.isEmpty() && (m_state == State::Head || m_state == State::Body)) {
        const qsizetype used = m_state == State::Head ? feedHead(data) : feedBody(data);
        if (used < 0)
            break;
        data = data.sliced(used);
    }
    return m_state;
}

HttpResponseReader::State HttpResponseReader::closed()
{
    // A close completes only a body without a declared end; during a head, a counted body or a
    // chunked one it means truncation.
    if (m_state == State::Body && m_framing == Framing::UntilClose)
        m_state = State::Done;
    else if (m_state == State::Head || m_state == State::Body)
        m_state = State::Failed;
    return m_state;
}

qsizetype HttpResponseReader::takeLine(QByteArrayView data, qsizetype limit, bool &complete)
{
    const qsizetype end = data.indexOf('\n');
    const qsizetype taken = end < 0 ? data.size() : end + 1;
    // The part already held counts too, so a line arriving in small pieces cannot outgrow the
    // limit.
    if (m_line.size() + taken > limit)
        return -1;
    m_line.append(data.first(taken));
    complete = end >= 0;
    return taken;
}

qsizetype HttpResponseReader::feedHead(QByteArrayView data)
{
    bool complete = false;
    // The budget covers the whole head, not one line, and interim heads draw on it as well because
    // m_headSize is not reset between them.
    const qsizetype taken = takeLine(data, MaxHeadSize - m_headSize, complete);
    if (taken < 0) {
        m_state = State::Failed;
        return -1;
    }
    if (!complete)
        return taken;
    m_headSize += m_line.size();
    QByteArrayView line(m_line);
    line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    const bool ok = headLine(line);
    m_line.clear();
    if (!ok) {
        m_state = State::Failed;
        return -1;
    }
    return taken;
}

bool HttpResponseReader::headLine(QByteArrayView line)
{
    // Fixed positions: eight characters of version, a space at 8, the code at 9 to 11, then either
    // the end or a space at 12.
    if (!m_statusLineRead) {
        // "HTTP/1.1 200 OK"; the reason phrase may be empty.
        if (!line.startsWith("HTTP/1.") || line.size() < 12 || line[8] != ' ' || (line.size() > 12 && line[12] != ' '))
            return false;
        qint64 code = 0;
        if (!parseNumber(line.sliced(9, 3), 10, code) || code < 100)
            return false;
        m_status = static_cast<int>(code);
        m_statusLineRead = true;
        return true;
    }
    if (!line.isEmpty()) {
        // A folded line continues no field in a response we accept.
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.front() == ' ' || line.front() == '\t')
            return false;
        const QByteArrayView name = line.first(colon);
        const QByteArrayView value = trimmed(line.sliced(colon + 1));
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            // Only the last coding says how the body ends.
            const QList<QByteArray> codings = value.toByteArray().split(',');
            // "gzip, chunked" counts as chunked, "chunked, gzip" does not. A later
            // Transfer-Encoding line replaces the result of an earlier one.
            m_chunked = trimmed(codings.back()).compare("chunked", Qt::CaseInsensitive) == 0;
            m_otherCoding = !m_chunked;
        } else if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            qint64 length = 0;
            // Differing lengths make the end of the body unknowable.
            if (!parseNumber(value, 10, length) || (m_lengthSeen && length != m_length))
                return false;
            m_lengthSeen = true;
            m_length = length;
        }
        return true;
    }
    // The empty line ends the head. An interim answer is followed by the real one.
    if (m_status < 200) {
        // Everything learnt from the interim head is dropped, so its fields cannot frame the body
        // of the final answer.
        m_statusLineRead = false;
        m_status = 0;
        m_chunked = m_otherCoding = m_lengthSeen = false;
        m_length = -1;
        return true;
    }
    return startBody();
}

bool HttpResponseReader::startBody()
{
    m_state = State::Body;
    // The order matters: a transfer coding overrides Content-Length, and a length overrides the
    // statuses that carry no body.
    if (m_chunked) {
        m_framing = Framing::Chunked;
    } else if (m_otherCoding) {
        m_framing = Framing::UntilClose;
    } else if (m_lengthSeen) {
        m_framing = Framing::Length;
        m_remaining = m_length;
        // An oversized body is refused before any of it arrives. The result is still true, because
        // false would make feedHead() replace TooLarge with Failed.
        if (m_length > m_maxBody) {
            m_state = State::TooLarge;
            return true;
        }
    } else if (m_status == 204 || m_status == 304) {
        m_framing = Framing::None;
    } else {
        m_framing = Framing::UntilClose;
    }
    // An empty body must finish here: feedBody() runs only when more bytes come, and none may
    // follow.
    if (m_framing == Framing::None || (m_framing == Framing::Length && m_remaining == 0))
        m_state = State::Done;
    return true;
}

bool HttpResponseReader::appendBody(QByteArrayView data)
{
    // Comparing with the room left avoids a sum that could overflow. A body of exactly m_maxBody
    // bytes is accepted.
    if (data.size() > m_maxBody - m_body.size()) {
        m_state = State::TooLarge;
        return false;
    }
    m_body.append(data);
    return true;
}

qsizetype HttpResponseReader::feedBody(QByteArrayView data)
{
    switch (m_framing) {
    case Framing::None:
        m_state = State::Done;
        return -1;
    case Framing::UntilClose:
        return appendBody(data) ? data.size() : -1;
    case Framing::Length: {
        // Takes no more than the declared length, even if the piece holds more.
        const qsizetype taken = static_cast<qsizetype>(qMin<qint64>(m_remaining, data.size()));
        if (!appendBody(data.first(taken)))
            return -1;
        m_remaining -= taken;
        if (m_remaining == 0)
            m_state = State::Done;
        return taken;
    }
    case Framing::Chunked:
        return feedChunked(data);
    }
    return -1;
}

qsizetype HttpResponseReader::feedChunked(QByteArrayView data)
{
    // Chunk data is copied straight to the body; the other parts are lines and go through m_line.
    // The cycle is Size, Data, DataEnd and back to Size, until a zero size leads to Trailer.
    if (m_chunkPart == ChunkPart::Data) {
        const qsizetype taken = static_cast<qsizetype>(qMin<qint64>(m_remaining, data.size()));
        if (!appendBody(data.first(taken)))
            return -1;
        m_remaining -= taken;
        if (m_remaining == 0)
            m_chunkPart = ChunkPart::DataEnd;
        return taken;
    }

    const bool trailer = m_chunkPart == ChunkPart::Trailer;
    bool complete = false;
    // Trailer lines share what the head left of MaxHeadSize, so endless trailers fail too.
    const qsizetype taken = takeLine(data, trailer ? MaxHeadSize - m_headSize : MaxChunkLineSize, complete);
    if (taken < 0) {
        m_state = State::Failed;
        return -1;
    }
    if (!complete)
        return taken;
    if (trailer)
        m_headSize += m_line.size();
    QByteArrayView line(m_line);
    line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);

    bool ok = true;
    switch (m_chunkPart) {
    case ChunkPart::Size: {
        // "1a2b;name=value": the extensions mean nothing to us.
        const qsizetype semicolon = line.indexOf(';');
        qint64 size = 0;
        ok = parseNumber(trimmed(semicolon < 0 ? line : line.first(semicolon)), 16, size);
        if (!ok)
            break;
        // Checked on the announced size, before the chunk's data is read. Returning here keeps
        // TooLarge from becoming Failed below.
        if (size > m_maxBody - m_body.size()) {
            m_state = State::TooLarge;
            m_line.clear();
            return -1;
        }
        // For "1a2b" this is 6699 bytes, counted down across as many pieces as the data takes.
        m_remaining = size;
        m_chunkPart = size == 0 ? ChunkPart::Trailer : ChunkPart::Data;
        break;
    }
    case ChunkPart::DataEnd:
        // The line break after the data must stand alone; other bytes there mean the chunk size
        // was wrong.
        ok = line.isEmpty();
        m_chunkPart = ChunkPart::Size;
        break;
    case ChunkPart::Trailer:
        // Trailer fields are read and discarded; the empty line completes the response.
        if (line.isEmpty())
            m_state = State::Done;
        break;
    case ChunkPart::Data:
        break;
    }
    m_line.clear();
    if (!ok) {
        m_state = State::Failed;
        return -1;
    }
    return taken;
}

} // namespace toko
