// What the main window does with a drag from another program, sent as the events such a drag sends:
// a store file's address opens the store wherever it is dropped, also on a widget that takes dropped
// text (the field table, the filter) and also when the drag carries text besides; text alone dropped
// on the field table stays the cell's.

#include "gui/tests/mainwindowfixture.h"
#include "gui/tests/samplestore.h"

#include "testing/casename.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The enter, move and drop of a drag from elsewhere at pos in widget, each sent to it as the window
// sends them (a move starts accepted when the enter was); whether the drop was accepted.
bool dropOn(QWidget &widget, QPoint pos, const QMimeData &data)
{
    constexpr Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &enter);
    QDragMoveEvent move(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(enter.isAccepted());
    QCoreApplication::sendEvent(&widget, &move);
    if (!move.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(pos), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &drop);
    return drop.isAccepted();
}

enum class Target
{
    ValueCell,
    Filter,
};

enum class Carries
{
    FileUrlAndText,
    FileUrl,
    PathAsText,
};

struct DropCase
{
    const char *name;
    Target target;
    Carries carries;
    bool opens;
};

class MainWindowDrops : public Testing::MainWindowTest, public ::testing::WithParamInterface<DropCase>
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow();
        window->resize(900, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        Testing::writeSampleStore(file(QStringLiteral("sample.cskpr")).toStdString(), std::string());
        Testing::writeSampleStore(other.toStdString(), std::string());
        ASSERT_TRUE(window->openFile(file(QStringLiteral("sample.cskpr"))));
        tree = widget<QTreeView>("treeView");
        table = widget<QTableView>("tableView");
        filter = widget<QLineEdit>("accountFilterLineEdit");
        ASSERT_TRUE(tree && table && filter);
        tree->setCurrentIndex(
            Testing::indexByLabels(*tree->model(), {QStringLiteral("Banking"), QStringLiteral("Online banking")}));
        ASSERT_EQ(table->model()->rowCount(), 3);
        title = window->windowTitle();
    }

    std::unique_ptr<QMimeData> dragData(Carries carries) const
    {
        auto data = std::make_unique<QMimeData>();
        if (carries != Carries::PathAsText) {
            data->setUrls({QUrl::fromLocalFile(other)});
        }
        if (carries == Carries::FileUrlAndText) {
            data->setText(QUrl::fromLocalFile(other).toString());
        } else if (carries == Carries::PathAsText) {
            data->setText(other);
        }
        return data;
    }
    QString value() const { return table->model()->index(0, 1).data(Qt::EditRole).toString(); }

    const QString other = file(QStringLiteral("other store.cskpr"));
    QTreeView *tree = nullptr;
    QTableView *table = nullptr;
    QLineEdit *filter = nullptr;
    QString title;
};

TEST_P(MainWindowDrops, OpenTheDroppedStoreOrLeaveTheTextToTheWidget)
{
    const DropCase &c = GetParam();
    const auto data = dragData(c.carries);
    QWidget &target = c.target == Target::ValueCell ? *table->viewport() : *static_cast<QWidget *>(filter);
    const QPoint at = c.target == Target::ValueCell ? table->visualRect(table->model()->index(0, 1)).center()
                                                    : filter->rect().center();
    EXPECT_TRUE(dropOn(target, at, *data));

    // The store opens only once the drop is over; until then nothing was written anywhere.
    if (c.opens) {
        EXPECT_EQ(value(), QStringLiteral("jane.doe"));
        EXPECT_EQ(filter->text(), QString());
        EXPECT_EQ(window->windowTitle(), title);
        QTest::qWait(50);
        EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("other store.cskpr")))
            << window->windowTitle().toStdString();
    } else {
        EXPECT_EQ(c.target == Target::ValueCell ? value() : filter->text(), other);
        QTest::qWait(50);
        EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("*sample.cskpr")))
            << window->windowTitle().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drags, MainWindowDrops,
    ::testing::Values(DropCase{"FileWithTextOntoAValueCellOpens", Target::ValueCell, Carries::FileUrlAndText, true},
                      DropCase{"FileWithTextOntoTheFilterOpens", Target::Filter, Carries::FileUrlAndText, true},
                      DropCase{"FileOntoTheFilterOpens", Target::Filter, Carries::FileUrl, true},
                      DropCase{"TextOntoAValueCellSetsTheCell", Target::ValueCell, Carries::PathAsText, false}),
    Testing::caseName);

} // namespace
