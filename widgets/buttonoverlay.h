#pragma once

#include <QPixmap>
#include <QString>

#include <cstdint>

class QAction;
class QHBoxLayout;
class QLineEdit;
class QObject;
class QRect;
class QWidget;

namespace Feldspar {

class IconButton;

// Puts small buttons inside the right end of an input widget: a clear button, an info button and
// custom buttons or actions. A mix-in for the clear widgets, which inherit it after their Qt class.
//
// Given a QLineEdit it starts in line-edit mode: the clear button is the line edit's built-in one and
// the info and actions are trailing actions of the line edit. As soon as something needs a layout
// (a custom button widget, buttonLayout(), fitButtonLayoutMargins()) it moves, once and for good, to
// layout mode: a right-aligned box layout on the widget holding icon buttons and button widgets,
// with the line edit's text kept clear of them.
class ButtonOverlay
{
public:
    explicit ButtonOverlay(QWidget *widget);
    ButtonOverlay(QWidget *widget, QLineEdit *lineEdit);
    virtual ~ButtonOverlay();
    ButtonOverlay(const ButtonOverlay &) = delete;
    ButtonOverlay &operator=(const ButtonOverlay &) = delete;

    QHBoxLayout *buttonLayout();
    QLineEdit *builtInLineEdit() const;
    bool hasButtonLayout() const { return m_layout != nullptr; }

    bool isClearButtonEnabled() const;
    void setClearButtonEnabled(bool enabled);
    void setClearButtonVisible(bool visible);

    bool hasInfo() const { return m_info != nullptr; }
    void showInfoButton(const QPixmap &pixmap, const QString &infoText);
    void hideInfoButton();
    void popUpInfo();

    void addAction(QAction *action);
    void insertAction(int index, QAction *action);
    void removeAction(QAction *action);
    void addButton(QWidget *button);
    void insertButton(int index, QWidget *button);
    void removeButton(QWidget *button);

    void ensureButtonLayout();
    // Fits the buttons into the edit field: what lies right of it (a combo box's arrow, spin box
    // buttons) is added to the right margin.
    void fitButtonLayoutMargins(const QRect &editFieldRect, int frameWidth, int padding);

    // Whether the content is empty, so there is nothing to clear.
    virtual bool isCleared() const;

protected:
    virtual void handleClearButtonClicked();
    virtual void handleCustomLayoutCreated();

private:
    // The identity the action buttons are cached under.
    std::uintptr_t id() const { return reinterpret_cast<std::uintptr_t>(this); }
    // Keeps the text of the line edit from running under the buttons.
    void updateTextMargins();

    QWidget *m_widget;
    QLineEdit *m_lineEdit;
    QHBoxLayout *m_layout = nullptr;
    IconButton *m_clearButton = nullptr;
    QObject *m_info = nullptr; // the info QAction in line-edit mode, the info IconButton in layout mode
    QLineEdit *m_textLineEdit; // whose text margins make room for the buttons; null for other widgets
};

} // namespace Feldspar
