/*
 * Builds the job's progress dialog on the heap, takes its counter and cancel button from
 * buildPrintBox, and wires the button to the job's callback. The dialog is held by a QPointer, so
 * the destructor does nothing once it is gone; otherwise it sets allowClose and then closes and
 * deletes the dialog.
 */
#include "reports/progress.h"

#include "ui/lockeddialog.h"
#include "ui/printbox.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace velt::reports {


PrintProgress::PrintProgress(const std::string& caption, QWidget* owner, std::function<void()> onCancel)
{
    auto* d = new LockedDialog;
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    d->setWindowTitle(QString::fromUtf8(caption.data(), qsizetype(caption.size())));
    d->setModal(false);
    dialog = d;
    try {
        PrintBoxParts parts = buildPrintBox(d);
        counter = parts.counter;
        cancel = parts.cancel;
    } catch (...) {
        // The dialog is deleted before rethrowing, so a failed build leaves no window behind.
        delete d;
        throw;
    }
    QObject::connect(cancel, &QPushButton::clicked, d, [onCancel] { onCancel(); });
    // winId creates the native window, so windowHandle exists for the transient parent.
    d->winId();
    if (owner && owner->windowHandle() && d->windowHandle()) d->windowHandle()->setTransientParent(owner->windowHandle());
    d->show();
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect r = s->availableGeometry();
        // Centring happens after show, so it uses the dialog's laid-out size.
        d->move(r.x() + (r.width() - d->width()) / 2, r.y() + (r.height() - d->height()) / 2);
    }
}

PrintProgress::~PrintProgress()
{
    if (!dialog) return;
    static_cast<LockedDialog*>(dialog.data())->allowClose = true;
    dialog->close();
    delete dialog.data();
}

void PrintProgress::showPage(int page)
{
    if (!counter) return;
    counter->setText(QString::number(page));
    counter->repaint();
}

} // namespace velt::reports
