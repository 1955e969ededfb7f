// Texts from outside the program (update answers, file names, titles, device names) reach the
// user in message boxes; whatever markup they carry is shown as it stands and opens nothing.

#include "dialogs/QtMessages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace toko;

namespace {

// Records every address the program hands to the desktop instead of opening it.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher()
    {
        for (const char *scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlCatcher() override
    {
        for (const char *scheme : {"file", "http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

struct ShownLabel {
    Qt::TextFormat format = Qt::AutoText;
    QString text;
};

// Shows the message, clicks where its text is while the box is open, then closes it.
ShownLabel showAndClick(const QString &text)
{
    ShownLabel shown;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&shown, &poll] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            shown = {label->textFormat(), label->text()};
            const QPoint first(8, label->height() / 2);
            QTest::mouseClick(label, Qt::LeftButton, {}, first);
            QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        }
        box->done(QMessageBox::Ok);
    });
    poll.start();
    QtMessages messages;
    messages.show(notice(text, MessageIcon::Error));
    return shown;
}

} // namespace

TEST(MessageBoxText, MarkupFromOutsideIsShownAsItStandsAndOpensNothing)
{
    const struct {
        const char *what;
        QString text;
    } cases[] = {
        {"a download link from an update answer",
            QStringLiteral("Ошибка доступа на <a href=\"file:///etc/passwd\">обновление</a>")},
        {"a text that starts with a link", QStringLiteral("<a href=\"file:///etc/passwd\">Скачать версию 9.9</a>")},
        {"a file name with markup",
            QStringLiteral("Не удалось сохранить файл: <b>отчёт</b><img src=\"/tmp/x.png\">.xlsx")},
        {"a project title as a document",
            QStringLiteral("<html><body><a href='https://veltan.example/x'>Склад №2</a>")},
        {"an entity in a device name", QStringLiteral("Прибор &lt;тест&gt; &amp; реле")},
    };
    UrlCatcher catcher;
    for (const auto &c : cases) {
        const ShownLabel shown = showAndClick(c.text);
        EXPECT_EQ(shown.format, Qt::PlainText) << c.what;
        EXPECT_EQ(shown.text, c.text) << c.what;
    }
    EXPECT_TRUE(catcher.opened.isEmpty()) << catcher.opened.front().toString().toStdString();
}

#include "MessageBoxTextTest.moc"
