#include "ui/SettingsPanel.h"

#include "dialogs/DialogParts.h"
#include "dialogs/UiScale.h"
#include "model/Project.h"
#include "report/Report.h"
#include "ui/UiLook.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace toko {
namespace {

QLabel *plainLabel(QWidget *parent, const QString &objectName, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setFont(uiFont(11));
    label->adjustSize();
    label->move(left, top);
    return label;
}

// A group box as the layout expects it: the caption sits on the frame's top line, and the
// controls inside count from the box's top edge.
class CaptionedFrame : public QGroupBox {
public:
    CaptionedFrame(const QString &title, QWidget *parent)
        : QGroupBox(title, parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const int frameTop = scaled(6);
        painter.setPen(FrameColour);
        painter.drawRect(QRect(0, frameTop, width() - 1, height() - frameTop - 1));
        const QFontMetrics metrics(font());
        const int pad = scaled(2);
        const QRect caption(scaled(6), 0, metrics.horizontalAdvance(title()) + 2 * pad, metrics.height());
        painter.fillRect(caption, palette().window());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
    }
};

QGroupBox *groupBox(QWidget *parent, const QString &objectName, const QString &title, const QRect &geometry)
{
    auto *box = new CaptionedFrame(title, parent);
    box->setObjectName(objectName);
    box->setFont(uiFont(11));
    box->setGeometry(geometry);
    return box;
}

// A backup-time list: its items are all one height. Qt builds a list's drop-down the first time
// it is asked for the list's view, its item delegate or a font change; this list leaves it to
// the first drop, so that the window does not build two drop-downs nobody may open.
class BackupTimeList : public QComboBox {
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        if (!m_dropDownReady) {
            m_dropDownReady = true;
            setItemHeight(*this, scaled(16));
            // The drop-down is a window of its own: it shows the list's font, as Qt gives it
            // when the font is set after the drop-down exists.
            view()->window()->setFont(font());
            view()->doItemsLayout();
        }
        QComboBox::showPopup();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        // A font change hands the font to the drop-down, building it; before the first drop
        // the drop-down takes the font then. Nothing else of the list has been measured yet.
        if (event->type() == QEvent::FontChange && !m_dropDownReady) {
            QWidget::changeEvent(event); // NOLINT(bugprone-parent-virtual-call)
            return;
        }
        QComboBox::changeEvent(event);
    }

private:
    bool m_dropDownReady = false;
};

bool isDigitsOnly(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

SettingsPanel::SettingsPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SettingsPanel"));
    createVoltage();
    createExtraLoad();
    createBackupTime();
    createLogo();
}

void SettingsPanel::createVoltage()
{
    GroupVoltage = groupBox(this, QStringLiteral("GroupVoltage"), QStringLiteral("Напряжение питания"),
        {scaled(0), scaled(2), scaled(130), scaled(55)});
    Chk12V = new QRadioButton(QStringLiteral("12 Вольт"), GroupVoltage);
    Chk12V->setObjectName(QStringLiteral("Chk12V"));
    Chk12V->setGeometry(scaled(12), scaled(16), scaled(70), scaled(17));
    Chk12V->setChecked(true);
    Chk24V = new QRadioButton(QStringLiteral("24 Вольта"), GroupVoltage);
    Chk24V->setObjectName(QStringLiteral("Chk24V"));
    Chk24V->setGeometry(scaled(12), scaled(34), scaled(70), scaled(17));
    for (QRadioButton *radio : {Chk12V, Chk24V}) {
        // Wide enough for its caption, whatever the font makes of it at this scale.
        radio->setFont(uiFont(11));
        radio->resize(std::max(radio->width(), radio->sizeHint().width()), radio->height());
        radio->installEventFilter(this);
        // The click that follows the focus must not check a button the switch refused.
        connect(radio, &QRadioButton::toggled, this, [this] { (m_voltage == 12 ? Chk12V : Chk24V)->setChecked(true); });
        // A click on a button that already holds the focus brings no focus to switch on. A click
        // whose press brought the focus has switched already.
        connect(radio, &QRadioButton::clicked, this, [this, radio] {
            if (std::exchange(m_switchedOnFocus, false))
                return;
            if (radio->hasFocus())
                emit voltageEntered(radio == Chk12V ? 12 : 24);
        });
    }
}

void SettingsPanel::createExtraLoad()
{
    GroupAdvLoad = groupBox(this, QStringLiteral("GroupAdvLoad"), QStringLiteral("Добавочная нагрузка, мА"),
        {scaled(130), scaled(2), scaled(175), scaled(55)});
    plainLabel(
        GroupAdvLoad, QStringLiteral("CapAdvLoad"), QStringLiteral("(Лампы, сирены, прочее)"), scaled(9), scaled(12));
    QLabel *LAdvS = plainLabel(GroupAdvLoad, QStringLiteral("LAdvS"), QStringLiteral("Деж.="), scaled(8), scaled(32));
    QLabel *LAdvA = plainLabel(GroupAdvLoad, QStringLiteral("LAdvA"), QStringLiteral("Трев.="), scaled(93), scaled(32));
    // Made empty: an edit made with a text lays it out at once in the application's default
    // font, a size the window never shows.
    AdvLoadS = new QLineEdit(GroupAdvLoad);
    AdvLoadS->setObjectName(QStringLiteral("AdvLoadS"));
    AdvLoadS->setAccessibleName(QStringLiteral("Добавочная нагрузка в дежурном режиме, мА"));
    AdvLoadS->setGeometry(scaled(46), scaled(30), scaled(35), scaled(20));
    AdvLoadA = new QLineEdit(GroupAdvLoad);
    AdvLoadA->setObjectName(QStringLiteral("AdvLoadA"));
    AdvLoadA->setAccessibleName(QStringLiteral("Добавочная нагрузка в режиме тревоги, мА"));
    AdvLoadA->setGeometry(scaled(133), scaled(30), scaled(35), scaled(20));
    LAdvS->setBuddy(AdvLoadS);
    LAdvA->setBuddy(AdvLoadA);
    for (QLineEdit *edit : {AdvLoadS, AdvLoadA}) {
        edit->setMaxLength(4);
        edit->setFont(uiFont(11, true));
        edit->setText(QStringLiteral("0"));
        edit->setAlignment(Qt::AlignCenter);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { extraLoadChanged(edit); });
    }
    // Right-clicking the loads or their labels shows no menu at all.
    for (QWidget *widget : {static_cast<QWidget *>(LAdvS), static_cast<QWidget *>(LAdvA),
             static_cast<QWidget *>(AdvLoadS), static_cast<QWidget *>(AdvLoadA)})
        widget->setContextMenuPolicy(Qt::NoContextMenu);
}

void SettingsPanel::createBackupTime()
{
    GroupRezerv = groupBox(this, QStringLiteral("GroupRezerv"), QStringLiteral("Время резервирования"),
        {scaled(305), scaled(2), scaled(162), scaled(55)});
    QLabel *LabelRezrv = plainLabel(
        GroupRezerv, QStringLiteral("LabelRezrv"), QStringLiteral("Деж. режим  +  Режим трев."), scaled(9), scaled(15));
    LabelRezrv->resize(
        std::clamp(LabelRezrv->width(), scaled(144), GroupRezerv->width() - LabelRezrv->x()), LabelRezrv->height());
    ChasS = new BackupTimeList(GroupRezerv);
    ChasS->setObjectName(QStringLiteral("ChasS"));
    ChasS->setAccessibleName(QStringLiteral("Время резервирования в дежурном режиме"));
    ChasS->addItems(standbyTimeTexts());
    ChasS->setGeometry(scaled(3), scaled(30), scaled(77), scaled(21));
    ChasA = new BackupTimeList(GroupRezerv);
    ChasA->setObjectName(QStringLiteral("ChasA"));
    ChasA->setAccessibleName(QStringLiteral("Время резервирования в режиме тревоги"));
    ChasA->addItems(alarmTimeTexts());
    ChasA->setGeometry(scaled(81), scaled(30), scaled(77), scaled(21));
    for (QComboBox *list : {ChasS, ChasA}) {
        list->setFont(uiFont(11, true));
        list->setMaxVisibleItems(list->count());
        connect(list, &QComboBox::currentIndexChanged, this,
            [this] { emit backupTimeChosen(ChasS->currentIndex(), ChasA->currentIndex()); });
    }
}

void SettingsPanel::createLogo()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral("Открыть сайт"));
    Image1->setAccessibleName(QStringLiteral("Открыть сайт"));
    Image1->setPixmap(resourcePicture(QStringLiteral(":/logo.png")));
    Image1->setScaledContents(true);
    Image1->setCursor(Qt::PointingHandCursor);
    // A link like the listing's: Tab reaches it and Enter or Space opens it.
    Image1->setFocusPolicy(Qt::TabFocus);
    Image1->setGeometry(scaled(472), scaled(1), scaled(159), scaled(57));
    Image1->installEventFilter(this);
}

void SettingsPanel::showSettings(const ProjectSettings &settings)
{
    m_voltage = settings.supplyVoltage;
    (m_voltage == 12 ? Chk12V : Chk24V)->setChecked(true);
    showExtraLoad(true, settings.extraLoadStandby);
    showExtraLoad(false, settings.extraLoadAlarm);
    for (auto [list, index] : {std::pair{ChasS, settings.standbyTimeIndex}, {ChasA, settings.alarmTimeIndex}}) {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(index);
    }
}

ReportSettingsTexts SettingsPanel::shownTexts() const
{
    ReportSettingsTexts texts;
    texts.voltageGroupCaption = GroupVoltage->title();
    texts.backupGroupCaption = GroupRezerv->title();
    texts.standbyTime = ChasS->currentText();
    texts.alarmTime = ChasA->currentText();
    texts.extraLoadStandby = AdvLoadS->text();
    texts.extraLoadAlarm = AdvLoadA->text();
    return texts;
}

bool SettingsPanel::AdvLoadKeyPress(const QKeyEvent &key)
{
    const QString text = key.text();
    if (text.isEmpty())
        return false; // caret keys, Delete and the like are not typed characters
    const QChar c = text.front();
    if ((c >= u'0' && c <= u'9') || c == u'\b')
        return false;
    // Other printable characters are discarded; control characters (Ctrl+V and the like)
    // do their usual work, and whatever they bring is held in range by the text change.
    return c.isPrint();
}

// The same switch as a click, through the same question and refusals; the focus then stays
// on the button of the voltage in force instead of going to the selection.
void SettingsPanel::voltageKeyed(int voltage)
{
    emit voltageEntered(voltage);
    (m_voltage == 12 ? Chk12V : Chk24V)->setFocus(Qt::OtherFocusReason);
}

void SettingsPanel::extraLoadChanged(QLineEdit *edit)
{
    emit extraLoadEdited(edit == AdvLoadS, edit->text());
}

void SettingsPanel::showExtraLoad(bool standby, int milliamperes)
{
    QLineEdit *edit = standby ? AdvLoadS : AdvLoadA;
    const QString text = edit->text();
    bool number = false;
    const bool saysIt = isDigitsOnly(text) && text.toInt(&number) == milliamperes && number;
    if (!saysIt) {
        const QSignalBlocker quiet(edit);
        edit->setText(QString::number(milliamperes));
    }
}

bool SettingsPanel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // The mouse switches as the button takes the focus; Tab only moves onto the buttons.
        if ((watched == Chk12V || watched == Chk24V)
            && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason) {
            m_switchedOnFocus = true;
            emit voltageEntered(watched == Chk12V ? 12 : 24);
        }
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((watched == AdvLoadS || watched == AdvLoadA) && AdvLoadKeyPress(*key))
            return true;
        if (watched == Image1 && !key->isAutoRepeat()
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
            emit logoClicked();
            return true;
        }
        if ((watched == Chk12V || watched == Chk24V) && !key->isAutoRepeat()) {
            const int own = watched == Chk12V ? 12 : 24;
            switch (key->key()) {
            case Qt::Key_Space:
            case Qt::Key_Select:
                voltageKeyed(own);
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Left:
            case Qt::Key_Right:
                voltageKeyed(own == 12 ? 24 : 12);
                return true;
            default:
                break;
            }
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (watched == Image1 && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            emit logoClicked();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace toko
