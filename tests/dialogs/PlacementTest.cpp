/*
 * Checks what lies around the parameter dialogs: which class opens for a device, where the window
 * is placed, and whether its controls carry names. dialogFor chooses the class from the row's
 * device, and placeParameterDialog then sets the position from the device kind and the main
 * window's geometry. The UI scale is shared by the whole program, so a test that changes it has to
 * put it back.
 */
#include "dialogs/Addonparam.h"
#include "dialogs/Dialogs.h"
#include "dialogs/Fourloop.h"
#include "dialogs/Loopload.h"
#include "dialogs/Pribor.h"
#include "dialogs/Remiz.h"
#include "dialogs/UiScale.h"

#include "DialogsTestSupport.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace toko;
using namespace toko::testing_support;

TEST(ParameterDispatch, ChoosesTheDialogByTheDevicesKind)
{
    ScriptedMessages messages;
    const struct {
        int catalogueIndex;
        const char *className;
    } cases[] = {
        {TwentyLoop, "toko::TFormLoopload"},
        {TenLoop, "toko::TFormLoopload"},
        {FourLoop, "toko::TFormFourloop"},
        {LineController, "toko::TFormRemiz"},
        {UserDevice, "toko::TFormPribor"},
    };
    for (const auto &c : cases) {
        Project project = projectWithRow(c.catalogueIndex);
        auto dialog = dialogFor(project, messages, nullptr);
        ASSERT_NE(dialog, nullptr) << c.catalogueIndex;
        EXPECT_STREQ(dialog->metaObject()->className(), c.className);
    }
    // A device without parameters gets no dialog, so whoever calls dialogFor has to expect a null
    // pointer.
    Project fixed = projectWithRow(FixedDevice);
    EXPECT_EQ(dialogFor(fixed, messages, nullptr), nullptr);
}

TEST(ParameterDispatch, LoopDialogLimitFollowsTheEditedRow)
{
    Project project = projectWithRow(TenLoop);
    addDevice(project, TwentyLoop, 1);
    ScriptedMessages messages;
    auto twenty = dialogFor(project, messages, nullptr, 1);
    // The cast relies on the dispatch checked above, where both of these devices open a
    // TFormLoopload. The limit is in hundredths, 6000 for 60,00, and must come from the row asked
    // for, not from the first one.
    EXPECT_EQ(static_cast<TFormLoopload *>(twenty.get())->limit(), 6000);
    auto ten = dialogFor(project, messages, nullptr, 0);
    EXPECT_EQ(static_cast<TFormLoopload *>(ten.get())->limit(), 3000);
}

TEST(DialogPlacement, CentredOnTheMainWindow)
{
    QWidget main;
    // Odd sizes pin down the rounding: each half is cut to a whole number on its own, so the
    // centre is 101 + 400 = 501 across and 53 + 301 = 354 down.
    main.setGeometry(101, 53, 801, 603);
    ScriptedMessages messages;
    for (int index : {TwentyLoop, FourLoop, UserDevice}) {
        Project project = projectWithRow(index);
        auto dialog = dialogFor(project, messages, &main);
        placeParameterDialog(*dialog, catalogueDevice(index).paramKind, main);
        EXPECT_EQ(dialog->x(), 101 + 801 / 2 - dialog->width() / 2) << index;
        EXPECT_EQ(dialog->y(), 53 + 603 / 2 - dialog->height() / 2) << index;
        EXPECT_GT(dialog->width(), 100);
    }
}

TEST(DialogPlacement, AddressableLineAtTheCornerWithItsSetSize)
{
    for (double scale : {1.0, 1.5}) {
        // Set before the dialog is built, so that its controls and the expected sizes below use
        // the same scale.
        setUiScale(scale);
        QWidget main;
        main.setGeometry(40, 30, 900, 700);
        Project project = projectWithRow(LineController);
        ScriptedMessages messages;
        auto dialog = dialogFor(project, messages, &main);
        placeParameterDialog(*dialog, DeviceParamKind::LineController, main);
        const QPushButton *ok = child<QPushButton>(*dialog, "BtnOK");
        // The main window's corner at 40, 30 plus 20 in both directions. The offset is the same at
        // scale 1.0 and 1.5, unlike the size.
        EXPECT_EQ(dialog->pos(), QPoint(60, 50));
        EXPECT_EQ(dialog->width(), scaled(421));
        EXPECT_EQ(dialog->height(), scaled(38) + ok->y() + ok->height());
        // Shown at that size, nothing is pushed off: "OK" stays where the height was taken from.
        const int okTop = ok->y();
        dialog->show();
        EXPECT_EQ(ok->y(), okTop);
        EXPECT_EQ(dialog->size(), QSize(scaled(421), scaled(38) + ok->y() + ok->height()));
        dialog->close();
    }
    setUiScale(1.0);
}

// Every control a user can reach has a name a screen reader can say.
TEST(DialogAccessibility, EveryControlIsNamed)
{
    ScriptedMessages messages;
    std::vector<std::unique_ptr<QDialog>> dialogs;
    std::vector<Project> projects;
    // The dialogs stay tied to the projects they were opened for. Without the reserve a push_back
    // could move the earlier projects and leave those dialogs with dangling references.
    projects.reserve(4);
    for (int index : {TwentyLoop, FourLoop, LineController, UserDevice}) {
        projects.push_back(projectWithRow(index));
        dialogs.push_back(dialogFor(projects.back(), messages, nullptr));
    }
    // Index 2 is the line controller. Its entry widgets exist per listed device, so one is added
    // to bring them into the search.
    static_cast<TFormRemiz *>(dialogs[2].get())->SpisokAU_Add(3, 2);
    dialogs.push_back(createConditionsDialog(OperatingConditions{}, nullptr, [](const OperatingConditions &) {}));

    for (const auto &dialog : dialogs) {
        for (QWidget *w : dialog->findChildren<QWidget *>()) {
            const bool control = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
                || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QListWidget *>(w)
                || qobject_cast<QAbstractButton *>(w);
            if (!control || qobject_cast<QAbstractSpinBox *>(w->parentWidget())
                || qobject_cast<QComboBox *>(w->parentWidget()))
                continue; // the editor inside a spin box or a list takes its owner's name
            const auto *button = qobject_cast<QAbstractButton *>(w);
            // A button's own text serves as its name; the other controls need an accessible name
            // set.
            const bool named = !w->accessibleName().isEmpty() || (button && !button->text().isEmpty());
            EXPECT_TRUE(named) << dialog->metaObject()->className() << " " << w->metaObject()->className() << " "
                               << w->objectName().toStdString();
        }
    }
}
