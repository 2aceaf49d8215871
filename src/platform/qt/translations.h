#pragma once
// Qt's own Italian texts for its standard dialogs (file dialogs, print and
// print setup dialogs, the buttons of its message boxes): the program speaks
// Italian everywhere, including the windows Qt draws for it.
#include <QString>

namespace velt::platform {

// Loads Qt's Italian translations (qtbase_it) from Qt's translations
// directory and installs them on the application. Returns false when the
// translations are not installed (the standard dialogs then stay in English;
// the program still runs). Called once after the QApplication exists.
bool installItalianTranslations();

// The same from a given directory; the tests point it at Qt's own.
bool installItalianTranslations(const QString& directory);

} // namespace velt::platform
