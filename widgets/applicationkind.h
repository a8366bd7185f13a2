#pragma once

namespace Feldspar {

// Whether the application object exists and is at least a QCoreApplication, a QGuiApplication or
// a QApplication.
bool hasCoreApplication();
bool hasGuiApplication();
bool hasWidgetsApplication();

// Called by the GUI start-up before the QApplication is created; nothing needs preparing yet.
void prepareApplication();

} // namespace Feldspar
