#include "gui/tests/mainwindowfixture.h"

#include "gui/fieldmodel.h"
#include "testing/gui/modalanswerer.h"

#include <QLineEdit>
#include <QMetaObject>

namespace {

using Testing::MainWindowTest;

TEST_F(MainWindowTest, WithoutAGroupTheWindowStartsWithTheDefaults)
{
    makeWindow();
    EXPECT_TRUE(action("actionShowOnlyWhenEditing")->isChecked());
    EXPECT_FALSE(action("actionShowAlways")->isChecked());
    EXPECT_FALSE(action("actionHideAlways")->isChecked());
    EXPECT_EQ(window->findChild<QtGui::FieldModel *>()->passwordVisibility(),
              QtGui::PasswordVisibility::OnlyWhenEditing);
    EXPECT_FALSE(action("actionAlwaysCreateBackup")->isChecked()) << "checked in the form, off by default";
    EXPECT_TRUE(widget<QLineEdit>("accountFilterLineEdit")->text().isEmpty());
    // This has to be looked at before any close, which would write the group.
    EXPECT_FALSE(settings->childGroups().contains(QStringLiteral("mainwindow"))) << "reading writes nothing";
}

// One value of the pwvisibility key with what it leads to. stored and written differ where the
// text isn't recognised: "sometimes" selects OnlyWhenEditing and is replaced by "editing" on
// close.
struct VisibilityCase
{
    const char *name;
    const char *stored;
    const char *checkedAction;
    QtGui::PasswordVisibility visibility;
    const char *written;
};

class MainWindowVisibility : public MainWindowTest, public testing::WithParamInterface<VisibilityCase>
{};

TEST_P(MainWindowVisibility, StoredValueSelectsTheActionAndTheModel)
{
    settings->setValue(QStringLiteral("mainwindow/pwvisibility"), QLatin1String(GetParam().stored));
    makeWindow();
    EXPECT_TRUE(action(GetParam().checkedAction)->isChecked());
    EXPECT_EQ(window->findChild<QtGui::FieldModel *>()->passwordVisibility(), GetParam().visibility);
    window->close();
    EXPECT_EQ(settings->value(QStringLiteral("mainwindow/pwvisibility")).toString(), QLatin1String(GetParam().written));
}

// The otherCase row pins down an exact comparison: "Always" isn't taken for "always" and falls
// back to the editing mode. The names become test name suffixes, so they need to be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Values, MainWindowVisibility,
    testing::Values(VisibilityCase{"always", "always", "actionShowAlways", QtGui::PasswordVisibility::Always, "always"},
                    VisibilityCase{"hidden", "hidden", "actionHideAlways", QtGui::PasswordVisibility::Never, "hidden"},
                    VisibilityCase{"editing", "editing", "actionShowOnlyWhenEditing",
                                   QtGui::PasswordVisibility::OnlyWhenEditing, "editing"},
                    VisibilityCase{"otherCase", "Always", "actionShowOnlyWhenEditing",
                                   QtGui::PasswordVisibility::OnlyWhenEditing, "editing"},
                    VisibilityCase{"unknown", "sometimes", "actionShowOnlyWhenEditing",
                                   QtGui::PasswordVisibility::OnlyWhenEditing, "editing"}),
    [](const testing::TestParamInfo<VisibilityCase> &info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, SettingsRoundTrip)
{
    settings->beginGroup(QStringLiteral("mainwindow"));
    settings->setValue(QStringLiteral("recententries"),
                       QStringList{QStringLiteral("/stores/newest.cskpr"), QStringLiteral("/stores/older.cskpr")});
    settings->setValue(QStringLiteral("alwayscreatebackup"), true);
    settings->setValue(QStringLiteral("accountfilter"), QStringLiteral("bank"));
    settings->setValue(QStringLiteral("pwvisibility"), QStringLiteral("hidden"));
    // The group has to be left before the window is built, since QSettings resolves keys relative
    // to the open group.
    settings->endGroup();

    makeWindow();
    window->resize(640, 480);
    EXPECT_TRUE(action("actionAlwaysCreateBackup")->isChecked());
    EXPECT_EQ(widget<QLineEdit>("accountFilterLineEdit")->text(), QStringLiteral("bank"));
    EXPECT_TRUE(action("actionHideAlways")->isChecked());
    EXPECT_TRUE(window->close());

    settings->beginGroup(QStringLiteral("mainwindow"));
    EXPECT_EQ(settings->value(QStringLiteral("recententries")).toStringList(),
              (QStringList{QStringLiteral("/stores/newest.cskpr"), QStringLiteral("/stores/older.cskpr")}));
    EXPECT_EQ(settings->value(QStringLiteral("alwayscreatebackup")).toBool(), true);
    EXPECT_EQ(settings->value(QStringLiteral("accountfilter")).toString(), QStringLiteral("bank"));
    EXPECT_EQ(settings->value(QStringLiteral("pwvisibility")).toString(), QStringLiteral("hidden"));
    const QByteArray geometry = settings->value(QStringLiteral("geometry")).toByteArray();
    const QByteArray state = settings->value(QStringLiteral("state")).toByteArray();
    settings->endGroup();
    // Only presence is checked here; the geometry's effect shows below in the second window's
    // size.
    EXPECT_FALSE(geometry.isEmpty());
    EXPECT_FALSE(state.isEmpty());

    // A second window restores what the first one wrote.
    window.reset();
    makeWindow();
    EXPECT_EQ(window->size(), QSize(640, 480));
    EXPECT_TRUE(action("actionAlwaysCreateBackup")->isChecked());
    EXPECT_EQ(widget<QLineEdit>("accountFilterLineEdit")->text(), QStringLiteral("bank"));
}

TEST_F(MainWindowTest, AHugeRecentListIsCutToTheMenusLimitAndWrittenBackSo)
{
    QStringList stored;
    for (int i = 0; i < 10005; ++i) {
        stored.append(QStringLiteral("/stores/%1.cskpr").arg(i));
    }
    settings->setValue(QStringLiteral("mainwindow/recententries"), stored);
    makeWindow();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(settings->value(QStringLiteral("mainwindow/recententries")).toStringList(), stored.mid(0, 10));
}

TEST_F(MainWindowTest, ChangedOptionsAreWrittenOnClose)
{
    makeWindow();
    action("actionAlwaysCreateBackup")->setChecked(true);
    // trigger() acts like a click and emits triggered(), whereas setChecked() above emits only
    // toggled(); both ways must end up in the settings.
    action("actionShowAlways")->trigger();
    widget<QLineEdit>("accountFilterLineEdit")->setText(QStringLiteral("mail"));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(settings->value(QStringLiteral("mainwindow/alwayscreatebackup")).toBool(), true);
    EXPECT_EQ(settings->value(QStringLiteral("mainwindow/pwvisibility")).toString(), QStringLiteral("always"));
    EXPECT_EQ(settings->value(QStringLiteral("mainwindow/accountfilter")).toString(), QStringLiteral("mail"));
}

TEST_F(MainWindowTest, CancelledCloseWithUnsavedChangesWritesNothing)
{
    makeWindow();
    ASSERT_TRUE(window->createFile());
    // Called by name through the meta-object; the result says only that the slot was found and
    // run. It makes the close below ask about saving.
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "setSomethingChanged"));
    Testing::ModalAnswerer answerer;
    // Queued ahead of the call, because close() doesn't return until the question is answered.
    answerer.answer(QStringLiteral("Cancel"));
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(answerer.seenTexts().value(0),
              QStringLiteral("The password file has been modified.\nDo you want to save the changes before closing?"));
    EXPECT_FALSE(settings->childGroups().contains(QStringLiteral("mainwindow")));

    // The cancelled close left the changes in place, so the second attempt asks again; Discard
    // drops them yet still stores the options.
    answerer.answer(QStringLiteral("Discard"));
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_TRUE(settings->childGroups().contains(QStringLiteral("mainwindow")));
}

} // namespace
