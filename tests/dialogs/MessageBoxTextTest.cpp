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
    // A download link of an update answer, a text that starts with a link, a file name, a title
    // written as a document, entities in a device name.
    const QString texts[] = {
        QStringLiteral("Ошибка доступа на <a href=\"file:///etc/passwd\">обновление</a>"),
        QStringLiteral("<a href=\"file:///etc/passwd\">Скачать версию 9.9</a>"),
        QStringLiteral("Не удалось сохранить файл: <b>отчёт</b><img src=\"/tmp/x.png\">.xlsx"),
        QStringLiteral("<html><body><a href='https://veltan.example/x'>Склад №2</a>"),
        QStringLiteral("Прибор &lt;тест&gt; &amp; реле"),
    };
    UrlCatcher catcher;
    for (const QString &text : texts) {
        const ShownLabel shown = showAndClick(text);
        EXPECT_EQ(shown.format, Qt::PlainText) << text.toStdString();
        EXPECT_EQ(shown.text, text);
    }
    EXPECT_TRUE(catcher.opened.isEmpty()) << catcher.opened.front().toString().toStdString();
}

#include "MessageBoxTextTest.moc"
