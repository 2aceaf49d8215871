#pragma once
// TPREVIEW: the print preview of a preview job's recorded pages, in a
// maximised window of its own: one page at a time, whole or zoomed, paged
// with the bar's buttons, the keys, the scroll bars and the wheel; printed
// on any printer ("Stampa"), saved as PDF or mailed. Closing it ends the job
// (its page files are erased). While it is open the window that was active
// and its owners up to the main window are hidden (dialogs are moved out of
// sight instead: hiding a dialog would end it).
//
// TMETAFILE: the page control, which paints the part of a page in view,
// (NXORIG, NYORIG) to (NXORIG + NWIDTH, NYORIG + NHEIGHT) in the recording
// printer's pixels, scaled into its own NPIXELWIDTH x NPIXELHEIGHT pixels.
//
// An error raised by a button (a damaged page file, an abandon) closes the
// preview, which ends the job and then throws it on to the command.
#include "ui/callback.h"
#include "ui/font.h"

#include <QPicture>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QEventLoop;
class QScrollBar;
class QWidget;

namespace velt {
class TWINDOW;
class TBAR;
} // namespace velt

namespace velt::reports {

class TPRINTER;
class TPREVIEW;

class TMETAFILE {
public:
    // A page control in owner showing the whole page file (page size in the
    // recording printer's pixels).
    TMETAFILE(int top, int left, int width, int height, const std::string& file, QWidget* owner, int pageWidth,
              int pageHeight);
    ~TMETAFILE(); // END: releases the picture and the control

    int NPIXELWIDTH = 0, NPIXELHEIGHT = 0;
    int NWIDTH = 0, NHEIGHT = 0;
    int NXORIG = 0, NYORIG = 0;
    QPicture HMETA;

    void SETFILE(const std::string& file);
    void DISPLAY();              // repaints now
    void move(int top, int left, int width, int height);
    QWidget* widget() const { return widget_; }
    // The control as painted now (tests).
    QImage grab() const;

    // Input from the widget, set by the preview.
    std::function<void(int key)> onKey;
    std::function<void(int delta)> onWheel;
    std::function<void(int row, int col)> onClick;

private:
    class Widget;
    QPointer<QWidget> widget_;
};

class TPREVIEW {
public:
    // Opens the preview of the job's pages and returns when it was closed;
    // the job has been ended by then.
    static void NEW(TPRINTER& job, bool noPrint);

    // ---- data ------------------------------------------------------------
    TPRINTER* ODEVICE = nullptr;
    std::unique_ptr<TMETAFILE> OMETA;
    int NPAGE = 1;
    bool LZOOM = false;
    QScrollBar* OVSCROLL = nullptr;
    QScrollBar* OHSCROLL = nullptr;
    int NMAXWIDTH = 0; // fixed at the maximised window's first layout

    // ---- operations --------------------------------------------------------
    void RESIZE();
    // key 0 refreshes; fromMeta: the key came from the page control.
    void CHECKKEY(int key, bool fromMeta = false);
    // A scroll bar action (QAbstractSlider::SliderAction) on the vertical
    // (or horizontal) bar.
    void CHKSCROLL(int action, bool vertical);
    // delta > 0: turned away from the user.
    void CHKWHEEL(int delta);
    void ZOOM(std::optional<int> row = std::nullopt, std::optional<int> col = std::nullopt);
    void PRINT();
    void HIDEALL();
    void SHOWALL();
    // Closes the window (as its close box does).
    void close();

    // ---- for tests ----------------------------------------------------------
    // Called once the preview is shown (from its event loop); nullptr
    // removes it. A hook that leaves the preview open must close it later.
    static void setShownHook(std::function<void(TPREVIEW&)> hook);
    TWINDOW& window() const;
    TBAR* bar() const;
    std::string counterText() const;  // "Pagina: 2 di 3"
    int pageCount() const;
    // Runs a bar button's action by its bitmap name ("NEXT", "PRINT" ...);
    // false when the bar has no such button.
    bool clickButton(const std::string& bitmap);

private:
    TPREVIEW(TPRINTER& job, bool noPrint);
    ~TPREVIEW();
    void run();
    void guarded(const std::function<void()>& work);
    void syncScrollBars();
    void reload();
    void markClosed();

    class Window;
    std::unique_ptr<Window> wnd_;
    TFONT counterFont_;
    QPointer<QWidget> remembered_;
    struct Hidden {
        QPointer<QWidget> w;
        bool moved = false;
        QPoint pos;
    };
    std::vector<Hidden> hidden_;
    bool closed_ = false;
    bool laidOut_ = false;
    bool scaleFixed_ = false;
    std::exception_ptr pending_;
    QEventLoop* loop_ = nullptr;
};

} // namespace velt::reports
