// The program's main block: brings up the application, creates the main window and runs it.
#include "Framework.h"
#include "Unit1.h"

void ProgramMain() {
  Application->Initialize();
  Application->MainFormOnTaskBar = true;
  Application->CreateForm(Form1);
  Application->Run();
}
