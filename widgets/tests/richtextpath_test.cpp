#include "widgets/richtextpath.h"

#include "testing/casename.h"
#include "testing/gui/qtprinters.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <gtest/gtest.h>

namespace {

// What a user reads of text: the characters drawn, without the invisible break marks, a no-break
// space as a space.
QString visible(QString text)
{
    return text.remove(QChar(u'\u2060')).remove(QChar(u'\u200b')).replace(QChar(u'\u00a0'), QLatin1Char(' '));
}

// The lines of the rendered path when it wraps at every chance it has.
QStringList linesAtNarrowestWidth(const QString &path)
{
    QTextDocument document;
    // As a word-wrapping label lays text out: at break chances only, never inside a word.
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(wrapping);
    document.setHtml(Feldspar::richTextPath(path));
    document.setTextWidth(1);
    document.size(); // lays the text out
    QStringList lines;
    const QTextBlock block = document.begin();
    const QTextLayout *const layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        lines.append(visible(block.text().mid(line.textStart(), line.textLength())));
    }
    return lines;
}

struct ShownCase
{
    const char *name;
    const char16_t *path;
};

class RichTextPathShown : public ::testing::TestWithParam<ShownCase>
{};

TEST_P(RichTextPathShown, ReadsAsThePathItself)
{
    const QString path = QString::fromUtf16(GetParam().path);
    QTextDocument document;
    document.setHtml(Feldspar::richTextPath(path));
    EXPECT_EQ(visible(document.toPlainText()), path);
}

INSTANTIATE_TEST_SUITE_P(Paths, RichTextPathShown,
                         ::testing::Values(ShownCase{"Markup", u"/tmp/<b>x</b>.cskpr"},
                                           ShownCase{"EntitiesAndQuotes", u"/a&amp;b/\"q\" 'r'.cskpr"},
                                           ShownCase{"CombiningMarks", u"/home/re\u0301sume\u0301/x.cskpr"},
                                           ShownCase{"BeyondTheBasicPlane", u"/keys/\U0001F511.cskpr"},
                                           ShownCase{"Spaces", u"/My  Documents/ a.cskpr"},
                                           ShownCase{"Relative", u"store.cskpr"}),
                         Testing::caseName);

TEST(RichTextPath, WrapsOnlyAfterSeparators)
{
    EXPECT_EQ(linesAtNarrowestWidth(QStringLiteral("/home/alexandra/My Documents/2023/old-family accounts/a.cskpr")),
              (QStringList{"/home/", "alexandra/", "My Documents/", "2023/", "old-family accounts/", "a.cskpr"}));
}

TEST(RichTextPath, KeepsACombiningMarkWithItsLetter)
{
    const QString marked = Feldspar::richTextPath(QStringLiteral("e\u0301"));
    EXPECT_EQ(marked, QStringLiteral("e\u0301"));
}

} // namespace
