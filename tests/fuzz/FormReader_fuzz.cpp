// Fuzz target: any bytes read as a form definition either load fully or fail with one EReadError.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Framework.h"
#include "Unit1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view text(reinterpret_cast<const char*>(Data), Size);
  TForm1 form(nullptr);
  try {
    form.ReadForm(TForm1::Published, text, "FUZZ");
    // A load that succeeds has bound every field the program would use.
    if (form.Button1 == nullptr || form.Button2 == nullptr || form.Panel1 == nullptr)
      __builtin_trap();
  } catch (const EReadError& e) {
    // Every message names the source and a line.
    if (!std::string_view(e.what()).starts_with("FUZZ, line ")) __builtin_trap();
  }
  return 0;
}
