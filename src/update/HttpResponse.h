#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace toko {

// Reads one HTTP/1.1 response as its bytes arrive from the connection, holding no more than the
// limits allow: the head is bounded, and the body is counted as it comes, so an answer that
// never ends stops the reading at the first byte past maxBody instead of piling up in memory.
// Interim (1xx) responses are skipped; the body may be sized, chunked or end with the
// connection. Nothing is decompressed.
class HttpResponseReader {
public:
    enum class State {
        Head, // status line and header fields still to come
        Body,
        Done, // the whole response has arrived
        Failed, // not HTTP, or the framing is broken or cut off
        TooLarge, // the body is longer than maxBody
    };

    // Status line plus header fields, and a chunk-size line with its extensions.
    static constexpr qsizetype MaxHeadSize = 64 * 1024;
    static constexpr qsizetype MaxChunkLineSize = 1024;

    explicit HttpResponseReader(qsizetype maxBody);

    // Takes the next bytes of the connection; bytes after the end of the response are ignored.
    State feed(QByteArrayView data);
    // The peer closed the connection: ends a body that runs to the close, fails anything cut off.
    State closed();

    State state() const { return m_state; }
    bool headComplete() const { return m_state != State::Head && m_status != 0; }
    int status() const { return m_status; } // 0 until the head has been read
    const QByteArray &body() const { return m_body; }

private:
    enum class Framing { None, Length, Chunked, UntilClose };
    enum class ChunkPart { Size, Data, DataEnd, Trailer };

    qsizetype feedHead(QByteArrayView data);
    qsizetype feedBody(QByteArrayView data);
    qsizetype feedChunked(QByteArrayView data);
    bool headLine(QByteArrayView line);
    bool startBody();
    bool appendBody(QByteArrayView data);
    // Collects one line into m_line; returns the bytes taken, and sets complete when the line
    // ended. Fails (returns -1) once the line grows past limit.
    qsizetype takeLine(QByteArrayView data, qsizetype limit, bool &complete);

    qsizetype m_maxBody;
    State m_state = State::Head;
    int m_status = 0;
    qsizetype m_headSize = 0;
    bool m_statusLineRead = false;
    bool m_chunked = false;
    bool m_otherCoding = false;
    bool m_lengthSeen = false;
    qint64 m_length = -1;
    Framing m_framing = Framing::None;
    ChunkPart m_chunkPart = ChunkPart::Size;
    qint64 m_remaining = 0; // of the sized body or the current chunk
    QByteArray m_line;
    QByteArray m_body;
};

} // namespace toko
