/*
 * Puts the overlay on the viewport of a multi-line editor, which has no line edit to work with and
 * so uses a button layout from the start. Text changes drive the visibility of the clear button,
 * while scrolling and cursor moves only refresh the layout.
 */
#include "widgets/clearplaintextedit.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCursor>

namespace Feldspar {

namespace {

// Reached through the finished QPlainTextEdit base, before the overlay base is constructed.
QWidget *viewportOf(QPlainTextEdit *edit)
{
    // The viewport leaves out the scroll bars, so the buttons do not cover them.
    return edit->viewport();
}

} // namespace

ClearPlainTextEdit::ClearPlainTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
    , ButtonOverlay(viewportOf(this))
{
    // The overlay made its layout in its constructor, where this override could not run yet.
    handleCustomLayoutCreated();
    setClearButtonEnabled(true);
}

ClearPlainTextEdit::~ClearPlainTextEdit() = default;

bool ClearPlainTextEdit::isCleared() const
{
    return document()->isEmpty();
}

void ClearPlainTextEdit::handleTextChanged()
{
    setClearButtonVisible(!document()->isEmpty());
}

void ClearPlainTextEdit::handleClearButtonClicked()
{
    // Deleting through a cursor keeps the step undoable, whereas clear() would also drop the undo
    // history.
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
}

void ClearPlainTextEdit::handleCustomLayoutCreated()
{
    buttonLayout()->setAlignment(Qt::AlignBottom | Qt::AlignRight);
    QStyleOptionFrame option;
    option.initFrom(this);
    const int frameWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, viewport());
    const int padding = style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, &option, viewport());
    const QRect editField = style()->subElementRect(QStyle::SE_FrameContents, &option, this);
    fitButtonLayoutMargins(editField, frameWidth, padding);
    connect(this, &QPlainTextEdit::textChanged, this, &ClearPlainTextEdit::handleTextChanged);
    // actionTriggered() reports only the user's actions on the scroll bar; scrolling that follows
    // the cursor is caught by the next connection.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &ClearPlainTextEdit::handleScroll);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &ClearPlainTextEdit::handleScroll);
}

void ClearPlainTextEdit::handleScroll()
{
    buttonLayout()->update();
}

} // namespace Feldspar
