#pragma once

namespace Basalt {
class QtGuiArguments;
}

namespace Feldspar {

// Puts the GUI options given on the command line into effect on the existing QApplication, after
// the stored appearance settings, so that they take precedence. customFontSet tells whether the
// stored settings chose a font already. Never throws.
void applyArguments(const Basalt::QtGuiArguments &arguments, bool customFontSet);

} // namespace Feldspar
