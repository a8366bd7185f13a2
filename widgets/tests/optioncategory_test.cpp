/*
 * Checks a settings framework from the page up to the filtered list. A page builds its form on
 * demand, and searching reads the texts on that form; a category owns its pages and applies or
 * resets them; a list model owns the categories and shows their names and icons; a filter model on
 * top hides categories that match neither by name nor by page. CountingPage records the calls it
 * receives, which lets the tests tell a form made by a search from one that has been shown.
 */
#include "widgets/optioncategory.h"
#include "widgets/optioncategoryfiltermodel.h"
#include "widgets/optioncategorymodel.h"
#include "widgets/optionpage.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Feldspar::OptionCategory;
using Feldspar::OptionCategoryFilterModel;
using Feldspar::OptionCategoryModel;
using Feldspar::OptionPage;

// A page whose form holds one widget of each searched kind, nested in a group box; it counts what
// the framework asks of it.
class CountingPage : public OptionPage
{
public:
    // destroyed, when given, must outlive the page, because the destructor writes through it.
    explicit CountingPage(QString name, bool succeeds = true, int *destroyed = nullptr)
        : m_name(std::move(name))
        , m_succeeds(succeeds)
        , m_destroyed(destroyed)
    {}
    ~CountingPage() override
    {
        if (m_destroyed) {
            ++*m_destroyed;
        }
    }

    bool apply() override
    {
        ++applied;
        return m_succeeds;
    }
    void reset() override { ++resets; }

    int created = 0;
    int applied = 0;
    int resets = 0;

protected:
    // Each text starts with the page's name and ends in its own word, so a search such as "alpha
    // push" can be met by one widget only. The controls sit inside the group box, so a search has
    // to go deeper than the form's direct children.
    QWidget *createWidget() override
    {
        ++created;
        auto *widget = new QWidget;
        widget->setWindowTitle(m_name + QStringLiteral(" title"));
        auto *layout = new QVBoxLayout(widget);
        auto *group = new QGroupBox(m_name + QStringLiteral(" group"));
        auto *inner = new QVBoxLayout(group);
        inner->addWidget(new QLabel(m_name + QStringLiteral(" label")));
        inner->addWidget(new QCheckBox(m_name + QStringLiteral(" check box")));
        inner->addWidget(new QRadioButton(m_name + QStringLiteral(" radio")));
        inner->addWidget(new QPushButton(m_name + QStringLiteral(" push")));
        layout->addWidget(group);
        return widget;
    }

private:
    QString m_name;
    bool m_succeeds;
    int *m_destroyed;
};

TEST(OptionPage, EmptySearchTextMatchesWithoutMakingTheWidget)
{
    CountingPage page(QStringLiteral("Alpha"));
    // The empty text has to be answered before the form is built, or filtering with no text would
    // build forms for nothing.
    EXPECT_TRUE(page.matches(QString()));
    EXPECT_EQ(page.created, 0);
    EXPECT_FALSE(page.hasBeenShown());
}

TEST(OptionPage, MatchesTheTextsOnItsFormIgnoringCase)
{
    struct Case
    {
        const char *text;
        bool matches;
    };
    // The last entry has two spaces and must fail, so the text is compared as a substring without
    // tidying whitespace.
    const Case cases[] = {
        {"alpha title", true}, {"ALPHA LABEL", true}, {"Check Box", true}, {"radio", true},
        {"alpha push", true},  {"group", true},       {"beta", false},     {"alpha  label", false},
    };
    CountingPage page(QStringLiteral("Alpha"));
    for (const Case &c : cases) {
        EXPECT_EQ(page.matches(QString::fromUtf8(c.text)), c.matches) << c.text;
    }
    // Eight searches build the form once, so it is kept between calls.
    EXPECT_EQ(page.created, 1);
}

TEST(OptionPage, AWidgetMadeBySearchingIsShownOnlyByWidget)
{
    auto *page = new CountingPage(QStringLiteral("Alpha"));
    OptionCategory category;
    category.setPages({page});
    EXPECT_TRUE(page->matches(QStringLiteral("alpha")));
    EXPECT_FALSE(page->hasBeenShown());
    // Both calls skip a page that has not been shown: applying still succeeds, and neither counter
    // moves.
    EXPECT_TRUE(category.applyPages());
    category.resetPages();
    EXPECT_EQ(page->applied, 0);
    EXPECT_EQ(page->resets, 0);

    // The first widget() call reuses the form the search made, so created stays at 1, and resets
    // the page once. A second call returns the same form and must not reset it, which would drop
    // edits.
    QWidget *widget = page->widget();
    EXPECT_EQ(page->created, 1);
    EXPECT_EQ(page->resets, 1);
    EXPECT_TRUE(page->hasBeenShown());
    EXPECT_EQ(page->widget(), widget);
    EXPECT_EQ(page->resets, 1);
    EXPECT_TRUE(category.applyPages());
    EXPECT_EQ(page->applied, 1);
}

TEST(OptionCategory, AppliesShownPagesUntilOneFailsAndResetsAll)
{
    auto *first = new CountingPage(QStringLiteral("a"));
    auto *failing = new CountingPage(QStringLiteral("b"), false);
    auto *last = new CountingPage(QStringLiteral("c"));
    OptionCategory category;
    category.setPages({first, failing, last});
    // Only shown pages are applied or reset, so each is shown first. That costs one reset, which
    // is why the counts at the end are 2: one from widget() and one from resetPages().
    for (CountingPage *page : {first, failing, last}) {
        page->widget();
    }
    EXPECT_FALSE(category.applyPages());
    EXPECT_EQ(first->applied, 1);
    EXPECT_EQ(failing->applied, 1);
    EXPECT_EQ(last->applied, 0);
    category.resetPages();
    EXPECT_EQ(first->resets, 2);
    EXPECT_EQ(failing->resets, 2);
    EXPECT_EQ(last->resets, 2);
}

TEST(OptionCategory, MatchesThroughItsPagesOnly)
{
    OptionCategory empty;
    empty.setDisplayName(QStringLiteral("Empty"));
    // Without pages there is nothing to match, not even for the empty text; the category's own
    // name is left to the filter model.
    EXPECT_FALSE(empty.matches(QString()));
    EXPECT_FALSE(empty.matches(QStringLiteral("Empty")));

    OptionCategory category;
    category.setPages({new CountingPage(QStringLiteral("a")), new CountingPage(QStringLiteral("b"))});
    EXPECT_TRUE(category.matches(QString()));
    EXPECT_TRUE(category.matches(QStringLiteral("B RADIO")));
    EXPECT_FALSE(category.matches(QStringLiteral("c radio")));
}

TEST(OptionCategory, ReplacingPagesDeletesTheOldOnes)
{
    int destroyed = 0;
    auto category = std::make_unique<OptionCategory>();
    QSignalSpy changed(category.get(), &OptionCategory::pagesChanged);
    category->setPages({new CountingPage(QStringLiteral("a"), true, &destroyed),
                        new CountingPage(QStringLiteral("b"), true, &destroyed)});
    auto *kept = new CountingPage(QStringLiteral("c"), true, &destroyed);
    // Each setPages deletes the pages it replaces, here a and b, and signals once; destroying the
    // category then deletes c and brings the counter to 3.
    category->setPages({kept});
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(category->pages(), QList<OptionPage *>{kept});
    category.reset();
    EXPECT_EQ(destroyed, 3);
}

TEST(OptionCategoryModel, ShowsNamesAndIconsAndFollowsTheirChanges)
{
    OptionCategoryModel model;
    // In Fatal mode the tester aborts at the first broken model rule, so the changes below are
    // also checked for consistent signals.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto *plain = new OptionCategory;
    plain->setDisplayName(QStringLiteral("Plain"));
    auto *withIcon = new OptionCategory;
    withIcon->setDisplayName(QStringLiteral("Pretty"));
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    withIcon->setIcon(QIcon(pixmap));
    model.setCategories({plain, withIcon});
    EXPECT_EQ(plain->parent(), &model);

    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.rowCount(model.index(0)), 0);
    EXPECT_EQ(model.data(model.index(0)).toString(), QStringLiteral("Plain"));
    EXPECT_FALSE(model.data(model.index(0), Qt::DecorationRole).isValid());
    const QPixmap decoration = model.data(model.index(1), Qt::DecorationRole).value<QPixmap>();
    const int large = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    EXPECT_FALSE(decoration.isNull());
    EXPECT_LE(decoration.width(), large);
    EXPECT_FALSE(model.data(model.index(1), Qt::ToolTipRole).isValid());

    QSignalSpy changed(&model, &OptionCategoryModel::dataChanged);
    withIcon->setDisplayName(QStringLiteral("Renamed"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), model.index(1));
    // Argument 2 of dataChanged is the role list: a rename reports the display role alone and a
    // new icon the decoration role alone, so views need not refresh the rest.
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{Qt::DisplayRole});
    EXPECT_EQ(model.data(model.index(1)).toString(), QStringLiteral("Renamed"));
    plain->setIcon(QIcon(pixmap));
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toModelIndex(), model.index(0));
    EXPECT_EQ(changed.at(1).at(2).value<QList<int>>(), QList<int>{Qt::DecorationRole});
}

TEST(OptionCategoryModel, ReplacingTheCategoriesDeletesTheOldOnes)
{
    OptionCategoryModel model;
    // QPointer turns null on deletion, which lets the test check that the model freed the old
    // category without touching it.
    QPointer<OptionCategory> old = new OptionCategory;
    model.setCategories({old});
    auto *replacement = new OptionCategory;
    model.setCategories({replacement});
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(model.categories(), QList<OptionCategory *>{replacement});

    // Categories handed to the constructor belong to the model and follow renames all the same.
    auto *adopted = new OptionCategory;
    OptionCategoryModel other(QList<OptionCategory *>{adopted});
    EXPECT_EQ(adopted->parent(), &other);
    QSignalSpy changed(&other, &OptionCategoryModel::dataChanged);
    adopted->setDisplayName(QStringLiteral("x"));
    EXPECT_EQ(changed.count(), 1);
}

TEST(OptionCategoryFilterModel, KeepsCategoriesMatchingByNameOrByPage)
{
    OptionCategoryModel model;
    auto *byName = new OptionCategory;
    byName->setDisplayName(QStringLiteral("Network"));
    byName->setPages({new CountingPage(QStringLiteral("proxy"))});
    auto *byPage = new OptionCategory;
    byPage->setDisplayName(QStringLiteral("Look"));
    byPage->setPages({new CountingPage(QStringLiteral("Colours (a.b)"))});
    auto *empty = new OptionCategory;
    empty->setDisplayName(QStringLiteral("Nothing"));
    model.setCategories({byName, byPage, empty});

    OptionCategoryFilterModel filter;
    filter.setSourceModel(&model);
    // Reads the names through the proxy in row order, so each expectation checks both what is kept
    // and its order.
    auto shown = [&filter] {
        QStringList names;
        for (int row = 0; row < filter.rowCount(); ++row) {
            names.append(filter.data(filter.index(row, 0)).toString());
        }
        return names;
    };
    // The category without pages passes here through its name, since OptionCategory::matches is
    // false for it even with empty text.
    EXPECT_EQ(shown(), (QStringList{"Network", "Look", "Nothing"}));
    filter.setFilterText(QStringLiteral("Net"));
    EXPECT_EQ(shown(), QStringList{"Network"});
    filter.setFilterText(QStringLiteral("PROXY"));
    EXPECT_EQ(shown(), QStringList{"Network"});
    // The page search sees the text as typed, special characters included.
    filter.setFilterText(QStringLiteral("colours (a.b)"));
    EXPECT_EQ(shown(), QStringList{"Look"});
    // The name must contain the text, not the other way round, so Nothing is hidden.
    filter.setFilterText(QStringLiteral("nothing at all"));
    EXPECT_TRUE(shown().isEmpty());
}

} // namespace
