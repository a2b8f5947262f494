// The main window's handlers: start and stop clicks turned into stopwatch calls and a display.
#include "Unit1.h"

#include <string>

TForm1* Form1 = nullptr;

const TPublishedTable TForm1::Published = {
    "TForm1",
    {Publish("Button1", &TForm1::Button1), Publish("Button2", &TForm1::Button2),
     Publish("Panel1", &TForm1::Panel1)},
    {Publish("Button1Click", &TForm1::Button1Click),
     Publish("Button2Click", &TForm1::Button2Click)},
};

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  // The window's own context menu rather than the display's alone: the keyboard asks for it with
  // the focus on a button, and a right click on the display finds it as well.
  FCopyMenu = new TPopupMenu(this);
  FCopyMenu->OnPopup = [this](TObject* Sender) { CopyMenuPopup(Sender); };
  FCopyItem = new TMenuItem(FCopyMenu);
  FCopyItem->SetCaption("コピー(&C)");
  FCopyItem->OnClick = [this](TObject* Sender) { CopyItemClick(Sender); };
  PopupMenu = FCopyMenu;
  KeyPreview = true;
  OnKeyDown = [this](TObject* Sender, char& Key, TShiftState Shift) {
    FormKeyDown(Sender, Key, Shift);
  };
  // Made here rather than in the definition, which holds the window's controls alone. Nothing
  // of it is stored: each start opens the window as it is designed, not kept on top.
  StayOnTop1 = new TMenuItem(this);
  StayOnTop1->Name = "StayOnTop1";
  StayOnTop1->SetCaption("常に手前に表示");
  StayOnTop1->OnClick = [this](TObject* Sender) { StayOnTop1Click(Sender); };
  AddSystemMenuItem(StayOnTop1);
}

void TForm1::Button1Click(TObject* /*Sender*/) {
  // The window owns the stopwatch and destroys it with itself.
  if (AStopWatch == nullptr) AStopWatch = new TqvJStopWatch(this);
  AStopWatch->Start();
  ShowTime(0);
}

void TForm1::Button2Click(TObject* /*Sender*/) {
  if (AStopWatch == nullptr) return;
  ShowTime(AStopWatch->Stop());
  PlayTone(200, 800);
}

void TForm1::StayOnTop1Click(TObject* /*Sender*/) {
  const bool on_top = FormStyle() != fsStayOnTop;
  SetFormStyle(on_top ? fsStayOnTop : fsNormal);
  StayOnTop1->SetChecked(on_top);
}

void TForm1::ShowTime(long double Milliseconds) {
  Panel1->SetCaption(Format("%5.3f ", {Milliseconds / 1000}));
  // Paint now, so that a stop click's value is on the screen before the tone holds the window.
  Panel1->Update();
}

void TForm1::CopyMenuPopup(TObject* /*Sender*/) {
  // Before the first start the display holds no value to copy.
  FCopyItem->SetEnabled(AStopWatch != nullptr);
}

void TForm1::CopyItemClick(TObject* /*Sender*/) {
  if (AStopWatch == nullptr) return;
  // The value as shown, without the blank that keeps it off the display's edge.
  std::string value = Panel1->Caption();
  while (!value.empty() && value.back() == ' ') value.pop_back();
  Clipboard()->SetAsText(value);
}

void TForm1::FormKeyDown(TObject* /*Sender*/, char& Key, TShiftState Shift) {
  if (Key == 'C' && Shift == ssCtrl) {
    CopyItemClick(this);
    Key = 0;
  }
}
