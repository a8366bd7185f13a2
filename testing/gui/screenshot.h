#pragma once

#include <QString>

class QWidget;

namespace Testing {

// Where screenshots go: screenshots/ in the build tree, created on demand. Never into git.
QString screenshotDirectory();

// Saves what widget shows (QWidget::grab) as <screenshotDirectory>/<name>.png and returns the path;
// fails the test if it cannot be written. Pick names unique in the project, e.g. after the test.
QString saveScreenshot(QWidget &widget, const QString &name);

// Saves the whole X screen with ImageMagick's `import -window root` (real-window checks only), which
// shows what the X server really displays, popups and other programs' windows included.
QString saveScreenScreenshot(const QString &name);

} // namespace Testing
