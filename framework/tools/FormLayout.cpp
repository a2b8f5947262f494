// form-layout: a form definition's layout (the client size and each control's place), written
// as a C++ header and as JSON for the tests and benchmarks that lay out or look for its window.
//
// Usage: form-layout DEFINITION HEADER JSON
//
// It reads the definition with the framework's own reader, so that what those tests and
// benchmarks take for the layout is what the program reads.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "FormReader.h"
#include "Framework.h"

namespace {

// A control's place in the form's client area, in design pixels.
struct Box {
  std::string Name;
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

struct Layout {
  int ClientWidth = 0, ClientHeight = 0;
  std::vector<Box> Controls;
};

// The integer property Name of Object; a definition without it cannot be laid out.
int IntegerOf(const formreader::Object& Object, const char* Name, const std::string& Source) {
  for (const formreader::Property& property : Object.Properties) {
    if (!formreader::SameName(property.Name, Name)) continue;
    if (property.Value.Kind != formreader::ValueKind::Integer)
      formreader::Fail(Source, property.Line,
                       std::string(Name) + " of " + Object.Name + " is not an integer");
    return property.Value.Integer;
  }
  formreader::Fail(Source, Object.Line, Object.Name + " has no " + Name);
}

Layout LayoutOf(const formreader::Definition& Definition, const std::string& Source) {
  Layout layout{IntegerOf(Definition.Form, "ClientWidth", Source),
                IntegerOf(Definition.Form, "ClientHeight", Source),
                {}};
  for (const formreader::Object& control : Definition.Controls)
    layout.Controls.push_back(
        {control.Name, IntegerOf(control, "Left", Source), IntegerOf(control, "Top", Source),
         IntegerOf(control, "Width", Source), IntegerOf(control, "Height", Source)});
  return layout;
}

// Names are identifiers of the definition, which need no quoting in either language.
std::string Header(const Layout& Layout, const std::string& Source) {
  std::ostringstream out;
  out << "// The form's layout in design pixels, as " << Source
      << " gives it: made by form-layout.\n"
      << "#pragma once\n\nnamespace form_layout {\n\n"
      << "// A control's place in the form's client area.\n"
      << "struct Box {\n  int Left, Top, Width, Height;\n};\n\n"
      << "constexpr int ClientWidth = " << Layout.ClientWidth << ";\n"
      << "constexpr int ClientHeight = " << Layout.ClientHeight << ";\n";
  for (const Box& box : Layout.Controls)
    out << "constexpr Box " << box.Name << "{" << box.Left << ", " << box.Top << ", " << box.Width
        << ", " << box.Height << "};\n";
  out << "\n}  // namespace form_layout\n";
  return out.str();
}

std::string Json(const Layout& Layout) {
  std::ostringstream out;
  out << "{\"ClientWidth\": " << Layout.ClientWidth << ", \"ClientHeight\": " << Layout.ClientHeight
      << ", \"Controls\": {";
  const char* separator = "";
  for (const Box& box : Layout.Controls) {
    out << separator << "\"" << box.Name << "\": [" << box.Left << ", " << box.Top << ", "
        << box.Width << ", " << box.Height << "]";
    separator = ", ";
  }
  out << "}}\n";
  return out.str();
}

std::string ReadFile(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) throw EReadError(Path.string() + " cannot be read");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& Path, const std::string& Text) {
  std::ofstream out(Path, std::ios::binary);
  out << Text;
  out.close();
  if (!out) throw Exception(Path.string() + " cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
  const std::span<char*> args(argv, static_cast<std::size_t>(argc));
  if (args.size() != 4) {
    std::cerr << "usage: form-layout DEFINITION HEADER JSON\n";
    return 2;
  }
  try {
    const std::filesystem::path definition = args[1];
    // Messages and the header name the file alone: where the sources lie is no part of either.
    const std::string source = definition.filename().string();
    const Layout layout = LayoutOf(formreader::Read(ReadFile(definition), source), source);
    WriteFile(args[2], Header(layout, source));
    WriteFile(args[3], Json(layout));
  } catch (const std::exception& error) {
    std::cerr << "form-layout: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
