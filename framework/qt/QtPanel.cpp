// The panel for the Qt back end: a label that draws its own edge, bevels and caption.
#include <QLabel>
#include <QPainter>
#include <QTextOption>

#include "Appearance.h"
#include "QtBackend.h"

namespace backend {
namespace {

QRect ToQRect(const appearance::Rect& Area) {
  return {Area.Left, Area.Top, Area.Right - Area.Left, Area.Bottom - Area.Top};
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
    Guarded([this] { Paint(); });
  }

 private:
  void Paint() {
    QPainter painter(this);
    const appearance::PanelLook look = appearance::LookOf(panel_, width(), height());
    for (const appearance::Fill& fill : look.Fills)
      painter.fillRect(ToQRect(fill.Area), ToQColor(fill.Color));
    const QRect rect = ToQRect(look.CaptionArea);
    painter.setPen(ToQColor(panel_.EffectiveFont().Color));
    painter.setFont(font());
    QTextOption option(HorizontalAlignment(panel_.Alignment) | Qt::AlignVCenter);
    // The caption's trailing blank is part of what is shown: it keeps the digits off the edge.
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(rect), text(), option);
  }

  const TPanel& panel_;
};

}  // namespace

std::unique_ptr<ControlPeer> NewPanelPeer(TPanel& Panel) {
  return std::make_unique<ChildPeer<PanelWidget>>(Panel,
                                                  new PanelWidget(ParentWidget(Panel), Panel));
}

}  // namespace backend
