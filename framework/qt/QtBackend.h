// What the Qt back end's files share among themselves; nothing outside this folder includes it.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include "Backend.h"
#include "Framework.h"

namespace backend {

// The palette colour behind a system colour, or the RGB value itself.
QColor ToQColor(TColor Color);

// The font drawn for a framework font: the named family where it is installed, otherwise the
// best match fontconfig offers for it with the font's language, so that one face draws all text.
QFont ToQFont(const TFont& Font);

// Starts loading fontconfig's configuration and caches beside the caller, so that the first
// font match finds them ready instead of waiting for them.
void PreloadFonts();

// The widget of the form that holds the control.
inline QWidget* ParentWidget(const TControl& Control) {
  return static_cast<QWidget*>(Control.Parent()->Handle());
}

// The peer of a control inside a form: a widget placed, lettered and drawn from the control's
// properties. The peer owns the widget; the guard covers a parent that went first.
template <class Widget>
class ChildPeer : public ControlPeer {
 public:
  ChildPeer(const TControl& Control, Widget* ControlWidget)
      : control_(Control), widget_(ControlWidget) {
    widget_->setObjectName(QString::fromStdString(control_.Name));
    // Placed before it is shown: a child shown without a size of its own is given its size
    // hint, which measures its text and so loads a font before the window is on the screen.
    widget_->setGeometry(control_.Left(), control_.Top(), control_.Width(), control_.Height());
    widget_->show();
  }
  ~ChildPeer() override { delete widget_.data(); }

  void* Handle() const override { return widget_.data(); }

  void Sync() override {
    if (widget_ == nullptr) return;
    widget_->setGeometry(control_.Left(), control_.Top(), control_.Width(), control_.Height());
    widget_->setFont(ToQFont(control_.EffectiveFont()));
    widget_->setText(QString::fromStdString(control_.Caption()));
  }

  void Repaint() override {
    // Paints and flushes to the display at once, without running the event loop: clicks that
    // wait in the queue must not be handled in the middle of a handler.
    if (widget_ != nullptr) widget_->repaint();
  }

 private:
  const TControl& control_;
  QPointer<Widget> widget_;
};

}  // namespace backend
