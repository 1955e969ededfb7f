/*
 * Checks how the response reader splits a byte stream into status and body, and in which state it
 * ends. A table of responses is fed through a helper in several piece sizes, since the outcome
 * must not depend on where the network cuts the bytes. A second test keeps sending chunks to one
 * reader and watches that it stops at its size limit.
 */
#include "update/HttpResponse.h"

#include <QList>
#include <gtest/gtest.h>

using namespace toko;
using State = HttpResponseReader::State;

namespace {

// Body size limit in bytes given to every reader here; the table has bodies of exactly this size
// and just past it.
constexpr qsizetype Limit = 100;

// Holds the results by value, so they outlive the reader that feedInPieces creates.
struct Fed {
    State state;
    int status;
    QByteArray body;
};

// Feeds the response in pieces of the given size (1: byte by byte), then the close if asked.
Fed feedInPieces(const QByteArray &response, qsizetype piece, bool close)
{
    HttpResponseReader reader(Limit);
    // The last piece is shortened to what is left: 16 bytes in pieces of 7 go in as 7, 7 and 2.
    for (qsizetype at = 0; at < response.size(); at += piece)
        reader.feed(QByteArrayView(response).sliced(at, qMin(piece, response.size() - at)));
    // Closing is reported after the last byte. For a body without a length this completes the
    // answer, while for a sized or chunked one that is still short it means failure.
    if (close)
        reader.closed();
    return {reader.state(), reader.status(), reader.body()};
}

} // namespace

// Each row gives a response and the state, status and body expected from it. In the row of chunks
// adding up, 40 is hexadecimal for 64: the first chunk fits, the second would make 128, so the
// reader stops with just the 64 letters of the first.
TEST(HttpResponseReader, FramingsAndFailures)
{
    const QByteArray hundred(Limit, 'x');
    const struct {
        const char *what;
        QByteArray response;
        bool close; // the peer closes after the bytes
        State state;
        // Stays 0 where the status line itself is refused; a failure further on keeps the status
        // already read.
        int status;
        QByteArray body;
    } cases[] = {
        {"sized", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more", false, State::Done, 200, "hello"},
        {"sized, bare line feeds", "HTTP/1.0 200 OK\nContent-Length: 2\n\nhi", false, State::Done, 200, "hi"},
        {"empty reason phrase", "HTTP/1.1 200\r\nContent-Length: 0\r\n\r\n", false, State::Done, 200, ""},
        {"chunked with extensions and trailer",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nabc\r\n2\r\nde\r\n0\r\nT: v\r\n\r\n", false,
            State::Done, 200, "abcde"},
        {"chunked wins over a length",
            "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n", false,
            State::Done, 200, "ab"},
        {"until the close", "HTTP/1.1 200 OK\r\n\r\nto the end", true, State::Done, 200, "to the end"},
        {"interim answer skipped", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Made\r\nContent-Length: 1\r\n\r\nz",
            false, State::Done, 201, "z"},
        {"no content", "HTTP/1.1 204 None\r\n\r\n", false, State::Done, 204, ""},
        {"exactly the limit", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + hundred, false, State::Done, 200,
            hundred},
        {"error status, body read", "HTTP/1.1 500 Oops\r\nContent-Length: 3\r\n\r\nbad", false, State::Done, 500,
            "bad"},
        // Too large: told in advance, or counted as the bytes come.
        {"length over the limit", "HTTP/1.1 200 OK\r\nContent-Length: 101\r\n\r\n", false, State::TooLarge, 200, ""},
        {"chunk over the limit", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFF\r\n", false,
            State::TooLarge, 200, ""},
        {"chunks adding up over the limit",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" + QByteArray(64, 'a') + "\r\n40\r\n"
                + QByteArray(64, 'b') + "\r\n",
            false, State::TooLarge, 200, QByteArray(64, 'a')},
        {"running to the close over the limit", "HTTP/1.1 200 OK\r\n\r\n" + hundred + "!", false, State::TooLarge, 200,
            ""},
        // Not HTTP, broken, or cut off.
        {"not HTTP", "<html>hello</html>\r\n", true, State::Failed, 0, ""},
        {"status not a number", "HTTP/1.1 2x0 OK\r\n\r\n", false, State::Failed, 0, ""},
        {"differing lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", false, State::Failed,
            200, ""},
        {"length not a number", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, State::Failed, 200, ""},
        {"folded header line", "HTTP/1.1 200 OK\r\nA: b\r\n c\r\n\r\n", false, State::Failed, 200, ""},
        {"chunk size not hexadecimal", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false,
            State::Failed, 200, ""},
        {"chunk without its line end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n", false,
            State::Failed, 200, "a"},
        {"sized body cut off", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc", true, State::Failed, 200, "abc"},
        {"chunked body cut off", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", true,
            State::Failed, 200, "abc"},
        {"head cut off", "HTTP/1.1 200 OK\r\nContent-", true, State::Failed, 200, ""},
        {"head without end", "HTTP/1.1 200 OK\r\n" + QByteArray(HttpResponseReader::MaxHeadSize, 'h'), false,
            State::Failed, 200, ""},
        {"endless chunk-size line", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1" + QByteArray(2000, ' '),
            false, State::Failed, 200, ""},
    };
    for (const auto &c : cases) {
        // Single bytes put a cut at every possible place, pieces of 7 cut across line ends and
        // chunk borders, and the full size delivers everything in one call.
        for (const qsizetype piece : {qsizetype{1}, qsizetype{7}, c.response.size()}) {
            const Fed fed = feedInPieces(c.response, piece, c.close);
            EXPECT_EQ(fed.state, c.state) << c.what << ", pieces of " << piece;
            EXPECT_EQ(fed.status, c.status) << c.what;
            // An empty expected body in a too-large row means that the kept part is not checked.
            // Where such a row names a body, as the adding-up chunks do, it is compared like the
            // others.
            if (fed.state != State::TooLarge || !c.body.isEmpty()) {
                EXPECT_EQ(fed.body, c.body) << c.what << ", pieces of " << piece;
            }
        }
    }
}

TEST(HttpResponseReader, AnEndlessBodyIsNeverHeldBeyondTheLimit)
{
    HttpResponseReader reader(Limit);
    reader.feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    // The size line is hexadecimal, so 10 announces the 16 bytes that follow.
    const QByteArray chunk = "10\r\n" + QByteArray(16, 'c') + "\r\n";
    int fed = 0;
    // The bound of 1000 ends the loop even if the reader never leaves the body state; the count
    // check below then fails instead of the test hanging.
    while (reader.state() == State::Body && fed < 1000) {
        reader.feed(chunk);
        ++fed;
    }
    EXPECT_EQ(reader.state(), State::TooLarge);
    // Six chunks make 96 bytes, which still fits into 100; the seventh would make 112.
    EXPECT_EQ(fed, 7) << "the seventh chunk is the first byte past 100";
    EXPECT_LE(reader.body().size(), Limit);
    // Feeding after the end is allowed and must leave the final state as it is.
    reader.feed(chunk);
    EXPECT_EQ(reader.state(), State::TooLarge) << "nothing more is taken";
}
