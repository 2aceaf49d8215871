#include "reports/progress.h"

#include "ui/printbox.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace velt::reports {

namespace {
class ProgressDialog : public QDialog {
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
        if (e->key() == Qt::Key_Escape) {
            e->accept();
            return;
        }
        QDialog::keyPressEvent(e);
    }
};
} // namespace

PrintProgress::PrintProgress(const std::string& caption, QWidget* owner, std::function<void()> onCancel)
{
    auto* d = new ProgressDialog;
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    d->setWindowTitle(QString::fromUtf8(caption.data(), qsizetype(caption.size())));
    d->setModal(false);
    dialog = d;
    try {
        PrintBoxParts parts = buildPrintBox(d);
        counter = parts.counter;
        cancel = parts.cancel;
    } catch (...) {
        delete d;
        throw;
    }
    QObject::connect(cancel, &QPushButton::clicked, d, [onCancel] { onCancel(); });
    d->winId();
    if (owner && owner->windowHandle() && d->windowHandle()) d->windowHandle()->setTransientParent(owner->windowHandle());
    d->show();
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect r = s->availableGeometry();
        d->move(r.x() + (r.width() - d->width()) / 2, r.y() + (r.height() - d->height()) / 2);
    }
}

PrintProgress::~PrintProgress()
{
    if (!dialog) return;
    static_cast<ProgressDialog*>(dialog.data())->allowClose = true;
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
