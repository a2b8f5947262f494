// The panel for the Qt back end: a label that draws its own edge, bevels and caption, and
// announces each new caption to screen readers.
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTextOption>

#include "Announcement.h"
#include "Appearance.h"
#include "Contrast.h"
#include "QtBackend.h"

namespace qt {
namespace {

QRect ToQRect(const appearance::Rect& Area) {
  return {Area.Left, Area.Top, Area.Right - Area.Left, Area.Bottom - Area.Top};
}

Qt::Alignment HorizontalAlignment(TAlignment Alignment) {
  switch (Alignment) {
    case taLeftJustify:
      return Qt::AlignLeft;
    case taRightJustify:
      return Qt::AlignRight;
    case taCenter:
      break;
  }
  return Qt::AlignHCenter;
}

// A resolved colour in the framework's RGB form, for the contrast rule.
TColor ToRgb(const QColor& Color) {
  return static_cast<TColor>(Color.red()) | static_cast<TColor>(Color.green()) << 8 |
         static_cast<TColor>(Color.blue()) << 16;
}

// The caption's colour: the font's, unless it is hard to read on the panel's own face, as a
// dark theme's light window text is on a display the form makes white.
QColor CaptionColor(const TPanel& Panel) {
  return ToQColor(contrast::ReadableText(ToRgb(ToQColor(Panel.EffectiveFont().Color)),
                                         ToRgb(ToQColor(Panel.EffectiveColor()))));
}

// A QLabel underneath, so that screen readers read the panel's caption; the drawing is all our
// own.
class PanelWidget : public QLabel {
 public:
  PanelWidget(QWidget* Parent, const TPanel& Control) : QLabel(Parent), panel_(Control) {
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    common::Guarded([this] { Paint(); });
  }

 private:
  void Paint() {
    QPainter painter(this);
    const appearance::PanelLook look = appearance::LookOf(panel_, width(), height());
    for (const appearance::Fill& fill : look.Fills)
      painter.fillRect(ToQRect(fill.Area), ToQColor(fill.Color));
    const QRect rect = ToQRect(look.CaptionArea);
    painter.setPen(CaptionColor(panel_));
    painter.setFont(font());
    QTextOption option(HorizontalAlignment(panel_.Alignment) | Qt::AlignVCenter);
    // The caption's trailing blank is part of what is shown: it keeps the digits off the edge.
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(rect), text(), option);
  }

  const TPanel& panel_;
};

// The panel's peer: the label, named by its text, and beside it the announcer that tells screen
// readers each caption that Announcement.h calls news.
class PanelPeer : public ChildPeer<PanelWidget> {
 public:
  PanelPeer(TPanel& Panel, PanelWidget* Widget)
      : ChildPeer(Panel, Widget),
        panel_(Panel),
        label_(Widget),
        announcer_(NewAnnouncer(ParentWidget(Panel))) {
    ExposeAs(Widget, QAccessible::StatusBar);  // what a screen reader's status-bar command reads
  }
  ~PanelPeer() override { delete announcer_.data(); }

  void Sync() override {
    ChildPeer::Sync();  // the label's text, and so the accessible name, is the caption
    if (label_ == nullptr || announcer_ == nullptr) return;
    if (news_.IsNews(panel_)) Announce(announcer_, label_->text());
  }

 private:
  const TPanel& panel_;
  QPointer<PanelWidget> label_;
  QPointer<QWidget> announcer_;
  announcement::CaptionNews news_;
};

}  // namespace
}  // namespace qt

std::unique_ptr<backend::ControlPeer> backend::NewPanelPeer(TPanel& Panel) {
  return std::make_unique<qt::PanelPeer>(Panel,
                                         new qt::PanelWidget(qt::ParentWidget(Panel), Panel));
}
