#include "platform/qt/qtmsgboxes.h"

#include "platform/qt/ownerwindow.h"
#include "platform/typeahead.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>

namespace velt::platform {

namespace {
// What a window manager's title bar holds besides the title: the window
// icon on the left, three buttons on the right, and their margins.
constexpr int kTitleFurniture = 120;

QString q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QMessageBox::StandardButton standard(MsgButton b)
{
    switch (b) {
    case MsgButton::Ok: return QMessageBox::Ok;
    case MsgButton::Cancel: return QMessageBox::Cancel;
    case MsgButton::Yes: return QMessageBox::Yes;
    case MsgButton::No: return QMessageBox::No;
    case MsgButton::Closed: break;
    }
    return QMessageBox::NoButton;
}

const char* caption(MsgButton b)
{
    switch (b) {
    case MsgButton::Ok: return "OK";
    case MsgButton::Cancel: return "Annulla";
    case MsgButton::Yes: return "Sì";
    case MsgButton::No: return "No";
    case MsgButton::Closed: break;
    }
    return "";
}

QMessageBox::Icon icon(MsgIcon i)
{
    switch (i) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Stop: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}
// Keys typed into an open box, wherever its focus is (a button), go through
// the boxes' rule first: a code scanned into a question does not answer it.
class BoxKeyFilter : public QObject {
public:
    explicit BoxKeyFilter(QWidget* box) : box_(box) {}
    ~BoxKeyFilter() override { keys_.closing(); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->window() != box_) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const QByteArray text = k->text().toUtf8();
        const TypedKey typed{k->key(), int(k->modifiers()), std::string(text.constData(), size_t(text.size()))};
        return keys_.typed(typed);
    }

private:
    QWidget* box_;
    BoxKeys keys_;
};

// A short text would give a box so narrow that the window manager cuts its
// title ("Atte…one"): the box is made at least as wide as the title in a
// bold caption font, with room for the frame's icon and buttons.
void keepTitleReadable(QMessageBox* box)
{
    QFont caption = QApplication::font();
    caption.setBold(true);
    const int width = QFontMetrics(caption).horizontalAdvance(box->windowTitle()) + kTitleFurniture;
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

} // namespace

QMessageBox* buildMessageBox(const MessageBoxRequest& r)
{
    KindSpec ks = kindSpec(r.kind);
    auto* box = new QMessageBox(ownerWindow());
    box->setWindowTitle(q(r.title));
    box->setTextFormat(Qt::PlainText);
    box->setText(q(r.text));
    box->setIcon(icon(ks.icon));
    box->setWindowModality(box->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    for (MsgButton b : ks.buttons) {
        QPushButton* pb = box->addButton(standard(b));
        pb->setText(QString::fromUtf8(caption(b)));
        if (b == ks.initial) box->setDefaultButton(pb);
    }
    if (QAbstractButton* esc = box->button(standard(ks.escape))) box->setEscapeButton(esc);
    keepTitleReadable(box);
    return box;
}

MsgButton QtMessageBoxes::show(const MessageBoxRequest& r)
{
    if (!kindSpec(r.kind).valid) return MsgButton::Closed;
    std::unique_ptr<QMessageBox> box(buildMessageBox(r));
    QPointer<QWidget> owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    {
        BoxKeyFilter keys(box.get());
        QApplication::instance()->installEventFilter(&keys);
        box->exec();
        QApplication::instance()->removeEventFilter(&keys);
    }
    box->hide();
    // The window the box stood over takes the keyboard again, also where no
    // window manager hands the activation back (a till's code field must
    // be ready for the next scan).
    if (owner && owner->isVisible() && QApplication::activeWindow() != owner) owner->activateWindow();
    QAbstractButton* clicked = box->clickedButton();
    if (!clicked) return MsgButton::Closed;
    switch (box->standardButton(clicked)) {
    case QMessageBox::Ok: return MsgButton::Ok;
    case QMessageBox::Cancel: return MsgButton::Cancel;
    case QMessageBox::Yes: return MsgButton::Yes;
    case QMessageBox::No: return MsgButton::No;
    default: return MsgButton::Closed;
    }
}

std::optional<std::string> QtFileDialogs::choose(const FileDialogRequest& r)
{
    QStringList filters;
    for (const auto& f : r.filters) {
        QString name = q(f.name);
        if (!name.contains('(')) {
            QStringList pats;
            for (const auto& p : f.patterns) pats << q(p);
            name += " (" + pats.join(' ') + ")";
        }
        filters << name;
    }
    QString dir = q(r.startDir);
    if (!r.proposedName.empty()) dir = dir.isEmpty() ? q(r.proposedName) : dir + "/" + q(r.proposedName);
    QWidget* parent = ownerWindow();
    QString chosen = r.save ? QFileDialog::getSaveFileName(parent, q(r.title), dir, filters.join(";;"), nullptr,
                                                           QFileDialog::DontConfirmOverwrite)
                            : QFileDialog::getOpenFileName(parent, q(r.title), dir, filters.join(";;"));
    if (chosen.isEmpty()) return std::nullopt;
    QByteArray u = chosen.toUtf8();
    return std::string(u.constData(), size_t(u.size()));
}

} // namespace velt::platform
