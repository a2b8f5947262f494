// The panel for the Qt back end: a label that draws its own tile edge, bevel and caption.
#include <QLabel>
#include <QPainter>
#include <QTextOption>

#include "Contrast.h"
#include "QtBackend.h"

namespace backend {
namespace {

// Draws a one-pixel frame: top and left lines in one colour, bottom and right in the other,
// and returns the rectangle inside it.
QRect Frame(QPainter& painter, QRect rect, const QColor& top_left, const QColor& bottom_right) {
  painter.setPen(top_left);
  painter.drawLine(rect.topLeft(), rect.topRight());
  painter.drawLine(rect.topLeft(), rect.bottomLeft());
  painter.setPen(bottom_right);
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  painter.drawLine(rect.topRight(), rect.bottomRight());
  return rect.adjusted(1, 1, -1, -1);
}

QRect Bevel(QPainter& painter, QRect rect, TBevelCut cut, int width) {
  if (cut == bvNone) return rect;
  const QColor light = ToQColor(clBtnHighlight), dark = ToQColor(clBtnShadow);
  for (int i = 0; i < width; ++i) {
    if (cut == bvRaised)
      rect = Frame(painter, rect, light, dark);
    else if (cut == bvLowered)
      rect = Frame(painter, rect, dark, light);
    else
      rect = rect.adjusted(1, 1, -1, -1);
  }
  return rect;
}

Qt::Alignment HorizontalAlignment(TAlignment alignment) {
  switch (alignment) {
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
TColor ToRgb(const QColor& color) {
  return static_cast<TColor>(color.red()) | static_cast<TColor>(color.green()) << 8 |
         static_cast<TColor>(color.blue()) << 16;
}

// The caption's colour: the font's, unless it is hard to read on the panel's own face, as a
// dark theme's light window text is on a display the form makes white.
QColor CaptionColor(const TPanel& panel) {
  return ToQColor(contrast::ReadableText(ToRgb(ToQColor(panel.EffectiveFont().Color)),
                                         ToRgb(ToQColor(panel.EffectiveColor()))));
}

// A QLabel underneath, so that screen readers read the panel as text with its caption; the
// drawing is all our own.
class PanelWidget : public QLabel {
 public:
  PanelWidget(QWidget* parent, const TPanel& panel) : QLabel(parent), panel_(panel) {
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    QRect rect = this->rect();
    if (panel_.BevelKind == bkTile) {
      // An etched edge: a sunken outer line and a raised inner one.
      rect = Frame(painter, rect, ToQColor(clBtnShadow), ToQColor(clBtnHighlight));
      rect = Frame(painter, rect, ToQColor(clBtnHighlight), ToQColor(clBtnShadow));
    }
    rect = Bevel(painter, rect, panel_.BevelOuter, panel_.BevelWidth);
    rect = Bevel(painter, rect, panel_.BevelInner, panel_.BevelWidth);
    painter.fillRect(rect, ToQColor(panel_.EffectiveColor()));
    painter.setPen(CaptionColor(panel_));
    painter.setFont(font());
    QTextOption option(HorizontalAlignment(panel_.Alignment) | Qt::AlignVCenter);
    // The caption's trailing blank is part of what is shown: it keeps the digits off the edge.
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(rect), text(), option);
  }

 private:
  const TPanel& panel_;
};

}  // namespace

std::unique_ptr<ControlPeer> NewPanelPeer(TPanel& Panel) {
  return std::make_unique<ChildPeer<PanelWidget>>(Panel,
                                                  new PanelWidget(ParentWidget(Panel), Panel));
}

}  // namespace backend
