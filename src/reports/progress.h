#pragma once
// The progress dialog of a print job: the box of the template "PRINTDLG"
// captioned with the document name, non-modal and centred, with the page
// counter (102) and "&Annulla" (201), which sets the job's LCANCEL. It cannot
// be closed by the user (Esc included): only the job closes it.
#include <QPointer>

#include <functional>
#include <string>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace velt::reports {

struct PrintProgress {
    // Shows the dialog over `owner` (not as its child: the owner is disabled
    // while the job runs); cancel runs when "&Annulla" is pressed.
    PrintProgress(const std::string& caption, QWidget* owner, std::function<void()> cancel);
    ~PrintProgress(); // closes the dialog

    void showPage(int page); // the counter shows the page and is redrawn

    QPointer<QDialog> dialog;
    QLabel* counter = nullptr;
    QPushButton* cancel = nullptr;
};

} // namespace velt::reports
