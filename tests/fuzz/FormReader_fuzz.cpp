// Fuzz target: any bytes read as a form definition either load fully or fail with one EReadError.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Framework.h"

namespace {

// The main window's published names; the handlers have nothing to do here.
class TFuzzForm : public TForm {
 public:
  using TForm::TForm;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TPanel* Panel1 = nullptr;
  void Button1Click(TObject* /*Sender*/) {}
  void Button2Click(TObject* /*Sender*/) {}
  static const TPublishedTable Published;
};

const TPublishedTable TFuzzForm::Published = {
    "TForm1",
    {Publish("Button1", &TFuzzForm::Button1), Publish("Button2", &TFuzzForm::Button2),
     Publish("Panel1", &TFuzzForm::Panel1)},
    {Publish("Button1Click", &TFuzzForm::Button1Click),
     Publish("Button2Click", &TFuzzForm::Button2Click)},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view text(reinterpret_cast<const char*>(Data), Size);
  TFuzzForm form(nullptr);
  try {
    form.ReadForm(TFuzzForm::Published, text, "FUZZ");
    // A load that succeeds has bound every field the program would use.
    if (form.Button1 == nullptr || form.Button2 == nullptr || form.Panel1 == nullptr)
      __builtin_trap();
  } catch (const EReadError& e) {
    // Every message names the source and a line.
    if (!std::string_view(e.what()).starts_with("FUZZ, line ")) __builtin_trap();
  }
  return 0;
}
