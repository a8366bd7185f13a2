/*
 * Checks how cells of the field table become clipboard text and how such text is split again. The
 * fixture builds a table for the copying tests, a parameterized suite feeds literal texts to the
 * parser, and the last test runs both in a row. Several copied cells each end with a tab, so
 * parsing them yields one extra empty part per line.
 */
#include "gui/fieldclipboardtext.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using QtGui::parseFieldsText;
using QtGui::selectedCellsText;

// Four fields (name, value), and the trailing empty row of the field table.
class FieldClipboardText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::vector<std::pair<QString, QString>> fields{
            {QStringLiteral("user"), QStringLiteral("alice")},
            {QStringLiteral("password"), QStringLiteral("s3cr\u00e9t")},
            {QStringLiteral("url"), QStringLiteral("https://example.org")},
            {QStringLiteral("note"), QString()},
        };
        model.setColumnCount(2);
        for (const auto &[name, value] : fields) {
            model.appendRow({new QStandardItem(name), new QStandardItem(value)});
        }
        model.appendRow({new QStandardItem(), new QStandardItem()});
    }

    // Positions are (row, column) and keep the order given, so a test can pass a selection that is
    // not sorted.
    QModelIndexList cells(std::initializer_list<std::pair<int, int>> positions) const
    {
        QModelIndexList list;
        for (const auto &[row, column] : positions) {
            list.append(model.index(row, column));
        }
        return list;
    }

    QStandardItemModel model;
};

TEST_F(FieldClipboardText, NothingOrOneCell)
{
    // No selection gives a null string, while a single cell gives its bare text, without the tab
    // and newline that several cells get.
    EXPECT_TRUE(selectedCellsText({}).isNull());
    EXPECT_EQ(selectedCellsText(cells({{1, 1}})), QStringLiteral("s3cr\u00e9t"));
    EXPECT_EQ(selectedCellsText(cells({{0, 0}})), QStringLiteral("user"));
    EXPECT_EQ(selectedCellsText(cells({{3, 1}})), QString());
}

TEST_F(FieldClipboardText, SeveralCellsAsTheirBoundingRectangle)
{
    // Selection order does not matter, rows 0 and 2 without row 1 leave an empty line of tabs.
    EXPECT_EQ(selectedCellsText(cells({{2, 1}, {0, 0}, {2, 0}, {0, 1}})),
              QStringLiteral("user\talice\t\n\t\t\nurl\thttps://example.org\t\n"));
    EXPECT_EQ(selectedCellsText(cells({{0, 0}, {1, 0}})), QStringLiteral("user\t\npassword\t\n"));
    EXPECT_EQ(selectedCellsText(cells({{0, 1}, {1, 1}})), QStringLiteral("alice\t\ns3cr\u00e9t\t\n"));
    // The rectangle spans rows 0 to 1 and columns 0 to 1. The two cells that are not selected stay
    // blank but keep their tabs, so "user" is followed by two tabs and the second line starts with
    // one.
    EXPECT_EQ(selectedCellsText(cells({{0, 0}, {1, 1}})), QStringLiteral("user\t\t\n\ts3cr\u00e9t\t\n"));
    EXPECT_EQ(selectedCellsText(cells({{3, 0}, {3, 1}, {4, 0}})), QStringLiteral("note\t\t\n\t\t\n"));
}

TEST_F(FieldClipboardText, CellsOfAnotherModelDoNotCount)
{
    // The foreign index (1, 1) still stretches the rectangle to two rows and two columns, but adds
    // no text.
    QStandardItemModel other(5, 2);
    QModelIndexList selection = cells({{0, 0}});
    selection.append(other.index(1, 1));
    EXPECT_EQ(selectedCellsText(selection), QStringLiteral("user\t\t\n\t\t\n"));
}

struct ParseCase
{
    const char *name;
    QString text;
    QList<QStringList> lines;
};

// GoogleTest finds this by argument lookup and prints the short name instead of the raw contents
// of the struct.
void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << c.name;
}

class ParseFieldsText : public ::testing::TestWithParam<ParseCase>
{};

TEST_P(ParseFieldsText, SplitsLinesAndParts)
{
    EXPECT_EQ(parseFieldsText(GetParam().text), GetParam().lines);
}

// A newline ends a line instead of starting another: one newline gives one line, two give two, and
// "c" without a newline still counts. An empty line has one empty part, whereas an empty text has
// no lines.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseFieldsText,
    ::testing::Values(ParseCase{"Empty", QString(), {}},
                      ParseCase{"OneValueWithoutNewline", QStringLiteral("alice"), {{QStringLiteral("alice")}}},
                      ParseCase{"OnlyANewline", QStringLiteral("\n"), {{QString()}}},
                      ParseCase{"TwoNewlines", QStringLiteral("\n\n"), {{QString()}, {QString()}}},
                      ParseCase{"CopiedRows",
                                QStringLiteral("user\talice\t\n\t\t\nurl\thttps://example.org\t\n"),
                                {{QStringLiteral("user"), QStringLiteral("alice"), QString()},
                                 {QString(), QString(), QString()},
                                 {QStringLiteral("url"), QStringLiteral("https://example.org"), QString()}}},
                      ParseCase{"NoFinalNewline",
                                QStringLiteral("a\tb\nc"),
                                {{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c")}}},
                      ParseCase{"EmptyLinesInside",
                                QStringLiteral("a\n\nb\n"),
                                {{QStringLiteral("a")}, {QString()}, {QStringLiteral("b")}}}),
    [](const ::testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

TEST_F(FieldClipboardText, CopiedRowsParseBackIntoTheirFields)
{
    const QString text = selectedCellsText(cells({{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    const QList<QStringList> lines = parseFieldsText(text);
    ASSERT_EQ(lines.size(), 2);
    // Each line has three parts, the last one empty because of the tab after the value, so only
    // the first two are compared.
    EXPECT_EQ(lines[0].mid(0, 2), (QStringList{QStringLiteral("user"), QStringLiteral("alice")}));
    EXPECT_EQ(lines[1].mid(0, 2), (QStringList{QStringLiteral("password"), QStringLiteral("s3cr\u00e9t")}));
}

} // namespace
