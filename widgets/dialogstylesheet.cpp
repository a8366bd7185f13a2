/*
 * Fills one style sheet template with colours computed from the application palette at the moment
 * of the call. The returned text is therefore a snapshot, and setPaletteStyleSheet keeps a widget
 * current by running its build function again on each palette change. Headings are found through a
 * dynamic property that the template's selector matches, which is why setting it and polishing the
 * widget belong together.
 */
#include "widgets/dialogstylesheet.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QStringList>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace Feldspar {

namespace {

constexpr const char *styleSheetTemplate =
    "#mainWidget { color: palette(text); background-color: palette(base); border: none; }"
    "#bottomWidget { background-color: palette(window); color: palette(window-text); border-top: 1px solid %1; }"
    "QMessageBox QLabel, QInputDialog QLabel, *[classNames~=\"heading\"] { font-size: 12pt; color: %2; }"
    "*[classNames~=\"input-invalid\"] { color: red; }";
constexpr const char *classNamesProperty = "classNames";
constexpr int frameLineDarkness = 108;
// Backgrounds darker than this HSV value, or more saturated than this, get the text colour.
constexpr int lightestDarkValue = 205;
constexpr int greatestPlainSaturation = 62;
constexpr QColor lightHeadingColor(0x00, 0x33, 0x99);

// Sets its widget's style sheet anew on each change of the application palette. The application is
// told of every change; the widgets only once its event loop runs.
class PaletteStyleSheet : public QObject
{
public:
    // The widget is the parent, so this object and its filter end with it.
    PaletteStyleSheet(QWidget *widget, std::function<QString()> build)
        : QObject(widget)
        , m_widget(widget)
        , m_build(std::move(build))
    {
        m_widget->setStyleSheet(m_build());
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application sees the events of every object; the second test keeps it to
        // one rebuild per change.
        if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance()) {
            m_widget->setStyleSheet(m_build());
        }
        return false;
    }

private:
    QWidget *m_widget;
    std::function<QString()> m_build;
};

} // namespace

QString dialogStyleSheet()
{
    return QString::fromLatin1(styleSheetTemplate).arg(frameLineColor().name(), headingColor().name());
}

void setPaletteStyleSheet(QWidget *widget, std::function<QString()> build)
{
    new PaletteStyleSheet(widget, std::move(build));
}

QColor frameLineColor()
{
    return QGuiApplication::palette().color(QPalette::Window).darker(frameLineDarkness);
}

QColor headingColor()
{
    const QPalette palette = QGuiApplication::palette();
    const QColor base = palette.color(QPalette::Base);
    // White (value 255, saturation 0) gets the blue; a grey of value 204 gets the text colour.
    if (base.value() < lightestDarkValue || base.saturation() > greatestPlainSaturation) {
        return palette.color(QPalette::Text);
    }
    return lightHeadingColor;
}

void markAsHeading(QWidget *widget)
{
    // An unset property reads as an empty list, and class names already there are kept.
    QStringList classNames = widget->property(classNamesProperty).toStringList();
    classNames.append(QStringLiteral("heading"));
    widget->setProperty(classNamesProperty, classNames);
}

void repolish(QWidget *widget)
{
    // Property selectors are evaluated while polishing, so a changed property shows only after
    // this pair.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace Feldspar
