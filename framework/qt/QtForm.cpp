// The Qt form: a top-level widget, placed, shown and closed for a TForm.
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "Appearance.h"
#include "Backend.h"
#include "Placement.h"
#include "QtBackend.h"

namespace qt {
namespace {

class FormWidget : public QWidget {
 public:
  explicit FormWidget(TForm& Form) : QWidget(nullptr, WindowFlags(Form.BorderIcons)), form_(Form) {}

  // Centres the window by its outer size once the window manager has put its frame around it;
  // before the first show the frame's size is not known.
  void Place() {
    if (form_.Position == poDefault) return;  // where the window manager puts it
    if (form_.Position == poDesigned) {
      move(form_.Left(), form_.Top());
      return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;  // no screen to centre on: where the platform puts it
    const QRect full = screen->geometry();
    const QRect desktop = screen->virtualGeometry();
    const QSize outer = frameGeometry().size();
    const placement::Point place =
        placement::Centered(full.width(), full.height(), outer.width(), outer.height(),
                            desktop.left() - full.left(), desktop.top() - full.top());
    move(full.left() + place.X, full.top() + place.Y);
  }

  // The window's background in the form's colour, resolved against the application's palette.
  void ApplyColor() {
    QPalette colors = palette();
    colors.setColor(QPalette::Window, ToQColor(form_.EffectiveColor()));
    setPalette(colors);
  }

  // Focus starts on the first control in tab order that takes it.
  void FocusFirstControl() {
    if (focusWidget() == nullptr) focusNextChild();
  }

 protected:
  void closeEvent(QCloseEvent* Event) override {
    // The form decides: closing hides it, and closing the main form ends the message loop.
    Event->ignore();
    Deliver(this, [this] { form_.Close(); });
  }

  bool event(QEvent* Event) override {
    // A request for a context menu that the control it came to left alone comes up to here.
    if (Event->type() == QEvent::ContextMenu) {
      auto* request = static_cast<QContextMenuEvent*>(Event);
      const QWidget* source = request->reason() == QContextMenuEvent::Keyboard
                                  ? focusWidget()
                                  : childAt(request->pos());
      return OpenContextMenu(form_, this, source != nullptr ? source : this, request->globalPos());
    }
    const bool handled = QWidget::event(Event);
    // A system colour of the form's follows the desktop's palette when that changes.
    if (Event->type() == QEvent::ApplicationPaletteChange) Deliver(this, [this] { ApplyColor(); });
    // The window manager's frame arrives after the first show, with the move that it makes:
    // centre again by the true outer size once it is known.
    if (Event->type() == QEvent::Move && !placed_by_frame_ && frameGeometry() != geometry()) {
      placed_by_frame_ = true;
      Place();
    }
    return handled;
  }

 private:
  static Qt::WindowFlags WindowFlags(TBorderIcons Icons) {
    const appearance::FrameBoxes boxes = appearance::BoxesOf(Icons);
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (boxes.SystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (boxes.Minimize) flags |= Qt::WindowMinimizeButtonHint;
    if (boxes.Maximize) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
  }

  TForm& form_;
  bool placed_by_frame_ = false;
};

// The form's peer: it owns the top-level widget and gives it the form's properties.
class FormPeer : public backend::FormPeer {
 public:
  explicit FormPeer(TForm& Form) : form_(Form), widget_(new FormWidget(Form)) {
    widget_->setObjectName(QString::fromStdString(Form.Name));
    ExposeAs(widget_, QAccessible::Window);  // a frame, whose title a screen reader can read
    widget_->setAutoFillBackground(true);
  }
  ~FormPeer() override { delete widget_.data(); }

  void* Handle() const override { return widget_.data(); }

  void Sync() override {
    if (widget_ == nullptr) return;
    widget_->setWindowTitle(QString::fromStdString(form_.Caption()));
    widget_->resize(form_.ClientWidth(), form_.ClientHeight());
    widget_->ApplyColor();
    widget_->setFont(ToQFont(form_.EffectiveFont()));
    KeepOnTop(form_.FormStyle() == fsStayOnTop);
  }

  void Repaint() override {
    if (widget_ != nullptr) widget_->repaint();
  }

  void Show() override {
    if (widget_ == nullptr) return;
    if (!widget_->isVisible()) widget_->Place();
    widget_->show();
    WatchKeys(form_, widget_);
    widget_->activateWindow();
    widget_->FocusFirstControl();
  }

  void Hide() override {
    if (widget_ != nullptr) widget_->hide();
  }

 private:
  // The window manager's hint to keep the window above others. A native window already made
  // takes it directly: setWindowFlags would hide the window and make it anew.
  void KeepOnTop(bool OnTop) {
    Qt::WindowFlags flags = widget_->windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == OnTop) return;
    flags.setFlag(Qt::WindowStaysOnTopHint, OnTop);
    QWindow* native = widget_->windowHandle();
    if (native == nullptr) {
      widget_->setWindowFlags(flags);
      return;
    }
    widget_->overrideWindowFlags(flags);
    native->setFlags(flags);
  }

  TForm& form_;
  QPointer<FormWidget> widget_;
};

}  // namespace
}  // namespace qt

std::unique_ptr<backend::FormPeer> backend::NewFormPeer(TForm& Form) {
  return std::make_unique<qt::FormPeer>(Form);
}
