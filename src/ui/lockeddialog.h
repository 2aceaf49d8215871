#pragma once
// A modeless box the user cannot close: not by Esc, Alt+F4 or any close
// request (the wait box, a print job's progress dialog). Only its owner lifts
// the refusal (allowClose) just before closing it.
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>

namespace velt {

class LockedDialog : public QDialog {
public:
    bool allowClose = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (allowClose) QDialog::closeEvent(e);
        else e->ignore();
    }
    void reject() override
    {
        if (allowClose) QDialog::reject();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_F4) {
            e->accept();
            return;
        }
        QDialog::keyPressEvent(e);
    }
};

} // namespace velt
