// TForm1: the stopwatch's main window, with its start and stop buttons and its display.
#pragma once

#include "Framework.h"
#include "qvJStopWatch.h"

class TForm1 : public TForm {
 public:
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TPanel* Panel1 = nullptr;
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  // The window menu's item that keeps the window above others: off at every start.
  TMenuItem* StayOnTop1 = nullptr;
  void StayOnTop1Click(TObject* Sender);

  explicit TForm1(TComponent* AOwner);

  // Copying the display's value: the window's context menu and Ctrl+C.
  void CopyMenuPopup(TObject* Sender);
  void CopyItemClick(TObject* Sender);
  void FormKeyDown(TObject* Sender, char& Key, TShiftState Shift);

  // The names the form definition binds: controls and handlers.
  static const TPublishedTable Published;

 private:
  TqvJStopWatch* AStopWatch = nullptr;
  TPopupMenu* FCopyMenu = nullptr;
  TMenuItem* FCopyItem = nullptr;
  void ShowTime(long double Milliseconds);
};

extern TForm1* Form1;
