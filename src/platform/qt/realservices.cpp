/*
 * Replaces each platform service with the real one. Every set call swaps out the service in force,
 * and setPrinters also empties the printer selection, so its next use takes the CUPS default
 * printer.
 */
#include "platform/qt/realservices.h"

#include "platform/process_exit.h"
#include "platform/qt/printers.h"
#include "platform/qt/qtmsgboxes.h"
#include "platform/qt/translations.h"
#include "platform/shellopen.h"
#include "platform/tones.h"

namespace velt::platform {

void installRealServices()
{
    // Before any window: Qt's standard dialogs read Italian.
    installItalianTranslations();
    setMessageBoxes(std::make_unique<QtMessageBoxes>());
    setFileDialogs(std::make_unique<QtFileDialogs>());
    setTones(std::make_unique<AlsaTones>());
    setShell(std::make_unique<XdgShell>());
    setPrinters(std::make_unique<QtPrinters>());
    setProgramEnd(std::make_unique<ExitProgramEnd>());
}

} // namespace velt::platform
