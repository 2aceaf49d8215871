#pragma once
// The box of the template "PRINTDLG" (a printer bitmap, "Sto stampando la
// pagina n.:", the page counter 102 and the button 201 "&Annulla"), built
// into a dialog its caller made: the print job's progress dialog and
// POPMSG's print box share it. Built in dialog units of the template font,
// without the widening other dialogs get.
class QDialog;
class QLabel;
class QPushButton;

namespace velt {

struct PrintBoxParts {
    QLabel* counter = nullptr;     // 102, empty
    QPushButton* cancel = nullptr; // 201
};

// Fills dlg with the template's items and fixes its size; throws a report
// error when the template or one of the two items is missing.
PrintBoxParts buildPrintBox(QDialog* dlg);

} // namespace velt
